// What the user wrote meets a failing sample server: a composed record sent from the record
// page and a composed post sent from the post page, each against every kind of failure. The
// page asks to resend ("重新发布") with the text and the photos still there, and once the
// server is back the resend stores the record or the post whole: its text and both photos,
// each a picture the server holds. Late and huge replies let the send through at once.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "basicframework/DateExtension.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/panels/AlertPanel.h"
#include "tests/app/SampleServerScreenTest.h"
#include "tests/support/TestData.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SampleFaults.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SampleStatement.h"

namespace qvs::test {
namespace {

using nlohmann::json;
using sample::SampleFault;

// What a send meets; a late or a huge reply is still the right one and the send goes through.
struct SendCase {
    SampleFault fault;
    bool fails;
};
constexpr SendCase kSendCases[] = {{SampleFault::ServerError, true}, {SampleFault::HtmlPage, true},
                                   {SampleFault::CutShort, true},    {SampleFault::Empty, true},
                                   {SampleFault::Huge, false},       {SampleFault::Delay, false}};

unsigned only(SampleFault fault) { return 1u << (static_cast<int>(fault) - 1); }

class CompositionOverFailingServerTest : public SampleServerScreenTest {
protected:
    CompositionOverFailingServerTest()
        : SampleServerScreenTest("composition", [](sample::SampleOptions& options) {
              options.faultHugeBytes = 1024 * 1024;
              options.faultDelaySeconds = 0.3;
          }) {}
    void SetUp() override {
        SampleServerScreenTest::SetUp();
        userid = signInSampleUser();
        ASSERT_NE(userid, 0);
    }
    // The shown question's "重新发布" button; -1 when no question offers it.
    static long resendButton() {
        auto alert = shownAlert();
        for (long index = 0; alert && index < alert->numberOfButtons(); ++index)
            if (alert->buttonTitleAtIndex(index) == "重新发布") return index;
        return -1;
    }
    static std::vector<ImagePtr> twoPhotos() {
        return {Image::fromFile(testDataPath("exif-orientation/Landscape_1.jpg")),
                Image::fromFile(testDataPath("exif-orientation/Portrait_6.jpg"))};
    }
    // The newest article of hers with that text: its photos' picture names ("" when none is).
    std::optional<std::vector<std::string>> storedArticle(const std::string& content) {
        auto& db = server->database();
        auto lock = db.lock();
        sample::SampleStatement query(db, "SELECT photoes FROM articles WHERE userid = ?1 AND content LIKE ?2 "
                                          "ORDER BY aid DESC LIMIT 1");
        query.with(static_cast<long long>(userid), "%" + content + "%");
        if (!query.step()) return std::nullopt;
        std::vector<std::string> names;
        for (const auto& photo : json::parse(query.text(0), nullptr, false)) {
            const std::string name = photo.is_object() ? photo.value("name", "") : "";
            // Kept as "u….jpg"; the upload's row is named without the extension.
            sample::SampleStatement held(db, "SELECT count(*) FROM pictures WHERE name || '.jpg' = ?1");
            held.with(name);
            names.push_back(held.step() && held.integer(0) == 1 ? name : "");
        }
        return names;
    }
    // The page just pushed sends `text`: a failing case asks to resend with what was written
    // still there (`kept` checks it), and the resend goes through once the server is back; every
    // case ends with the text and both photos stored once.
    void sendThrough(const SendCase& c, const std::string& text, const std::function<bool()>& sending,
                     const std::function<bool()>& alerting, const std::function<void()>& kept) {
        host->settle();
        if (c.fails) {
            ASSERT_TRUE(waitFor(alerting)) << "no resend question";
            const long resend = resendButton();
            ASSERT_GE(resend, 0) << "no \"重新发布\" offered";
            EXPECT_TRUE(sending());
            kept();
            EXPECT_EQ(articlesWith(text), 0) << "nothing published yet";
            server->setFaults(0);
            ASSERT_TRUE(shownAlert()->tapButtonAtIndex(resend));
        }
        // (A record page marks its record as sending only once its strip has started.)
        ASSERT_TRUE(waitFor([&] { return (!sending() && articlesWith(text) > 0) || alerting(); }));
        server->setFaults(0);
        ASSERT_FALSE(alerting()) << "the send failed against a healthy server";
        auto stored = storedArticle(text);
        ASSERT_TRUE(stored) << "the send reached the server";
        EXPECT_EQ(stored->size(), 2u) << "both photos published";
        for (const auto& name : *stored) EXPECT_FALSE(name.empty()) << "a photo the server does not hold";
        EXPECT_EQ(articlesWith(text), 1) << "published once";
        host->advance(2);
        nav->pop2RootViewControllerAnimated(false);
        host->settle();
    }
    long articlesWith(const std::string& content) {
        auto& db = server->database();
        auto lock = db.lock();
        sample::SampleStatement query(db, "SELECT count(*) FROM articles WHERE content LIKE ?1");
        query.with("%" + content + "%");
        return query.step() ? static_cast<long>(query.integer(0)) : -1;
    }
    long newestArticleId(const std::string& content) {
        auto& db = server->database();
        auto lock = db.lock();
        sample::SampleStatement query(db, "SELECT aid FROM articles WHERE content LIKE ?1 ORDER BY aid DESC LIMIT 1");
        query.with("%" + content + "%");
        return query.step() ? static_cast<long>(query.integer(0)) : -1;
    }
    long userid = 0;
};

TEST_F(CompositionOverFailingServerTest, ARecordThatMeetsAFailureIsKeptAndResentWhole) {
    const long gid = openDiary(static_cast<long>(secondsSince1970(WallClock::now())) - 86400 * 10, 510002);
    ASSERT_GT(gid, 0);
    for (const SendCase& c : kSendCases) {
        const std::string text = std::string("拆线第二天，消肿了 ") + sample::sampleFaultName(c.fault);
        SCOPED_TRACE(text);
        auto bean = todaysRecord(gid, text, twoPhotos());
        auto page = std::make_shared<QVSLiveDetailViewController>();
        page->isSendPost = true;
        page->postBean = bean;
        page->sendPostType = QVSLiveDetailViewController::SendRecordOnly;

        server->setFaults(1, only(c.fault));
        nav->pushViewController(page, false);
        sendThrough(c, text, [&] { return bean->isSending; }, [&] { return page->isAlerting(); }, [&] {
            EXPECT_EQ(bean->content.value_or(""), text) << "the text is still there";
            const std::size_t photosKept = page->sendSuccessPostImgs().size() +
                                           (bean->jusnowContentPics ? bean->jusnowContentPics->size() : 0);
            EXPECT_GE(photosKept, 2u) << "the photos are still there, uploaded or not";
        });
    }
}

TEST_F(CompositionOverFailingServerTest, APostThatMeetsAFailureIsKeptAndResentWhole) {
    for (const SendCase& c : kSendCases) {
        const std::string text = std::string("第一次发帖，大家好 ") + sample::sampleFaultName(c.fault);
        SCOPED_TRACE(text);
        auto post = std::make_shared<QVSDiscussBean>();
        json dic = {{"title", "鼻综合三个月"}, {"content", text}, {"mark", ""}};
        post->initWithDic(&dic);
        auto page = std::make_shared<QVSDiscussDetailViewController>();
        page->setDiscussBean(post);
        page->setIsSendPost(true);
        page->setSendImage(twoPhotos());

        server->setFaults(1, only(c.fault));
        nav->pushViewController(std::make_shared<ViewController>(), false);  // the composer beneath
        nav->pushViewController(page, false);
        sendThrough(c, text, [&] { return post->_isSending; }, [&] { return page->isAlerting(); }, [&] {
            EXPECT_EQ(page->discussBean->content.value_or(""), text) << "the text is still there";
            EXPECT_EQ(page->sendSuccessImgBean().size() + page->sendFailImg().size(), 2u)
                << "the photos are still there, uploaded or not";
        });
    }
}

// The server stores the record or the post but its reply is cut: the page cannot tell, asks to
// resend, and "重新发布" finds the stored one instead of storing it again. While the server still
// fails, the lookup fails too and the page asks again.
TEST_F(CompositionOverFailingServerTest, APublishWhoseReplyIsLostIsStoredOnce) {
    ASSERT_EQ(signInAndKeep(sample::SampleDataGenerator::samplePhone(1)), userid) << "she is the signed-in user";
    const long gid = openDiary(static_cast<long>(secondsSince1970(WallClock::now())) - 86400 * 10, 510002);
    ASSERT_GT(gid, 0);
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ViewController>(const std::string& text)> page;
        std::function<bool()> sending;
        std::function<bool()> alerting;
        std::function<long()> shownId;
    };
    std::shared_ptr<QVSLiveDetailViewController> record;
    std::shared_ptr<QVSDiscussDetailViewController> post;
    const Case cases[] = {
        {"record",
         [&](const std::string& text) {
             record = std::make_shared<QVSLiveDetailViewController>();
             record->isSendPost = true;
             record->postBean = todaysRecord(gid, text, {});
             record->sendPostType = QVSLiveDetailViewController::SendRecordOnly;
             return record;
         },
         [&] { return record->postBean->isSending; }, [&] { return record->isAlerting(); },
         [&] { return record->liveDetailHeaderBean ? record->liveDetailHeaderBean->aid.value_or(0) : 0L; }},
        {"post",
         [&](const std::string& text) {
             auto bean = std::make_shared<QVSDiscussBean>();
             json dic = {{"title", "鼻综合三个月"}, {"content", text}, {"mark", ""}};
             bean->initWithDic(&dic);
             post = std::make_shared<QVSDiscussDetailViewController>();
             post->setDiscussBean(bean);
             post->setIsSendPost(true);
             post->setSendImage({});
             return post;
         },
         [&] { return post->discussBean->_isSending; }, [&] { return post->isAlerting(); },
         [&] { return post->discussBean->aid.value_or(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string("回复丢了也只发一次 ") + c.name;
        server->setFaults(1, only(SampleFault::CutShort));
        nav->pushViewController(std::make_shared<ViewController>(), false);  // the composer beneath
        nav->pushViewController(c.page(text), false);
        host->settle();
        ASSERT_TRUE(waitFor(c.alerting)) << "no resend question";
        EXPECT_EQ(articlesWith(text), 1) << "the server stored it; only its reply was lost";

        // The server still cuts every reply: the lookup cannot tell either, so nothing is sent.
        long resend = resendButton();
        ASSERT_GE(resend, 0);
        ASSERT_TRUE(shownAlert()->tapButtonAtIndex(resend));
        host->advance(1);
        ASSERT_TRUE(waitFor(c.alerting)) << "asked again while it is still unknown";
        EXPECT_EQ(articlesWith(text), 1);

        server->setFaults(0);
        resend = resendButton();
        ASSERT_GE(resend, 0);
        ASSERT_TRUE(shownAlert()->tapButtonAtIndex(resend));
        ASSERT_TRUE(waitFor([&] { return !c.sending() || c.alerting(); }));
        EXPECT_FALSE(c.alerting());
        EXPECT_EQ(articlesWith(text), 1) << "published once";
        EXPECT_EQ(c.shownId(), newestArticleId(text)) << "the page shows the stored one";
        host->advance(2);
        nav->pop2RootViewControllerAnimated(false);
        host->settle();
    }
}

}  // namespace
}  // namespace qvs::test
