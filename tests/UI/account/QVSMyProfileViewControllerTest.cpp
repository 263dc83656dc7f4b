// The profile editor on the headless host over the loopback fixture server: the rows of each
// account kind, their heights, the expandable introduction, and saving field by field.

#include <gtest/gtest.h>

#include "UI/account/QVSMyProfileViewController.h"
#include "UI/account/QVSPlacePickerSheet.h"
#include "UI/composer/QVSPickerTopView.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/host/WheelTurning.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/PickerView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "platform/graphics/Image.h"
#include "platform/ui/lists/TableView.h"
#include "tests/UI/account/AccountScreenFixture.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/TestData.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// The tests spell this id out in the path /api/home/501, so the two must change together.
constexpr long kProfileUserId = 501;
// The pieces join into one string without line breaks. It must stay longer than the collapsed
// introduction can show, or the expand button is hidden and the expansion test fails.
const char* const kLongIntro =
    "做了双眼皮以后恢复得很好，医生很耐心，前后复查了三次，每一次都很仔细地讲解注意事项。"
    "术后第一周肿得厉害，第二周开始慢慢消下去，第三周基本自然了，朋友都说看起来很精神。"
    "如果你也在考虑，建议多看几家医院，多问几个医生，选自己最放心的那一个，然后好好护理。"
    "饮食清淡，按时冰敷，不要熬夜，坚持涂药，这些都比想象中更重要。祝大家都变得更美。";

// The type picks which member holds the record: 1 user, 3 doctor, and anything else hospital. Only
// the user carries createTime, 1420070400, shown as 2015-01-01; the other two must show an empty
// registration date. The stored sex 1 reads "女" and 2 reads "男". The nickname has a space inside
// so that the chooser's placeholder can be seen to drop it.
json profileReply(long type) {
    json obj{{"userid", kProfileUserId}, {"type", type}};
    if (type == 1)
        obj["user"] = {{"nickname", "小 美"},    {"headUrl", "http://pic/h.jpg"}, {"sex", 1},
                       {"age", 631152000},     {"province", "浙江"},           {"city", "杭州"},
                       {"createTime", 1420070400}, {"introduction", kLongIntro},
                       {"beautifyWhere", json::array({{{"itemId", 1}, {"itemName", "眼部"}}})},
                       {"wantWhere", json::array()}};
    else if (type == 3)
        obj["doctor"] = {{"doctorName", "王医生"}, {"headUrl", "http://pic/d.jpg"}, {"sex", 2},
                         {"province", "上海"},     {"city", "上海"},                {"hospitalName", "华美"},
                         {"hospitalId", 3},        {"position", "主任"},            {"workTime", "2001-至今"},
                         {"place", json::array({{{"itemId", 2}, {"itemName", "鼻部"}}})}};
    else
        obj["hospital"] = {{"hospitalName", "华美医院"}, {"headUrl", "http://pic/p.jpg"}, {"type", "民营"},
                           {"buildTime", "1998-05"},     {"province", "北京"},            {"city", "北京"},
                           {"address", "长安街1号"},     {"businessHours", "08:00-17:30"}};
    return obj;
}

