/*
 * Checks how the current user is kept: held in memory by a shared center, archived in a file, and
 * read back after a relaunch. Storing goes through a completeness test first; only a user who
 * passes is archived and then sets off the request for liked ids and the poll for unread messages.
 * The same test applies when the archive is read, and a file that does not pass is deleted. Tests
 * call settle before they count requests, so that those under way have been made.
 */
#include "business/user/QVSUserDataCenter.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/net/HttpClient.h"
#include "tests/business/user/UserBizTestFixture.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Takes the JSON by value, because the bean is built from a pointer and needs a named object to
// point to.
std::shared_ptr<QVSUserInfoBean> userFrom(json reply) { return std::make_shared<QVSUserInfoBean>(&reply); }

class UserDataCenterTest : public qvs::test::UserBizTest {
protected:
    // Storing a user sets off these two requests, so both have an answer ready: one liked id, 5,
    // and no unread messages.
    void SetUp() override {
        UserBizTest::SetUp();
        server.on("GET", "/api/like/gets", qvs::test::FixtureReply::json(R"({"code": 0, "obj": [5]})"));
        server.on("GET", "/api/my/message/num", qvs::test::FixtureReply::json(R"({"code": 0, "obj": {"msgNum": 0}})"));
    }
    QVSUserDataCenter& center() { return QVSUserDataCenter::shareInstance(); }
    // Counts since the test began; nothing here clears the requests, so a second store adds to the
    // first.
    std::size_t requestsTo(const std::string& path) { return server.requestsTo(path).size(); }
    // A fresh launch: the user in memory is gone, the file stays.
    void relaunch() { center().resetForTesting(); }
    std::string path() { return QVSUserDataCenter::archivePath(); }
    // The assertion leaves only this helper. It marks the test as failed, but the caller goes on.
    void writeRaw(const std::string& bytes) { ASSERT_TRUE(qvs::writeFileAtomically(path(), bytes)); }
};

}  // namespace

