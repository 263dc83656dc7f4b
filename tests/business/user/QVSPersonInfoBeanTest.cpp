/*
 * Checks a record that can hold a user, a hospital or a doctor, from reading a reply to the bodies
 * sent back for an update. The outer type picks the nested object: user for 1, hospital for 2,
 * doctor for 3. Missing values get the defaults of that kind, and these travel on into the update
 * bodies, whereas an unset list or text is left out. The record can also be filled from a user
 * bean and merged back into one, which is how an edited account is formed.
 */
#include "business/user/QVSPersonInfoBean.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSTypeConverter.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/user/QVSUserInfoBean.h"

using nlohmann::json;

namespace {

// Defaults are told apart by length: 5 for a user's name, 4 for that of a doctor or hospital, 6
// for a user's city.
std::string spaces(int n) { return std::string(n, ' '); }

// The parsed reply ends with this call, so a test sees only what the bean took over for itself.
QVSPersonInfoBean personFrom(const char* text)
{
    const json reply = json::parse(text);
    return QVSPersonInfoBean(&reply);
}

// The list must exist, since it is dereferenced unchecked. Its order is kept, so a comparison also
// fails on ids in the wrong places.
std::vector<long> idsOf(const QVSItemList& items)
{
    std::vector<long> ids;
    for (const auto& item : *items)
        ids.push_back(item->itemId);
    return ids;
}

}  // namespace

TEST(QVSPersonInfoBean, AUserWithFewKeysGetsTheUsersDefaults)
{
    auto person = personFrom(
        R"({"userid": 7, "type": 1, "user": {"province": "A", "city": "B", "level": 3, "levelShape": {"shapeNum": 2, "shape": "x"}}})");
    EXPECT_EQ(person.userid, 7);
    EXPECT_EQ(person.type, 1);
    EXPECT_EQ(person.location, "A  B");
    EXPECT_EQ(person.name, spaces(5));
    EXPECT_EQ(person.personIntro, spaces(4));
    EXPECT_EQ(person.headurl, "");
    // The expected icon comes from the converter itself, called with the pair {11, 11}. A shapeNum
    // of 2 puts it in twice behind the level.
    const std::string icon = QVSTypeConverter::getLevelString("x", {11, 11});
    EXPECT_EQ(person.levelString, "Lv.3 " + icon + icon);
    for (auto* number : {&person.approve, &person.sex, &person.age, &person.regTime, &person.money,
                         &person.beautyNum, &person.articleNum})
        EXPECT_EQ(*number, 0);
    ASSERT_TRUE(person.changedItem);
    EXPECT_TRUE(person.changedItem->empty());
    ASSERT_TRUE(person.wantChangeItem);
    EXPECT_FALSE(person.hospitalName);  // a doctor's field
    EXPECT_FALSE(person.mark);

    // An empty text counts as missing for the name and the introduction. The location uses the
    // city's default: "A", two spaces, then the 6 blanks.
    auto noCity = personFrom(R"({"type": 1, "user": {"province": "A", "nickname": "", "introduction": ""}})");
    EXPECT_EQ(noCity.city, spaces(6));
    EXPECT_EQ(noCity.location, "A  " + spaces(6));
    EXPECT_EQ(noCity.name, spaces(5));
    EXPECT_EQ(noCity.personIntro, spaces(4));
    EXPECT_EQ(noCity.shape, "");
    EXPECT_EQ(noCity.levelString, "Lv.0 ");
}

TEST(QVSPersonInfoBean, AUsersCountsAndItems)
{
    auto person = personFrom(R"({"type": 1, "user": {"nickname": "小美", "createTime": 1400000000, "money": 30,
        "userNum": {"beautifyNum": 2, "articleNum": 5},
        "beautifyWhere": [{"itemId": 3, "itemName": "眼部"}, {"itemId": 4}], "wantWhere": [{"itemId": 9}]}})");
    EXPECT_EQ(person.name, "小美");
    EXPECT_EQ(person.regTime, 1400000000);
    EXPECT_EQ(person.money, 30);
    EXPECT_EQ(person.beautyNum, 2);
    EXPECT_EQ(person.articleNum, 5);
    // beautifyWhere fills changedItem and wantWhere fills wantChangeItem; an item without a name
    // gets an empty text, not blanks.
    EXPECT_EQ(idsOf(person.changedItem), (std::vector<long>{3, 4}));
    EXPECT_EQ(person.changedItem->at(0)->itemName, "眼部");
    EXPECT_EQ(person.changedItem->at(1)->itemName, "");
    EXPECT_EQ(idsOf(person.wantChangeItem), (std::vector<long>{9}));
}