// Runs the editor against the fixture server. A test usually signs in, registers the update path
// for that account kind, opens the editor, and then compares three places: the row on screen, the
// body sent and the stored user. The kind decides the update path, which is personinfo for 1,
// doctorinfo for 3 and hospitalinfo for 2.
class MyProfileTest : public AccountScreenTest {
protected:
    // Stores the user and serves the matching profile. A test that needs another profile reply
    // registers the path again afterwards, before opening the screen. The assertion leaves only
    // this helper, so the test itself goes on after a failure.
    void signInAs(long type) {
        json user = accountCompleteUser();
        user["type"] = type;
        ASSERT_TRUE(QVSUserDataCenter::shareInstance().storeUserInfo(std::make_shared<QVSUserInfoBean>(&user)));
        server.on("GET", "/api/home/501", accountOk(profileReply(type)));
    }
    // The type is set before the screen opens, and the helper returns once the record has arrived.
    // It can only use EXPECT because it returns a value, so after a timeout the caller still gets
    // the screen, without a record.
    std::shared_ptr<QVSMyProfileViewController> openProfile(long type) {
        auto screen = std::make_shared<QVSMyProfileViewController>();
        screen->setType(type);
        open(screen);
        EXPECT_TRUE(waitFor([&] { return screen->personBean() != nullptr; }));
        host->settle();
        return screen;
    }
    // A table that reports no sections gives an empty list instead of failing.
    std::vector<long> rowCounts(QVSMyProfileViewController& screen) {
        auto& table = *screen.profileTableView();
        std::vector<long> counts;
        for (long s = 0; s < screen.numberOfSectionsInTableView(table).value_or(0); ++s)
            counts.push_back(screen.numberOfRowsInSection(table, s));
        return counts;
    }
    std::vector<std::string> keys(QVSMyProfileViewController& screen, long section) {
        std::vector<std::string> out;
        for (const auto& row : screen.dataSource(section)) out.push_back(row.value("key", ""));
        return out;
    }
    std::string valueOf(QVSMyProfileViewController& screen, const std::string& key) {
        const json* row = screen.rowForKey(key);
        return row && (*row)["value"].is_string() ? (*row)["value"].get<std::string>() : std::string("<none>");
    }
    // Scrolls first so that the cell exists and lies under the finger, then gives the tap a second
    // to open its screen or sheet. Sections and rows count from zero: {0, 4} is the user's place
    // of residence.
    void tapRow(QVSMyProfileViewController& screen, long section, long row) {
        auto& table = *screen.profileTableView();
        table.scrollToRowAtIndexPath({section, row}, TableViewScrollPosition::Middle, false);
        host->settle();
        auto* cell = table.cellForRowAtIndexPath({section, row});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver->tap(*cell));
        host->advance(1);
    }
    // Counts requests by exact path whatever their method. The server keeps its record through the
    // whole test, so callers compare with a count taken earlier.
    std::size_t sent(const std::string& path) {
        std::size_t n = 0;
        for (const auto& request : server.requests()) n += request.path == path;
        return n;
    }
};

