// The app's business services against the sample server: a new user registers, completes her
// profile, opens a diary and writes in it, talks under it, likes it, posts in the community,
// cleans up after herself and is stopped at the door once logged out; what she wrote is still
// there after the server restarts.

#include <ctime>
#include <memory>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/StringExtension.h"
#include "basicframework/network/QVSNetworkError.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/community/QVSReplyBean.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "business/photo/QVSPhotoBiz.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "tests/support/RunLoopPump.h"
#include "tools/sample-server/SampleFeedbackPost.h"
#include "tests/support/TempSandbox.h"
#include "tests/tools/SampleServerFixture.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SamplePictures.h"
#include "tools/sample-server/SampleStatement.h"

using nlohmann::json;

namespace {

constexpr const char* kPhone = "13912345678";
constexpr const char* kDeviceId = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
constexpr long kDoubleEyelid = 510002;

// What one call ended with.
struct Outcome {
    bool done = false;
    bool succeeded = false;
    long code = -99;
    json value;
};

class SampleServerFlowTest : public qvs::test::SampleServerFixture {
protected:
    void SetUp() override {
        qvs::RunLoop::main().useManualClock();
        resetUserState();
        SampleServerFixture::SetUp();
    }

    void TearDown() override {
        resetUserState();
        qvs::RunLoop::main().setClock(std::make_shared<qvs::SteadyClock>());
        SampleServerFixture::TearDown();
        qvs::Settings::shared().resetForTesting();
    }

    void serverStarted() override {
        qvs::Settings::shared().set("apiHost", server->baseURL());
        qvs::Settings::shared().set("picHost", server->baseURL());
        QVSNetworkManager::resetForTesting();
    }

    static void resetUserState() {
        QVSMyLikeHandler::defaultHandler().resetForTesting();
        QVSGetMessageCountHandler::shareInstance().resetForTesting();
        QVSUserDataCenter::shareInstance().resetForTesting();
        QVSUserBiz::shareInstance().resetForTesting();
        QVSPhotoBiz::shareInstance().resetForTesting();
    }

    // Starts an operation and pumps the main loop until it called back.
    template <class Start>
    Outcome await(Start start) {
        auto outcome = std::make_shared<Outcome>();
        start(*outcome);
        EXPECT_TRUE(qvs::test::pumpUntil([&] { return outcome->done; }, qvs::test::kHangGuardSeconds));
        return *outcome;
    }

    static QVSFailBlock failInto(Outcome& outcome) {
        return [&outcome](long code, const QVSNetworkError*) {
            outcome.done = true;
            outcome.code = code;
        };
    }
    static void succeed(Outcome& outcome, json value = nullptr) {
        outcome.done = true;
        outcome.succeeded = true;
        outcome.code = 0;
        outcome.value = std::move(value);
    }
    static QVSUserBiz::DoneBlock doneInto(Outcome& outcome) {
        return [&outcome](long) { succeed(outcome); };
    }
    static QVSLiveBiz::ObjBlock objInto(Outcome& outcome) {
        return [&outcome](long, const json* obj) { succeed(outcome, obj ? *obj : json()); };
    }
    static QVSDiscussBiz::ValueBlock valueInto(Outcome& outcome) {
        return [&outcome](long, const json* value) { succeed(outcome, value ? *value : json()); };
    }
    static QVSDiscussBiz::PhotoFailBlock photoFailInto(Outcome& outcome) {
        return [&outcome](long index, const json&) {
            outcome.done = true;
            outcome.code = index;
        };
    }

    static qvs::ImagePtr photo(unsigned seed, int width, int height) {
        return qvs::Image::fromData(qvs::sample::SamplePictures::drawJpeg(seed, width, height, 1));
    }

    static std::string password(const char* typed) { return StringExtension::MD5(typed); }

    // The aids of the first page of a diary list of the user service or the diary service.
    std::vector<long> liveIds(const std::function<void(QVSPagedParams, QVSLiveBiz::LiveListBlock, QVSFailBlock)>& ask) {
        std::vector<long> ids;
        auto outcome = await([&](Outcome& o) {
            ask(std::make_shared<json>(json{{"page", 1}}),
                [&o, &ids](long, const std::vector<std::shared_ptr<QVSLiveBean>>& lives) {
                    for (const auto& live : lives) ids.push_back(live->aid.value_or(0));
                    succeed(o);
                },
                failInto(o));
        });
        EXPECT_TRUE(outcome.succeeded);
        return ids;
    }