TEST(QVSPersonInfoBean, ADoctor)
{
    auto doctor = personFrom(R"({"userid": 12, "type": 3, "doctor": {"age": 40, "hospitalId": 88, "workTime": "周一",
        "doctorNum": {"beautifyNum": 6, "articleNum": 1}, "place": [{"itemId": 2}]}})");
    EXPECT_EQ(doctor.name, spaces(4));
    EXPECT_EQ(doctor.age, 40);
    EXPECT_EQ(doctor.hospitalId, 88);
    EXPECT_EQ(doctor.doctortime, "周一");
    EXPECT_EQ(doctor.headurl, "");
    for (auto* text : {&doctor.province, &doctor.city, &doctor.hospitalName, &doctor.title, &doctor.personIntro})
        EXPECT_EQ(*text, spaces(4));
    EXPECT_EQ(doctor.location, spaces(4) + "  " + spaces(4));
    // beautifyNum lands in caseNum for a doctor, but in beautyNum for a user.
    EXPECT_EQ(doctor.caseNum, 6);
    EXPECT_EQ(doctor.articleNum, 1);
    EXPECT_EQ(idsOf(doctor.projectItems), (std::vector<long>{2}));
    EXPECT_FALSE(doctor.levelString);
    EXPECT_FALSE(doctor.changedItem);

    auto missingId = personFrom(R"({"type": 3})");
    EXPECT_EQ(missingId.hospitalId, 0);
    QVSPersonInfoBean plain;
    // Even a record that nothing was read into sends hospitalId, as 0; at() would throw if the key
    // were left out.
    const json body = plain.getDoctorDic();
    EXPECT_EQ(body.at("hospitalId"), 0);
    EXPECT_EQ(plain.hospitalId, 0);
}

TEST(QVSPersonInfoBean, AHospitalAndItsDoctors)
{
    auto hospital = personFrom(R"({"userid": 30, "type": 2, "hospital": {"hospitalName": "", "type": "民营",
        "buildTime": "2001", "businessHours": "9-18", "doctorNum": 2, "hospitalNum": {"beautifyNum": 7},
        "doctors": [{"doctorId": 1, "doctorName": "王", "headUrl": "h", "position": "主任", "palce": [{"itemId": 5}]},
                    {"doctorId": 2, "place": [{"itemId": 6}]}]}})");
    EXPECT_EQ(hospital.name, spaces(4));
    // The nested type is a text, apart from the outer number 2 that chose the hospital. doctorNum
    // is likewise a plain number here, but an object with counts in a doctor's record.
    EXPECT_EQ(hospital.hosipitalType, "民营");
    EXPECT_EQ(hospital.hosipitalBuildTime, "2001");
    EXPECT_EQ(hospital.hosiptitaltime, "9-18");
    EXPECT_EQ(hospital.hosipitalIntro, spaces(4));
    EXPECT_EQ(hospital.address, spaces(4));
    EXPECT_EQ(hospital.doctorNum, 2);
    EXPECT_EQ(hospital.caseNum, 7);
    EXPECT_EQ(hospital.articleNum, 0);
    ASSERT_TRUE(hospital.doctors);
    ASSERT_EQ(hospital.doctors->size(), 2u);
    const auto& first = *hospital.doctors->at(0);
    EXPECT_EQ(first.doctorId, 1);
    EXPECT_EQ(first.doctorName, "王");
    EXPECT_EQ(first._headurl, "h");
    EXPECT_EQ(first._title, "主任");
    // Doctors inside a hospital have their items read from the key palce, while a doctor's own
    // record uses place. The second doctor has only place and so ends with no items.
    ASSERT_EQ(first._projects.size(), 1u);
    EXPECT_EQ(first._projects[0]->itemId, 5);
    const auto& second = *hospital.doctors->at(1);
    EXPECT_FALSE(second.doctorName);  // no defaults for a hospital's doctors
    EXPECT_TRUE(second._projects.empty());
}

TEST(QVSPersonInfoBean, OtherKindsAndBadInputFillOnlyIdAndKind)
{
    // The user object in the first text must be passed over, because type 9 selects nothing. The
    // array and the string have no keys at all, yet id and kind still get a value.
    for (const char* text : {R"({"userid": 4, "type": 9, "user": {"nickname": "x"}})", R"([1])", R"("x")", R"({})"}) {
        SCOPED_TRACE(text);
        auto person = personFrom(text);
        EXPECT_TRUE(person.userid.has_value());
        EXPECT_TRUE(person.type.has_value());
        EXPECT_FALSE(person.name);
        EXPECT_FALSE(person.location);
        EXPECT_FALSE(person.changedItem);
    }
    QVSPersonInfoBean none(nullptr);
    EXPECT_EQ(none.userid, 0);
    EXPECT_EQ(none.type, 0);
    // A kind whose nested record is missing or no dictionary takes that kind's defaults.
    auto user = personFrom(R"({"type": 1, "user": [1, 2]})");
    EXPECT_EQ(user.name, spaces(5));
    EXPECT_EQ(user.city, spaces(6));
}