TEST_F(MyProfileTest, RowsOfEachAccountKind) {
    struct Case {
        long type;
        std::vector<long> counts;
        std::vector<std::string> first;
        std::vector<std::pair<std::string, std::string>> values;
    };
    // The counts are rows per section, and the key list covers section 0 only, so its length
    // equals the first count: 5 for a user, 6 for a doctor and 7 for a hospital.
    const Case cases[] = {
        {1, {5, 2, 1, 1}, {"头像", "昵称", "性别", "年龄", "居住地"},
         {{"昵称", "小 美"}, {"性别", "女"}, {"居住地", "浙江  杭州"}, {"注册日期", "2015-01-01"}}},
        {3, {6, 2, 1, 1}, {"头像", "姓名", "性别", "居住地", "所在医院", "职务"},
         {{"从医时间", "2001-至今"}, {"所在医院", "华美"}, {"性别", "男"}, {"注册日期", ""}}},
        {2, {7, 1, 1, 1}, {"头像", "医院名称", "医院类型", "成立时间", "所在地", "地址", "营业时间"},
         {{"入驻医生", "0"}, {"营业时间", "08:00-17:30"}, {"注册日期", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        signInAs(c.type);
        ReplyLatch profileOut;
        // Replaces the reply set by signInAs with one held back, so that the screen can be
        // examined while its request is still out.
        server.on("GET", "/api/home/501", accountOk(profileReply(c.type)).heldBy(profileOut));
        // Requests from earlier kinds are still recorded, so the wait below looks for one more
        // than this number.
        const std::size_t asked = server.requestsTo("/api/home/501").size();
        auto screen = std::make_shared<QVSMyProfileViewController>();
        screen->setType(c.type);
        open(screen);
        // Nothing while the reply is out.
        ASSERT_TRUE(waitFor([&] { return server.requestsTo("/api/home/501").size() > asked; }));
        // The request has reached the server but no record has come back, and the table must stay
        // without sections until then.
        EXPECT_EQ(screen->numberOfSectionsInTableView(*screen->profileTableView()), 0);
        profileOut.release();
        ASSERT_TRUE(waitFor([&] { return screen->personBean() != nullptr; }));
        EXPECT_EQ(rowCounts(*screen), c.counts);
        EXPECT_EQ(keys(*screen, 0), c.first);
        for (const auto& [key, value] : c.values) EXPECT_EQ(valueOf(*screen, key), value) << key;

        auto& table = *screen->profileTableView();
        EXPECT_EQ(screen->heightForRowAtIndexPath(table, {0, 0}), QVSMyProfileTableViewCell::kAvatarRowHeight);
        // Section 0 starts at row 1 because the avatar row has its own fixed height, checked just
        // above.
        for (long s = 0; s < 4; ++s)
            for (long r = s == 0 ? 1 : 0; r < c.counts[s]; ++r)
                EXPECT_GT(screen->heightForRowAtIndexPath(table, {s, r}).value_or(0), 20) << s << "," << r;
        // The registration date shows no arrow and opens nothing.
        table.scrollToRowAtIndexPath({3, 0}, TableViewScrollPosition::Bottom, false);
        host->settle();
        auto* dateCell = dynamic_cast<QVSMyProfileTableViewCell*>(table.cellForRowAtIndexPath({3, 0}));
        ASSERT_TRUE(dateCell);
        EXPECT_TRUE(dateCell->indicator()->isHidden());
        // Taken before the tap so that the tap can be shown to send no request, as well as to push
        // no screen.
        const std::size_t before = server.requests().size();
        tapRow(*screen, 3, 0);
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_EQ(server.requests().size(), before);
        // The next kind starts from the screen below; otherwise the editors would pile up on the
        // navigation stack.
        nav->popViewControllerAnimated(false);
        host->advance(1);
    }
}

// The server answers with an ordinary user record while the screen is told kind 7, so the empty
// table comes from the screen's own type. Waiting for the record matters, because before it
// arrives there are no sections for any kind and the check would prove nothing.
TEST_F(MyProfileTest, AnUnknownKindShowsNothing) {
    signInAs(1);
    auto screen = std::make_shared<QVSMyProfileViewController>();
    screen->setType(7);
    open(screen);
    ASSERT_TRUE(waitFor([&] { return screen->personBean() != nullptr; }));
    EXPECT_EQ(screen->numberOfSectionsInTableView(*screen->profileTableView()), 0);
}

TEST_F(MyProfileTest, TheIntroductionExpandsAndStaysExpandedThroughReloads) {
    signInAs(1);
    auto screen = openProfile(1);
    auto& table = *screen->profileTableView();
    // Measured before the button is used, as the base for the comparison. Section 2 holds the
    // introduction as its single row.
    const double collapsed = screen->heightForRowAtIndexPath(table, {2, 0}).value_or(0);
    table.scrollToRowAtIndexPath({2, 0}, TableViewScrollPosition::Middle, false);
    host->settle();
    auto* cell = dynamic_cast<QVSMyProfileTableViewCell*>(table.cellForRowAtIndexPath({2, 0}));
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->expandBtn()->isHidden());
    tap(cell->expandBtn());
    host->advance(1);
    const double expanded = screen->heightForRowAtIndexPath(table, {2, 0}).value_or(0);
    EXPECT_GT(expanded, collapsed);
    // A reload makes the table build its rows again, so the expanded state has to survive outside
    // the cell that was tapped.
    table.reloadData();
    host->settle();
    EXPECT_EQ(screen->heightForRowAtIndexPath(table, {2, 0}).value_or(0), expanded);
}

// Follows a change made by hand: tap the row, type in the chooser, confirm. The row must change at
// once, without waiting for the server, while the stored user is waited for.
TEST_F(MyProfileTest, ANicknameIsSavedAndStoredAsTheSignedInUser) {
    signInAs(1);
    server.on("POST", "/api/my/personinfo/update", accountOk());
    auto screen = openProfile(1);
    tapRow(*screen, 0, 1);
    auto chooser = std::dynamic_pointer_cast<QVSOperationInfoSelectViewController>(nav->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->placeholder.value_or(""), "小美");  // spaces taken out
    chooser->inputField()->setText("新名字");
    chooser->nextBtnClick();
    EXPECT_EQ(valueOf(*screen, "昵称"), "新名字");
    ASSERT_TRUE(waitFor([&] {
        auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
        return user && user->nickname.value_or("") == "新名字";
    }));
    // Confirming must also have closed the chooser, leaving the editor on top.
    EXPECT_EQ(nav->topViewController(), screen);
    const json body = json::parse(server.requestTo("/api/my/personinfo/update").body);
    EXPECT_EQ(body.value("nickname", ""), "新名字");
}

// The place sheet opens on the place the record holds, as the birth-date sheet opens on the
// birth date: "确定" as it stands sends that place back. A place the packaged list lacks opens
// on the nearest one listed and says so; a province turned to by a finger brings its own cities.
TEST_F(MyProfileTest, ThePlaceSheetOpensOnTheStoredPlace) {
    struct Case {
        const char* province;
        const char* city;
        const char* shownProvince;  // on the wheels when the sheet is up
        const char* shownCity;      // nullptr: the province's first city
        const char* notice;         // the toast, or "" for none
    };
    // The pairs cover exact names, a city without its suffix ("杭州" finds "杭州市"), a province with a
    // longer ending ("内蒙古自治区" finds "内蒙古"), an unknown city, an unknown province and no place at
    // all. An empty place is not an error, so it opens on the first entries without a toast.
    const Case cases[] = {
        {"内蒙古", "兴安盟", "内蒙古", "兴安盟", ""},
        {"浙江", "杭州市", "浙江", "杭州市", ""},
        {"浙江", "杭州", "浙江", "杭州市", ""},
        {"内蒙古自治区", "兴安盟", "内蒙古", "兴安盟", ""},
        {"内蒙古", "兴安", "内蒙古", "兴安盟", ""},
        {"内蒙古", "大草原", "内蒙古", nullptr, "所在城市不在列表中，请重新选择"},
        {"火星", "奥林匹斯", nullptr, nullptr, "所在省份不在列表中，请重新选择"},
        {"", "", nullptr, nullptr, ""},
    };
    auto provinces = QVSPlacePickerSheet::packagedProvinces();
    ASSERT_GE(provinces.size(), 3u);
    signInAs(1);
    server.on("POST", "/api/my/personinfo/update", accountOk());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.province) + " " + c.city);
        json reply = profileReply(1);
        reply["user"]["province"] = c.province;
        reply["user"]["city"] = c.city;
        server.on("GET", "/api/home/501", accountOk(reply));
        // Serves as both a count and an index: with n updates already recorded, the one sent by
        // this case is number n, counting from zero.
        const std::size_t updatesBefore = sent("/api/my/personinfo/update");
        auto screen = openProfile(1);
        tapRow(*screen, 0, 4);
        auto& sheet = *screen->placeSheet();
        ASSERT_TRUE(sheet.isUp());
        // A null province in the table means the first one in the packaged list, so the test does
        // not have to name it.
        const std::string province = c.shownProvince ? c.shownProvince : provinces[0].first;
        // For a null city, the loop below looks up the first city of the province just settled.
        // With "内蒙古" and "大草原" the province stays and only the city falls back.
        std::string city = c.shownCity ? c.shownCity : "";
        if (!c.shownCity)
            for (const auto& [name, cities] : provinces)
                if (name == province) city = cities.at(0);
        EXPECT_EQ(sheet.chosen(0), province);
        EXPECT_EQ(sheet.chosen(1), city);
        if (*c.notice)
            EXPECT_TRUE(waitForToast(c.notice));
        else
            EXPECT_TRUE(toasts().empty()) << lastToast();
        // Confirmed without touching a wheel. What the sheet shows is what must be sent, even
        // where it replaced a name the list lacks.
        ASSERT_TRUE(driver->tap(*sheet.topView()->okBtn()));
        host->advance(1);
        EXPECT_TRUE(AlertPanel::visiblePanels().empty()) << "请把信息选择完整";
        EXPECT_FALSE(sheet.isUp());
        EXPECT_EQ(valueOf(*screen, "居住地"), QVSPlacePickerSheet::placeText(province, city));
        ASSERT_TRUE(waitFor([&] { return sent("/api/my/personinfo/update") == updatesBefore + 1; }));
        json body = json::parse(server.requestTo("/api/my/personinfo/update", updatesBefore).body);
        EXPECT_EQ(body.value("province", ""), province);
        EXPECT_EQ(body.value("city", ""), city);
        // The save must be over before the screen is popped and the toasts cleared, or its outcome
        // could fall into the next case, which may expect no toast.
        ASSERT_TRUE(waitFor([&] { return !screen->isSaving(); }));
        clearToasts();
        nav->popViewControllerAnimated(false);
        host->settle();
    }
}