    std::vector<std::shared_ptr<QVSReplyBean>> floors(long aid) {
        std::vector<std::shared_ptr<QVSReplyBean>> result;
        auto outcome = await([&](Outcome& o) {
            QVSDiscussBiz::shareInstance().requestDiscussComments(
                std::make_shared<json>(json{{"aid", aid}, {"page", 1}}), 0,
                [&o, &result](long, const QVSDiscussBiz::FloorList& list) {
                    result = list;
                    succeed(o);
                },
                failInto(o));
        });
        EXPECT_TRUE(outcome.succeeded);
        return result;
    }

    // Registers with the SMS code, logs in and completes the profile with an uploaded avatar.
    void registerAndSignIn() {
        auto& users = QVSUserBiz::shareInstance();
        auto sms = await([&](Outcome& o) {
            users.requestSMSFromRegUser({{"mn", kPhone}, {"devcode", kDeviceId}}, doneInto(o), failInto(o));
        });
        ASSERT_TRUE(sms.succeeded);
        const json account = {{"loginCode", kPhone}, {"password", password("s3cret!")}};
        auto wrongCode = await([&](Outcome& o) {
            json params = account;
            params["checkCode"] = "000000";
            users.requestRegisterUser(params, doneInto(o), failInto(o));
        });
        EXPECT_FALSE(wrongCode.succeeded);
        auto registered = await([&](Outcome& o) {
            json params = account;
            params["checkCode"] = kSmsCode;
            users.requestRegisterUser(params, doneInto(o), failInto(o));
        });
        ASSERT_TRUE(registered.succeeded);

        std::shared_ptr<QVSUserInfoBean> user;
        auto login = await([&](Outcome& o) {
            users.requestLoginUser(account, false,
                                   [&o, &user](long, const std::shared_ptr<QVSUserInfoBean>& u) {
                                       user = u;
                                       succeed(o);
                                   },
                                   failInto(o));
        });
        ASSERT_TRUE(login.succeeded);
        ASSERT_TRUE(user);
        EXPECT_TRUE(QVSUserDataCenter::isNeedFillProfile(user));  // a new account has no profile yet
        userid_ = user->userid.value_or(0);

        std::string avatar;
        auto upload = await([&](Outcome& o) {
            QVSPhotoBiz::shareInstance().uploadPhoto(photo(7, 300, 300),
                                                     [&o, &avatar](long, const std::shared_ptr<QVSPicBean>& pic) {
                                                         avatar = pic->picurl.value_or("");
                                                         succeed(o);
                                                     },
                                                     failInto(o));
        });
        ASSERT_TRUE(upload.succeeded);
        auto completed = await([&](Outcome& o) {
            users.requestUpdateUserInfo({{"headUrl", avatar},
                                         {"nickname", "新来的小美"},
                                         {"sex", 1},
                                         {"age", 26},
                                         {"province", "浙江"},
                                         {"city", "杭州"}},
                                        doneInto(o), failInto(o));
        });
        ASSERT_TRUE(completed.succeeded);
        auto current = QVSUserDataCenter::shareInstance().getCurrentUser();
        ASSERT_TRUE(current);
        EXPECT_EQ(current->nickname.value_or(""), "新来的小美");
        EXPECT_EQ(current->headUrl.value_or(""), avatar);
    }