TEST(QVSPersonInfoBean, ToAndFromTheSignedInUser)
{
    const json reply = json::parse(R"({"userid": 501, "nickname": "小美", "headUrl": "h", "age": 24, "city": "杭州",
        "province": "浙江", "sex": 1, "type": 1, "level": 2, "money": 9, "status": 3, "loginCode": 138,
        "loginTime": 77, "openid": "o", "isFirst": 1, "source": 4, "approve": 1,
        "levelShape": {"shape": "z", "shapeNum": 1}})");
    QVSUserInfoBean signedIn(&reply);

    QVSPersonInfoBean person;
    person.initWithUserInfoBean(signedIn);
    EXPECT_EQ(person.userid, 501);
    EXPECT_EQ(person.name, "小美");
    EXPECT_EQ(person.city, "杭州");
    EXPECT_EQ(person.province, "浙江");
    EXPECT_EQ(person.levelString, signedIn.levelString);
    // A record filled from a user bean has its lists unset, not empty; the update bodies depend on
    // that difference.
    EXPECT_FALSE(person.location);
    EXPECT_FALSE(person.changedItem);

    person.name = "新名字";
    person.city = "上海";
    person.userid = 999;  // the record's id never replaces the account's
    // The account goes in again as the base: the new name and city come from the record, while the
    // id and the login values must come through from signedIn.
    auto edited = person.change2UserInfoBean(signedIn);
    EXPECT_EQ(edited->nickname, "新名字");
    EXPECT_EQ(edited->fromCity, "上海");
    EXPECT_EQ(edited->userid, 501);
    EXPECT_EQ(edited->status, 3);
    EXPECT_EQ(edited->loginCode, 138);
    EXPECT_EQ(edited->loginTime, 77);
    EXPECT_EQ(edited->openid, "o");
    EXPECT_EQ(edited->isFirst, 1);
    EXPECT_EQ(edited->source, 4);
    EXPECT_EQ(edited->shape, "z");
    EXPECT_EQ(edited->age, 24);
}

TEST(QVSPersonInfoBean, UpdateBodies)
{
    auto user = personFrom(R"({"userid": 7, "type": 1, "user": {"nickname": "n", "headUrl": "h", "sex": 1, "age": 20,
        "province": "p", "city": "c", "introduction": "i", "beautifyWhere": [{"itemId": 3}, {"itemId": 1}]}})");
    // Whole bodies are compared, so an extra key fails too. Items go out as bare ids in list
    // order.
    EXPECT_EQ(user.getUserDic(), json::parse(R"({"userid": 7, "type": 1, "headUrl": "h", "nickname": "n", "sex": 1,
        "age": 20, "province": "p", "city": "c", "introduction": "i",
        "beautifyWhere": [{"itemId": 3}, {"itemId": 1}], "wantWhere": []})"));

    auto doctor = personFrom(R"({"userid": 12, "type": 3, "doctor": {"doctorName": "李", "hospitalId": 8,
        "hospitalName": "H", "position": "主任", "workTime": "w", "place": [{"itemId": 2}]}})");
    // The 4 blanks that were filled in as defaults are sent like real values, and so are the empty
    // headUrl and the sex of 0. The record's userid goes out as doctorId.
    EXPECT_EQ(doctor.getDoctorDic(), json::parse(R"({"doctorId": 12, "doctorName": "李", "headUrl": "", "hospitalId": 8,
        "hospitalName": "H", "sex": 0, "province": "    ", "city": "    ", "position": "主任", "workTime": "w",
        "introduction": "    ", "place": [{"itemId": 2}]})"));

    auto hospital = personFrom(R"({"userid": 30, "type": 2, "hospital": {"hospitalName": "院", "address": "路"}})");
    EXPECT_EQ(hospital.getHospitalDic(), json::parse(R"({"hospitalId": 30, "headUrl": "", "hospitalName": "院",
        "type": "", "buildTime": "", "province": "    ", "city": "    ", "address": "路", "businessHours": "",
        "introduction": "    "})"));

    // A user without lists in the reply still sends them, empty: the reply said so.
    auto noLists = personFrom(R"({"userid": 7, "type": 1, "user": {"nickname": "n"}})");
    EXPECT_EQ(noLists.getUserDic().at("wantWhere"), json::array());

    // A record made from an author reference has no lists: the bodies leave them out rather
    // than wipe the person's items on the server.
    const json author = json::parse(R"({"userid": 7, "type": 1, "nickname": "n", "city": "c", "province": "p"})");
    QVSPersonInfoBean fromReference;
    fromReference.initWithUserInfoBean(QVSUserInfoBean(&author));
    const json userBody = fromReference.getUserDic();
    EXPECT_FALSE(userBody.contains("beautifyWhere")) << userBody;
    EXPECT_FALSE(userBody.contains("wantWhere")) << userBody;
    EXPECT_EQ(userBody.at("nickname"), "n");
    EXPECT_FALSE(fromReference.getDoctorDic().contains("place"));

    // A record made from an author and sent as a hospital: what holds nothing is left out.
    QVSPersonInfoBean fromAuthor;
    fromAuthor.userid = 5;
    fromAuthor.name = "x";
    EXPECT_EQ(fromAuthor.getHospitalDic(), json::parse(R"({"hospitalId": 5, "hospitalName": "x"})"));
}