// Checks that the city wheel follows the province wheel: after a turn to the third province, one
// step on the second wheel must give that province's second city, not a city of "浙江".
TEST_F(MyProfileTest, AProvinceTurnedToBringsItsOwnCities) {
    signInAs(1);
    server.on("POST", "/api/my/personinfo/update", accountOk());
    auto screen = openProfile(1);
    auto provinces = QVSPlacePickerSheet::packagedProvinces();
    ASSERT_GE(provinces.size(), 3u);
    tapRow(*screen, 0, 4);
    auto& sheet = *screen->placeSheet();
    // The province goes first, since turning it replaces the cities on the other wheel.
    ASSERT_TRUE(turnWheelToRow(*driver, *sheet.picker(), 0, 2));
    // One step from the first city, so index 1 is expected below. That entry is read with at(),
    // which throws if the province has only one city.
    ASSERT_TRUE(turnWheel(*driver, *sheet.picker(), 1, 1));
    ASSERT_TRUE(driver->tap(*sheet.topView()->okBtn()));
    host->advance(1);
    const std::string third = QVSPlacePickerSheet::placeText(provinces[2].first, provinces[2].second.at(1));
    EXPECT_EQ(valueOf(*screen, "居住地"), third);
}

// The change is shown first and taken back when the refusal arrives: "王医生" becomes "李医生" and then
// "王医生" again, in the row and in the record behind it, with a toast to say so.
TEST_F(MyProfileTest, ARefusedChangeGoesBackAndSaysSo) {
    signInAs(3);
    server.on("POST", "/api/my/doctorinfo/update", accountRefused("不能修改"));
    auto screen = openProfile(3);
    // Calls the chooser's callback directly, so the test covers saving without going through the
    // chooser screen.
    screen->QVSOperationInfoSelectViewControllerSelectFinish(QVSOperationInfoSelectViewController::Nickname, "李医生");
    EXPECT_EQ(valueOf(*screen, "姓名"), "李医生");
    ASSERT_TRUE(waitHeld([&] { return valueOf(*screen, "姓名") == "王医生"; }));
    EXPECT_EQ(screen->personBean()->name.value_or(""), "王医生");
    EXPECT_TRUE(waitHeld([&] {
        auto all = toasts();
        return std::find(all.begin(), all.end(), QVSMyProfileViewController::kSaveFailedText) != all.end();
    }));
}