    qvs::test::TempSandbox sandbox;  // the cookie, caches and archive of this test only
    long userid_ = 0;
};

TEST_F(SampleServerFlowTest, ANewUserWritesADiaryTalksLikesPostsAndIsStoppedOnceLoggedOut) {
    ASSERT_NO_FATAL_FAILURE(registerAndSignIn());
    auto& lives = QVSLiveBiz::shareInstance();
    auto& discuss = QVSDiscussBiz::shareInstance();
    auto& users = QVSUserBiz::shareInstance();
    const long now = static_cast<long>(std::time(nullptr));

    // Open a diary, then publish a record with two photos.
    auto opened = await([&](Outcome& o) {
        lives.sendLive8Operation({{"date", now - 10 * 86400}, {"itemIds", {kDoubleEyelid}}}, objInto(o), failInto(o));
    });
    ASSERT_TRUE(opened.succeeded);
    const long gid = opened.value.value("gid", 0L);
    ASSERT_GT(gid, 0);

    json pictures;
    auto uploaded = await([&](Outcome& o) {
        QVSPhotoBiz::shareInstance().uploadPhotos(
            {photo(11, 640, 480), photo(12, 480, 640)},
            [&o, &pictures](long, const json& results) {
                pictures = results;
                succeed(o);
            },
            [&o](long index, const json&) {
                o.done = true;
                o.code = index;
            });
    });
    ASSERT_TRUE(uploaded.succeeded);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].value("w", 0), 640);

    auto published = await([&](Outcome& o) {
        lives.sendLive8Post({{"beautify", {{"date", now}, {"pain", 3}, {"isPrivate", 0}}},
                             {"content", "拆线第一天，有点肿，<a href=\"http://www.quvessa.cn\">http://www.quvessa.cn</a>"},
                             {"photoes", pictures}},
                            gid, objInto(o), failInto(o));
    });
    ASSERT_TRUE(published.succeeded);
    QVSLiveDetailBean page(&published.value);
    const long aid = page.aid.value_or(0);
    ASSERT_GT(aid, 0);
    ASSERT_TRUE(page.afterPhotosArray);
    EXPECT_EQ(page.afterPhotosArray->size(), 2u);
    EXPECT_EQ(page.pain.value_or(0), 3);

    // It reads back in the lists, the series and the record page.
    EXPECT_EQ(liveIds([&](auto p, auto s, auto f) { lives.getLives(p, 0, s, f); }).front(), aid);
    EXPECT_EQ(liveIds([&](auto p, auto s, auto f) { users.requestMyLike(p, 0, s, f); }).front(), aid);
    std::vector<long> seriesIds;
    auto serie = await([&](Outcome& o) {
        lives.getLivesSerie(std::make_shared<json>(json{{"gid", gid}, {"page", 1}}), 0,
                            [&o, &seriesIds](long, const std::vector<std::shared_ptr<QVSLiveSerieBean>>& records) {
                                for (const auto& r : records) seriesIds.push_back(r->aid.value_or(0));
                                succeed(o);
                            },
                            failInto(o));
    });
    ASSERT_TRUE(serie.succeeded);
    EXPECT_EQ(seriesIds, std::vector<long>{aid});

    // A floor under the record and a reply to it.
    auto commented = await([&](Outcome& o) {
        discuss.requestSendComment({{"aid", aid}, {"content", "谢谢大家关心"}}, {}, valueInto(o), photoFailInto(o),
                                   failInto(o));
    });
    ASSERT_TRUE(commented.succeeded);
    const long floorId = commented.value.value("cid", 0L);
    ASSERT_GT(floorId, 0);
    auto replied = await([&](Outcome& o) {
        discuss.requestSendReplyComment({{"cid", floorId}, {"content", "我自己补充一句"}, {"userid", userid_}},
                                        valueInto(o), failInto(o));
    });
    ASSERT_TRUE(replied.succeeded);
    auto shown = floors(aid);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->cid.value_or(0), floorId);
    EXPECT_TRUE(shown[0]->isOnefloor);
    ASSERT_TRUE(shown[0]->replys);
    EXPECT_EQ(shown[0]->replys->size(), 1u);

    // A like, seen in the liked list and the liked ids.
    auto liked = await([&](Outcome& o) {
        users.requestLikeLive({{"like", {{std::to_string(aid), 1}}}},
                              [&o](long, const json* reply) { succeed(o, reply ? *reply : json()); }, failInto(o));
    });
    ASSERT_TRUE(liked.succeeded);
    EXPECT_EQ(liked.value.value("code", -1), 0);
    EXPECT_EQ(liveIds([&](auto p, auto s, auto f) { users.requestUserLikeLive(p, 0, s, f); }).front(), aid);
    std::map<std::string, long> likedIds;
    auto ids = await([&](Outcome& o) {
        users.requestMyLikes(
            [&o, &likedIds](long, const std::map<std::string, long>& got) {
                likedIds = got;
                succeed(o);
            },
            failInto(o));
    });
    ASSERT_TRUE(ids.succeeded);
    EXPECT_TRUE(likedIds.count(std::to_string(aid)));

    // A post with a photo, first in the newest posts.
    auto posted = await([&](Outcome& o) {
        discuss.requestSendPost({{"title", "我的第一篇帖子"}, {"content", "大家好，请多关照"}}, {photo(21, 800, 600)},
                                valueInto(o), photoFailInto(o), failInto(o));
    });
    ASSERT_TRUE(posted.succeeded);
    const long postId = posted.value.value("aid", 0L);
    EXPECT_EQ(posted.value["photoes"].size(), 1u);
    std::vector<long> newest;
    auto listed = await([&](Outcome& o) {
        discuss.requestDiscuss(std::make_shared<json>(json{{"type", 1}, {"page", 1}}), 0,
                               [&o, &newest](long, const QVSDiscussBiz::DiscussList& posts) {
                                   for (const auto& p : posts) newest.push_back(p->aid.value_or(0));
                                   succeed(o);
                               },
                               failInto(o));
    });
    ASSERT_TRUE(listed.succeeded);
    ASSERT_FALSE(newest.empty());
    EXPECT_EQ(newest.front(), postId);

    // Her own comment goes; somebody else's stays.
    long othersComment = 0;
    {
        auto& db = server->database();
        auto lock = db.lock();
        qvs::sample::SampleStatement query(db, "SELECT cid FROM comments WHERE userid != ?1 AND deleted = 0 LIMIT 1");
        query.with(static_cast<long long>(userid_));
        ASSERT_TRUE(query.step());
        othersComment = static_cast<long>(query.integer(0));
    }
    auto deleted = await([&](Outcome& o) {
        discuss.requestDeleteReplyComment({{"cid", floorId}}, valueInto(o), failInto(o));
    });
    ASSERT_TRUE(deleted.succeeded);
    EXPECT_EQ(deleted.value.value("code", -1), 0);
    EXPECT_TRUE(floors(aid).empty());
    auto refused = await([&](Outcome& o) {
        discuss.requestDeleteReplyComment({{"cid", othersComment}}, valueInto(o), failInto(o));
    });
    ASSERT_TRUE(refused.succeeded);  // deletions hand the reply on: the screen judges it
    EXPECT_NE(refused.value.value("code", 0), 0);
    {
        auto& db = server->database();
        auto lock = db.lock();
        qvs::sample::SampleStatement query(db, "SELECT deleted FROM comments WHERE cid = ?1");
        query.with(static_cast<long long>(othersComment));
        ASSERT_TRUE(query.step());
        EXPECT_EQ(query.integer(0), 0);
    }

    // Logged out, writes are refused.
    users.loginOut();
    auto afterLogout = await([&](Outcome& o) {
        lives.sendLive8Post({{"beautify", {{"date", now}, {"pain", 1}, {"isPrivate", 0}}}, {"content", "再写一篇"}}, gid,
                            objInto(o), failInto(o));
    });
    EXPECT_FALSE(afterLogout.succeeded);
    EXPECT_NE(afterLogout.code, 0);
    auto commentLoggedOut = await([&](Outcome& o) {
        discuss.requestSendComment({{"aid", aid}, {"content", "匿名评论"}}, {}, valueInto(o), photoFailInto(o),
                                   failInto(o));
    });
    EXPECT_FALSE(commentLoggedOut.succeeded);

    // Everything she wrote outlives a restart of the server.
    restart();
    auto reread = await([&](Outcome& o) {
        lives.getLiveDetail({{"aid", aid}}, 0,
                            [&o](long, const std::shared_ptr<QVSLiveDetailBean>& detail) {
                                succeed(o, json{{"aid", detail->aid.value_or(0)},
                                                {"photos", detail->afterPhotosArray ? detail->afterPhotosArray->size() : 0},
                                                {"likes", detail->dingNum.value_or(0)}});
                            },
                            failInto(o));
    });
    ASSERT_TRUE(reread.succeeded);
    EXPECT_EQ(reread.value["aid"], aid);
    EXPECT_EQ(reread.value["photos"], 2);
    EXPECT_EQ(reread.value["likes"], 1);
    EXPECT_EQ(liveIds([&](auto p, auto s, auto f) { lives.getLives(p, 0, s, f); }).front(), aid);
}

