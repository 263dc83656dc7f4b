/*
 * Pins how a user record moves between four forms: the server's reply, the fields in memory, the
 * archive JSON and a third-party profile. A record built from a reply gets a default for each
 * missing or unusable value, while one built without a reply starts empty, and the archive keeps
 * that difference. Level text is derived when the reply is read, then stored and restored as plain
 * text. The reply and the archive use different keys for some fields, so the tests feed each
 * reader its own form.
 */
#include "business/user/QVSUserInfoBean.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSTypeConverter.h"

using nlohmann::json;

namespace {

// Builds the expected emblem text by asking the converter for one emblem and repeating it, so the
// tests pin the shape and the count but not the converter's markup. A count of 0 gives an empty
// string.
std::string emblems(const std::string& shape, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += QVSTypeConverter::getLevelString(shape, {11, 11});
    return out;
}

json fullUserReply()
{
    return json::parse(R"({"age": 20, "approve": 1, "city": "杭州", "province": "浙江", "headUrl": "http://p/a.jpg",
        "level": 3, "money": 120, "nickname": "小美", "sex": 1, "type": 1, "userid": 1024, "status": 2,
        "loginCode": 13800138000, "loginTime": 1400000000, "openid": "OPEN-1", "isFirst": 1, "source": 2,
        "levelShape": {"shape": "z", "shapeNum": 2}})");
}

}  // namespace

TEST(QVSUserInfoBean, MissingEmptyOrWronglyTypedDictionariesGiveTheDefaults)
{
    // The list runs from no dictionary at all, through JSON that is not an object, to objects
    // whose values are null or of the wrong kind. All of them must end in the same defaults.
    const json inputs[] = {json(), json::object(), json::array({1, 2}), json("user"), json(7),
                           json::parse(R"({"age": null, "nickname": null, "levelShape": null, "source": null})"),
                           json::parse(R"({"age": {}, "nickname": [], "city": true, "levelShape": "x"})")};
    for (const json& input : inputs) {
        SCOPED_TRACE(input.dump());
        // The null JSON stands for a missing reply and is passed as a null pointer; the other
        // inputs are passed by address.
        QVSUserInfoBean bean(input.is_null() ? nullptr : &input);
        // Holding 0 is not the same as holding nothing: an empty field would fail this comparison
        // and would also be left out of the archive.
        for (auto* number : {&bean.age, &bean.shapeNum, &bean.approve, &bean.level, &bean.money, &bean.sex,
                             &bean.type, &bean.userid, &bean.status, &bean.loginCode, &bean.loginTime, &bean.isFirst})
            EXPECT_EQ(*number, 0);
        for (auto* text : {&bean.fromCity, &bean.fromProvince, &bean.headUrl, &bean.openid})
            EXPECT_EQ(*text, "");
        // The defaults for nickname and shape are runs of spaces, not empty strings. Their
        // lengths, eleven and six, are part of what is pinned.
        EXPECT_EQ(bean.nickname, std::string(11, ' '));
        EXPECT_EQ(bean.shape, std::string(6, ' '));
        EXPECT_EQ(bean.source, 9);
        EXPECT_EQ(bean.levelString, "Lv.0 ");
    }
}

TEST(QVSUserInfoBean, FillsEveryFieldFromItsKey)
{
    const json reply = fullUserReply();
    QVSUserInfoBean bean(&reply);
    EXPECT_EQ(bean.age, 20);
    EXPECT_EQ(bean.approve, 1);
    // The reply says "city" and "province" where the record and its archive say fromCity and
    // fromProvince.
    EXPECT_EQ(bean.fromCity, "杭州");
    EXPECT_EQ(bean.fromProvince, "浙江");
    EXPECT_EQ(bean.headUrl, "http://p/a.jpg");
    EXPECT_EQ(bean.level, 3);
    EXPECT_EQ(bean.money, 120);
    EXPECT_EQ(bean.nickname, "小美");
    EXPECT_EQ(bean.sex, 1);
    EXPECT_EQ(bean.type, 1);
    EXPECT_EQ(bean.userid, 1024);
    EXPECT_EQ(bean.status, 2);
    // This number is above 2147483647, so the field must be wider than 32 bits to keep it.
    EXPECT_EQ(bean.loginCode, 13800138000L);
    EXPECT_EQ(bean.loginTime, 1400000000);
    EXPECT_EQ(bean.openid, "OPEN-1");
    EXPECT_EQ(bean.isFirst, 1);
    EXPECT_EQ(bean.source, 2);
    EXPECT_EQ(bean.shape, "z");
    EXPECT_EQ(bean.shapeNum, 2);
}