TEST_F(MyProfileTest, AHospitalNameKeepsItsOwnColons) {
    signInAs(3);
    server.on("POST", "/api/my/doctorinfo/update", accountOk());
    auto screen = openProfile(3);
    // Name and id arrive as one string, divided at the last colon: "华美:东院:12" gives the name
    // "华美:东院" and the id 12.
    screen->QVSOperationInfoSelectViewControllerSelectFinish(QVSOperationInfoSelectViewController::OwnHospital,
                                                             "华美:东院:12");
    EXPECT_EQ(valueOf(*screen, "所在医院"), "华美:东院");
    EXPECT_EQ(screen->personBean()->hospitalId, 12);
    ASSERT_TRUE(waitFor([&] { return !server.requestsTo("/api/my/doctorinfo/update").empty(); }));
    const json body = json::parse(server.requestTo("/api/my/doctorinfo/update").body);
    EXPECT_EQ(body.value("hospitalName", ""), "华美:东院");
    EXPECT_EQ(body.value("hospitalId", 0L), 12);

    // The edge cases of the split: without a colon there is no id at all, while a zero or an
    // unreadable id such as "x" gives 0. A leading colon leaves an empty name and keeps the id.
    const std::pair<std::string, std::pair<std::string, std::optional<long>>> splits[] = {
        {"华美", {"华美", std::nullopt}}, {"华美:0", {"华美", 0}}, {"a:b:x", {"a:b", 0}}, {":7", {"", 7}}};
    for (const auto& [in, out] : splits) EXPECT_EQ(QVSMyProfileViewController::splitNameAndId(in), out) << in;
}