TEST_F(SampleServerFlowTest, AWrongPasswordIsRefusedAndAResetPasswordWorks) {
    ASSERT_NO_FATAL_FAILURE(registerAndSignIn());
    auto& users = QVSUserBiz::shareInstance();
    users.loginOut();
    auto login = [&](const char* typed) {
        return await([&](Outcome& o) {
            users.requestLoginUser({{"loginCode", kPhone}, {"password", password(typed)}}, false,
                                   [&o](long, const std::shared_ptr<QVSUserInfoBean>&) { succeed(o); }, failInto(o));
        });
    };
    EXPECT_FALSE(login("guess").succeeded);

    ASSERT_TRUE(await([&](Outcome& o) {
                    users.requestSMSFromResetPassword({{"mn", kPhone}, {"devcode", kDeviceId}}, doneInto(o),
                                                      failInto(o));
                }).succeeded);
    ASSERT_TRUE(await([&](Outcome& o) {
                    users.requestCheckFromResetPassword({{"mn", kPhone}, {"checkCode", kSmsCode}}, doneInto(o),
                                                        failInto(o));
                }).succeeded);
    ASSERT_TRUE(await([&](Outcome& o) {
                    users.requestResetPassword(
                        {{"loginCode", kPhone}, {"password", password("n3w-one")}, {"checkCode", kSmsCode}},
                        doneInto(o), failInto(o));
                }).succeeded);
    EXPECT_FALSE(login("s3cret!").succeeded);
    EXPECT_TRUE(login("n3w-one").succeeded);
}