// Each change is merged into a complete user, so a single field decides the outcome. Age passes as
// a number or as text, but not as 0 in either form.
TEST(QVSUserDataCenterProfile, CompletenessNeedsAvatarNicknameAgeCityAndProvince)
{
    struct Case {
        const char* change;  // merged into a complete reply user
        bool needFill;
    } cases[] = {
        {R"({})", false},
        {R"({"headUrl": ""})", true},
        {R"({"headUrl": " \n\t"})", true},
        {R"({"nickname": ""})", true},      // becomes eleven spaces
        {R"({"nickname": "　"})", true},    // ideographic space is white space too
        {R"({"age": 0})", true},
        {R"({"age": "0"})", true},
        {R"({"age": "18"})", false},
        {R"({"city": "  "})", true},
        {R"({"province": null})", true},
        {R"({"headUrl": "x", "nickname": "y", "age": 1, "city": "c", "province": "p"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        json reply = qvs::test::completeUser();
        // In a merge patch null removes the key, so the province case tests a missing field and
        // not one holding null.
        reply.merge_patch(json::parse(c.change));
        QVSUserInfoBean bean(&reply);
        EXPECT_EQ(QVSUserDataCenter::isNeedFillProfile(&bean), c.needFill);
    }
    EXPECT_TRUE(QVSUserDataCenter::isNeedFillProfile(nullptr));
    // Fields that hold nothing (a plain bean) are incomplete, not a crash.
    QVSUserInfoBean plain;
    EXPECT_TRUE(QVSUserDataCenter::isNeedFillProfile(&plain));
}

TEST_F(UserDataCenterTest, StoringACompleteUserKeepsArchivesAndStartsThePollAndTheLikedIds)
{
    auto user = userFrom(qvs::test::completeUser());
    EXPECT_TRUE(center().storeUserInfo(user));
    EXPECT_EQ(center().getCurrentUser(), user);
    EXPECT_TRUE(fs::is_regular_file(path()));
    // Only the owner may read and write the file. The mask limits the comparison to the ordinary
    // permission bits.
    EXPECT_EQ(fs::status(path()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    settle();
    EXPECT_EQ(requestsTo("/api/like/gets"), 1u);
    EXPECT_EQ(requestsTo("/api/my/message/num"), 1u);
    EXPECT_TRUE(QVSMyLikeHandler::defaultHandler().isLike(5));
    EXPECT_TRUE(QVSMyLikeHandler::defaultHandler().hasTimer());

    // Stored again: the poll is restarted and the file rewritten.
    user->nickname = "改名了";
    EXPECT_TRUE(center().storeUserInfo(user));
    settle();
    // One poll request per store, so 2 after the second.
    EXPECT_EQ(requestsTo("/api/my/message/num"), 2u);
    // Drops the user in memory, as otherwise the new name would come from the object changed above
    // and prove nothing about the file.
    relaunch();
    EXPECT_EQ(center().getCurrentUser()->nickname, "改名了");
}

// A refusal must leave no trace: no user in memory, no file, no timer and no request. With a user
// already stored, memory and file both keep the old one.
TEST_F(UserDataCenterTest, AnIncompleteUserIsRefusedAndChangesNothing)
{
    json reply = qvs::test::completeUser();
    reply["age"] = 0;
    EXPECT_FALSE(center().storeUserInfo(userFrom(reply)));
    EXPECT_FALSE(center().storeUserInfo(nullptr));
    EXPECT_FALSE(center().getCurrentUser());
    EXPECT_FALSE(fs::exists(path()));
    EXPECT_FALSE(QVSMyLikeHandler::defaultHandler().hasTimer());
    // Gives a wrongly started request time to show up before the count.
    settle();
    EXPECT_EQ(server.requestCount(), 0u);

    // A profile edit that leaves it incomplete keeps the old user.
    auto old = userFrom(qvs::test::completeUser());
    ASSERT_TRUE(center().storeUserInfo(old));
    // Edits a copy. Changing the stored object itself would alter the current user whatever
    // refreshUserInfo decides.
    auto edited = std::make_shared<QVSUserInfoBean>(*old);
    edited->fromCity = " ";
    center().refreshUserInfo(edited);
    EXPECT_EQ(center().getCurrentUser(), old);
    relaunch();
    EXPECT_EQ(center().getCurrentUser()->fromCity, "杭州");
    settle();
}

TEST_F(UserDataCenterTest, AFailedWriteRefusesTheUserAndLeavesNoPartialFile)
{
    // Something that is no file sits where the archive goes, so the write cannot finish.
    fs::create_directories(path() + "/blocker");
    EXPECT_FALSE(center().storeUserInfo(userFrom(qvs::test::completeUser())));
    // Reads the field directly, because getCurrentUser would turn to the archive path when memory
    // is empty.
    EXPECT_FALSE(center().currentUserInfo);
    EXPECT_FALSE(QVSMyLikeHandler::defaultHandler().hasTimer());
    // The blocking directory carries the archive's own name, so any other entry would be a
    // leftover of the write.
    for (const auto& entry : fs::directory_iterator(QVSSandbox::docPath()))
        EXPECT_EQ(entry.path().filename(), "UserInfoBean.txt") << "left behind: " << entry.path();
    settle();
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(UserDataCenterTest, ArchiveRoundTripAcrossLaunches)
{
    json reply = qvs::test::completeUser();
    reply["openid"] = "wx-open-9";
    // Sent so that levelString has a value to carry through the file.
    reply["levelShape"] = {{"shape", "h"}, {"shapeNum", 1}};
    auto user = userFrom(reply);
    ASSERT_TRUE(center().storeUserInfo(user));
    settle();

    relaunch();
    auto back = center().getCurrentUser();
    ASSERT_TRUE(back);
    // Another object than the one stored, so it was really decoded from the file; the encodings
    // are compared next to cover the archived fields together.
    EXPECT_NE(back, user);
    EXPECT_EQ(back->encodeWithCoder(), user->encodeWithCoder());
    EXPECT_EQ(back->openid, "wx-open-9");
    EXPECT_EQ(back->levelString, user->levelString);
    EXPECT_EQ(center().getCurrentUser(), back);  // read once, then kept

    // Writes the current user again; with no user left, the same call returns false below.
    EXPECT_TRUE(center().serilizedCurrentUserinfo());
    center().removeCurrentUser();
    EXPECT_FALSE(center().getCurrentUser());
    EXPECT_FALSE(fs::exists(path()));
    center().removeCurrentUser();  // nothing left to delete: no harm
    EXPECT_FALSE(center().serilizedCurrentUserinfo());
}

TEST_F(UserDataCenterTest, UnreadableOrIncompleteArchivesAreDeletedWhenRead)
{
    json incomplete = userFrom(qvs::test::completeUser())->encodeWithCoder();
    incomplete["fromCity"] = "   ";
    incomplete["$class"] = "QVSUserInfoBean";
    json complete = userFrom(qvs::test::completeUser())->encodeWithCoder();
    // The encoded user has no "$class" of its own, so this copy must be taken before the key is
    // added to complete.
    json withoutClass = complete;
    json withoutAge = complete;
    withoutAge.erase("age");
    withoutAge["$class"] = "QVSUserInfoBean";
    complete["$class"] = "QVSUserInfoBean";
    json wrongKinds = complete;
    // A reply may give the age as text, but the archive must hold a number.
    wrongKinds["age"] = "20";
    const std::string cases[] = {
        "",
        "\x89PNG\r\n\x1a\n garbage",
        "{\"$class\": \"QVSUserInfoBean\", \"age\": 2",
        "[1, 2, 3]",
        withoutClass.dump(),
        incomplete.dump(),
        withoutAge.dump(),
        wrongKinds.dump(),
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes);
        writeRaw(bytes);
        // Needed after each write, so that the next read goes to the file and not to memory.
        relaunch();
        EXPECT_FALSE(center().getCurrentUser());
        EXPECT_FALSE(fs::exists(path()));
    }
    // The counterpart to the cases above: the same data with nothing changed is accepted, so each
    // refusal is due to its own defect.
    writeRaw(complete.dump());
    relaunch();
    ASSERT_TRUE(center().getCurrentUser());
    EXPECT_EQ(center().getCurrentUser()->userid, 501);
}

// Fields that already have a value stay; empty ones get defaults, which are not always zero or an
// empty string: sex and isFirst become 1, source 9, and shape and levelString five spaces.
TEST_F(UserDataCenterTest, VerifyFillsOnlyEmptyFields)
{
    QVSUserInfoBean bean;
    bean.age = 31;
    bean.nickname = "keep";
    QVSUserDataCenter::verifyCurrentUserInfo(bean);
    EXPECT_EQ(bean.age, 31);
    EXPECT_EQ(bean.nickname, "keep");
    for (auto* number : {&bean.shapeNum, &bean.approve, &bean.level, &bean.money, &bean.type, &bean.userid,
                         &bean.status, &bean.loginCode, &bean.loginTime})
        EXPECT_EQ(*number, 0);
    EXPECT_EQ(bean.sex, 1);
    EXPECT_EQ(bean.isFirst, 1);
    EXPECT_EQ(bean.source, 9);
    for (auto* text : {&bean.fromCity, &bean.fromProvince, &bean.headUrl, &bean.openid})
        EXPECT_EQ(*text, "");
    EXPECT_EQ(bean.shape, "     ");
    EXPECT_EQ(bean.levelString, "     ");
}