// The older reply is held until the newer change has been made. The row and the stored user must
// both end on "新名", so the late answer for "旧名" may not overwrite them.
TEST_F(MyProfileTest, TheLastChangeMadeIsStoredWhateverTheOrderOfReplies) {
    signInAs(1);
    // The first change's reply is still out when the second change is made.
    ReplyLatch firstOut;
    server.on("POST", "/api/my/personinfo/update", [firstOut](const RecordedRequest& request) {
        FixtureReply reply = accountOk();
        // Only the update carrying the first nickname is held back; the second is answered at
        // once.
        if (json::parse(request.body, nullptr, false).value("nickname", "") == "旧名") reply.heldBy(firstOut);
        return reply;
    });
    auto screen = openProfile(1);
    screen->QVSOperationInfoSelectViewControllerSelectFinish(QVSOperationInfoSelectViewController::Nickname, "旧名");
    // The first request must be at the server before the second change is made, otherwise the two
    // would not overlap.
    ASSERT_TRUE(waitFor([&] { return server.requestsTo("/api/my/personinfo/update").size() == 1; }));
    screen->QVSOperationInfoSelectViewControllerSelectFinish(QVSOperationInfoSelectViewController::Nickname, "新名");
    // Released before the second request is waited for, because the editor sends the next update
    // only after the one before it is answered.
    firstOut.release();
    ASSERT_TRUE(waitFor([&] { return server.requestsTo("/api/my/personinfo/update").size() == 2; }));
    ASSERT_TRUE(waitFor([&] {
        auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
        return user && user->nickname.value_or("") == "新名";
    }));
    EXPECT_EQ(valueOf(*screen, "昵称"), "新名");
}

// The editor sends one update at a time; changes confirmed just before the user leaves are
// still sent, each over the record with every change before it, and the stored user follows.
TEST_F(MyProfileTest, ChangesConfirmedBeforeLeavingAllReachTheServerAndTheStoredUser) {
    signInAs(1);
    // Holds the answers to both updates, so the editor can be closed while the first is out and
    // the second has not yet been sent.
    ReplyLatch repliesOut;
    server.on("POST", "/api/my/personinfo/update", accountOk().heldBy(repliesOut));
    auto screen = openProfile(1);
    screen->QVSOperationInfoSelectViewControllerSelectFinish(QVSOperationInfoSelectViewController::Nickname, "新名字");
    screen->QVSHospitalInputViewDidSave("新的简介", 7);
    ASSERT_TRUE(screen->backBtn);
    ASSERT_TRUE(driver->tap(*screen->backBtn));
    host->advance(1);
    ASSERT_NE(nav->topViewController(), screen);
    // A weak pointer watches the editor without keeping it alive. Once the local pointer is
    // dropped, expiry shows that neither the navigation stack nor the pending saves still own the
    // screen.
    std::weak_ptr<QVSMyProfileViewController> left = screen;
    screen.reset();
    EXPECT_TRUE(left.expired()) << "the editor is gone before the replies";
    // Must come after the editor is gone, since the second update then has to be sent without it.
    repliesOut.release();

    ASSERT_TRUE(waitFor([&] { return server.requestsTo("/api/my/personinfo/update").size() == 2; }));
    const auto updates = server.requestsTo("/api/my/personinfo/update");
    // The second body must hold both changes: the introduction it was made for and the nickname
    // from the change before it.
    const json last = json::parse(updates[1].body);
    EXPECT_EQ(last.value("nickname", ""), "新名字");
    EXPECT_EQ(last.value("introduction", ""), "新的简介");
    ASSERT_TRUE(waitFor([&] {
        auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
        return user && user->nickname.value_or("") == "新名字";
    }));
}