TEST(QVSUserInfoBean, NicknameAndLevelTexts)
{
    // Each case gives a reply and the two texts derived from it. A nickname of " a " is kept
    // untrimmed, whereas an empty one becomes eleven spaces. Numbers sent as text still count:
    // level "4" with shapeNum "3" gives "Lv.4 " and three emblems. A missing shape falls back to
    // its six spaces, which are still turned into an emblem.
    struct Case {
        const char* reply;
        std::string nickname;
        std::string levelString;
    } cases[] = {
        {R"({"nickname": ""})", std::string(11, ' '), "Lv.0 "},
        {R"({"nickname": " a "})", " a ", "Lv.0 "},
        {R"({"level": 3, "levelShape": {"shape": "z", "shapeNum": 2}})", std::string(11, ' '), "Lv.3 " + emblems("z", 2)},
        {R"({"level": 3})", std::string(11, ' '), "Lv.3 "},
        {R"({"level": 5, "levelShape": {"shape": "h", "shapeNum": 0}})", std::string(11, ' '), "Lv.5 "},
        {R"({"level": 1, "levelShape": {"shapeNum": 1}})", std::string(11, ' '), "Lv.1 " + emblems("      ", 1)},
        {R"({"level": "4", "levelShape": {"shape": "x", "shapeNum": "3"}})", std::string(11, ' '), "Lv.4 " + emblems("x", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const json reply = json::parse(c.reply);
        QVSUserInfoBean bean(&reply);
        EXPECT_EQ(bean.nickname, c.nickname);
        EXPECT_EQ(bean.levelString, c.levelString);
    }
    // A runaway emblem count from a bad reply stays a short text.
    const json runaway = json::parse(R"({"levelShape": {"shape": "x", "shapeNum": 2000000000}})");
    // The bound is the length of 100 emblems plus 10 characters, which leaves room for the "Lv.0 "
    // in front, so two billion requested emblems must be cut to fewer than about a hundred.
    EXPECT_LT(QVSUserInfoBean(&runaway).levelString->size(), 100 * emblems("x", 1).size() + 10);
}

TEST(QVSUserInfoBean, ArchiveRoundTripKeepsEveryFieldAndReadsTheLevelTextFromTheOldKey)
{
    const json reply = fullUserReply();
    QVSUserInfoBean bean(&reply);
    const json coder = bean.encodeWithCoder();
    // The level text is written under both spellings with the same value.
    EXPECT_EQ(coder["leveString"], coder["levelString"]);
    for (const char* key : {"age", "approve", "fromCity", "fromProvince", "headUrl", "level", "nickname", "sex",
                            "type", "userid", "status", "loginCode", "loginTime", "openid", "isFirst", "source",
                            "money", "leveString", "shape", "shapeNum", "levelString"})
        EXPECT_TRUE(coder.contains(key)) << key;

    QVSUserInfoBean back;
    back.initWithCoder(coder);
    // Comparing the two encodings checks all archived fields at once, including that none appears
    // or disappears on the way.
    EXPECT_EQ(back.encodeWithCoder(), coder);

    // With only the newer spelling left, the level text reads as nothing: initWithCoder looks at
    // "leveString" alone, so that key must go on being written.
    json onlyNewKey = coder;
    onlyNewKey.erase("leveString");
    QVSUserInfoBean fromNewKey;
    fromNewKey.initWithCoder(onlyNewKey);
    EXPECT_FALSE(fromNewKey.levelString);
}

TEST(QVSUserInfoBean, ArchiveWritesOnlyFieldsThatHoldAValueAndReadsNoDefaults)
{
    QVSUserInfoBean bean;
    bean.openid = "OPEN-2";
    bean.age = 30;
    const json coder = bean.encodeWithCoder();
    EXPECT_EQ(coder, json::parse(R"({"openid": "OPEN-2", "age": 30})"));

    QVSUserInfoBean back;
    // The archive reader is stricter than the reply reader: the text "9" is not turned into a
    // number here, and no default takes the place of what is missing.
    back.initWithCoder(json::parse(R"({"age": 30, "nickname": 5, "city": "x", "source": "9"})"));
    EXPECT_EQ(back.age, 30);
    EXPECT_FALSE(back.openid);
    EXPECT_FALSE(back.nickname);  // a value of the wrong kind reads as nothing
    EXPECT_FALSE(back.fromCity);  // stored under "fromCity", not the reply's "city"
    EXPECT_FALSE(back.source);
    EXPECT_FALSE(back.levelString);
}

TEST(QVSUserInfoBean, ThirdPartyDataFillsOnlyBlankFields)
{
    // Blank covers more than empty: two spaces in headUrl, the age 0 and the eleven-space default
    // nickname all give way to the platform's values, while the city already set stays.
    const json server = json::parse(R"({"headUrl": "  ", "city": "杭州", "age": 0})");
    QVSUserInfoBean bean(&server);  // nickname eleven spaces, province ""
    bean.refreshInfoFromThirdParty(json::parse(
        R"({"age": 22, "city": "上海", "province": "江苏", "headUrl": "http://q/b.jpg", "nickname": "微博用户", "sex": 2})"));
    EXPECT_EQ(bean.age, 22);
    EXPECT_EQ(bean.fromCity, "杭州");
    EXPECT_EQ(bean.fromProvince, "江苏");
    EXPECT_EQ(bean.headUrl, "http://q/b.jpg");
    EXPECT_EQ(bean.nickname, "微博用户");
    // The platform sends sex 2, but the field keeps the 0 it got from the server reply.
    EXPECT_EQ(bean.sex, 0);

    // Keys the platform does not send, or sends as null, leave the fields alone.
    QVSUserInfoBean other(&server);
    other.refreshInfoFromThirdParty(json::parse(R"({"nickname": null})"));
    EXPECT_EQ(other.nickname, std::string(11, ' '));
    EXPECT_EQ(other.age, 0);
}