TEST_F(SampleServerFlowTest, SampleListsReadAsTheAppsBeans) {
    auto& lives = QVSLiveBiz::shareInstance();
    std::vector<std::shared_ptr<QVSLiveBean>> cards;
    auto params = std::make_shared<json>(json{{"page", 1}});
    auto first = await([&](Outcome& o) {
        lives.getLives(params, 0,
                       [&o, &cards](long, const std::vector<std::shared_ptr<QVSLiveBean>>& got) {
                           cards = got;
                           succeed(o);
                       },
                       failInto(o));
    });
    ASSERT_TRUE(first.succeeded);
    ASSERT_EQ(cards.size(), 10u);
    EXPECT_EQ((*params)["hasNext"], true);
    for (const auto& card : cards) {
        EXPECT_GT(card->aid.value_or(0), 0);
        EXPECT_GT(card->day.value_or(0), 0);
        EXPECT_EQ(card->isPrivate.value_or(-1), 0);
        EXPECT_NE(card->userInfo->nickname.value_or(""), "");
    }
    // Every page of the diary list, to its end, holds each series once.
    std::set<long> seen;
    for (int page = 1; page < 100; ++page) {
        auto next = std::make_shared<json>(json{{"page", page}});
        std::vector<long> gids;
        auto outcome = await([&](Outcome& o) {
            lives.getLives(next, page == 1 ? 0 : 1,
                           [&o, &gids](long, const std::vector<std::shared_ptr<QVSLiveBean>>& got) {
                               for (const auto& card : got) gids.push_back(card->gid.value_or(0));
                               succeed(o);
                           },
                           failInto(o));
        });
        ASSERT_TRUE(outcome.succeeded);
        for (long gid : gids) EXPECT_TRUE(seen.insert(gid).second) << gid;
        if (!(*next).value("hasNext", false)) break;
    }
    EXPECT_GE(seen.size(), 10u);
}

// The mine tab's feedback row opens a post by its fixed id; the sample holds it.
TEST_F(SampleServerFlowTest, TheFeedbackPostIsThereByItsFixedId) {
    std::shared_ptr<QVSDiscussBean> post;
    auto outcome = await([&](Outcome& o) {
        QVSDiscussBiz::shareInstance().requestDiscussHeadPost(
            json{{"aid", qvs::sample::SampleFeedbackPost::kAid}}, 0,
            [&o, &post](long, const std::shared_ptr<QVSDiscussBean>& got) {
                post = got;
                succeed(o);
            },
            failInto(o));
    });
    ASSERT_TRUE(outcome.succeeded);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->aid, qvs::sample::SampleFeedbackPost::kAid);
    EXPECT_EQ(post->title, "给Quvessa提意见");
}

}  // namespace