TEST_F(MyProfileTest, SexSheets) {
    signInAs(3);
    server.on("POST", "/api/my/doctorinfo/update", accountOk());
    auto screen = openProfile(3);
    tapRow(*screen, 0, 2);
    ASSERT_TRUE(screen->sexSheet());
    EXPECT_EQ(screen->sexSheet()->title(), QVSMyProfileViewController::kDoctorSexTitle);
    // Index 2 must leave the value alone, so the doctor's initial "男" is still there.
    screen->actionSheetClickedButtonAtIndex(*screen->sexSheet(), 2);  // cancel
    EXPECT_EQ(valueOf(*screen, "性别"), "男");
    // Button 0 is "女", which is sent as sex 1: the button index and the stored value are not the
    // same number.
    screen->actionSheetClickedButtonAtIndex(*screen->sexSheet(), 0);
    EXPECT_EQ(valueOf(*screen, "性别"), "女");
    ASSERT_TRUE(waitFor([&] { return !server.requestsTo("/api/my/doctorinfo/update").empty(); }));
    EXPECT_EQ(json::parse(server.requestsTo("/api/my/doctorinfo/update").back().body).value("sex", 0L), 1);
}

// An avatar takes two requests, first the picture to /api/imgupload and then the record with the
// returned address. The cases refuse the first, refuse the second, and accept both.
TEST_F(MyProfileTest, AnAvatarIsShownOnlyOnceUploadedAndTakenBack) {
    signInAs(2);
    auto screen = openProfile(2);
    const auto picture = Image::fromFile(testDataPath("exif-orientation/Landscape_1.jpg"));
    ASSERT_TRUE(picture);
    struct Case {
        FixtureReply upload;
        FixtureReply update;
        // The address expected in both the row and the record once the two requests are over.
        std::string shown;
        bool failureTold;
    };
    // The order matters because one screen serves the three cases. The first two expect the
    // original picture, so the case that really changes it has to be last.
    const Case cases[] = {
        // The host refuses: nothing changes, nothing is sent.
        {accountRefused("上传失败"), accountOk(), "http://pic/p.jpg", false},
        // The host takes it and the server refuses the record: back to the old picture, told.
        {accountOk({{"url", "http://pic/new.jpg"}, {"w", 200}, {"h", 200}, {"status", 0}}), accountRefused("不行"),
         "http://pic/p.jpg", true},
        {accountOk({{"url", "http://pic/new.jpg"}, {"w", 200}, {"h", 200}, {"status", 0}}), accountOk(),
         "http://pic/new.jpg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Toasts from the case before would otherwise count as this one's failure message.
        clearToasts();
        const std::size_t updates = server.requestsTo("/api/my/hospitalinfo/update").size();
        const std::size_t uploads = server.requestsTo("/api/imgupload").size();
        server.on("POST", "/api/imgupload", c.upload);
        server.on("POST", "/api/my/hospitalinfo/update", c.update);
        screen->uploadAvatar(picture);
        // The upload has to be seen at the server first; before it starts the engines are idle
        // too, and the next wait could end too early.
        ASSERT_TRUE(waitHeld([&] { return server.requestsTo("/api/imgupload").size() > uploads; }));
        // The upload's answer commits the record's update at once: once neither engine has a
        // request out and nothing is saving, both answers have been taken in.
        ASSERT_TRUE(waitHeld([&] { return apiIdle() && !screen->isSaving(); }));
        // Lets work already queued on the main loop finish before the row, the record and the
        // toasts are read.
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(valueOf(*screen, "头像"), c.shown);
        EXPECT_EQ(screen->personBean()->headurl, c.shown);
        auto all = toasts();
        EXPECT_EQ(std::find(all.begin(), all.end(), QVSMyProfileViewController::kSaveFailedText) != all.end(),
                  c.failureTold);
        // In the last two cases the update was sent and carries the new address, even where it was
        // refused and the old picture came back. When the upload itself is refused, the count of
        // updates must not have moved.
        if (c.shown == "http://pic/new.jpg" || c.failureTold)
            EXPECT_EQ(json::parse(server.requestsTo("/api/my/hospitalinfo/update").back().body).value("headUrl", ""),
                      "http://pic/new.jpg");
        else
            EXPECT_EQ(server.requestsTo("/api/my/hospitalinfo/update").size(), updates);
    }
}

}  // namespace
}  // namespace qvs::test
