// A hospital's doctors on the headless host: the rows and their heights, the "擅长" item links
// tapped through the label, the row sheet, and the profile editor's row that opens the list.

#include <gtest/gtest.h>

#include "UI/account/QVSMineDoctorsCell.h"
#include "UI/account/QVSMineDoctorsController.h"
#include "UI/account/QVSMyProfileViewController.h"
#include "UI/account/QVSPersonPageDoctorView.h"
#include "UI/basicUI/VexRichLabel.h"
#include "UI/diary/QVSLiveViewController.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSItemBean.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/TextFrame.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/ActionSheet.h"
#include "platform/ui/view/Layer.h"
#include "tests/UI/account/AccountScreenFixture.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// Builds a doctor record from plain C++ values. The item pairs are appended in the order given,
// and that order is the one in which the row later shows the names as links.
std::shared_ptr<QVSDoctorBean> doctorOf(long id, const std::string& name, const std::string& title,
                                        const std::vector<std::pair<long, std::string>>& items) {
    auto doctor = std::make_shared<QVSDoctorBean>();
    doctor->doctorId = id;
    doctor->doctorName = name;
    doctor->_title = title;
    doctor->_headurl = "http://pic/doctor" + std::to_string(id) + ".jpg";
    for (const auto& [itemId, itemName] : items) {
        auto item = std::make_shared<QVSItemBean>();
        item->itemId = itemId;
        item->itemName = itemName;
        doctor->_projects.push_back(item);
    }
    return doctor;
}

// Each test hands its doctors to a new screen, opens it on the headless host and reads the result
// back through the table's cells. The base fixture supplies the server, the host and the tap
// driver, so its SetUp has to run before the lines here that use them.
class MineDoctorsTest : public AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        // The path carries the id of the first item in threeDoctors, the one whose link a test
        // below taps. The reply is registered up front as an empty list, so that test has no
        // diaries to describe.
        server.on("GET", "/api/beautify/listitem/293401/1", accountOk(json::array()));
        // The opener belongs to the class, not to one screen, so a value set by one test would
        // still be there in the next. Clearing it here gives each test the same start, and the
        // test without a personal page depends on it.
        QVSMineDoctorsController::setPersonPageOpener(nullptr);
    }
    void TearDown() override {
        // One test installs a lambda that refers to its own local vector. It must not stay
        // installed once that test is over, so it is dropped before the base fixture shuts down.
        QVSMineDoctorsController::setPersonPageOpener(nullptr);
        AccountScreenTest::TearDown();
    }
    // The doctors are set before the screen opens, and one render follows, so that cells, frames
    // and text frames exist when a test asks for them. The screen is returned for direct calls to
    // its table methods.
    std::shared_ptr<QVSMineDoctorsController> openDoctors(QVSMineDoctorsController::Doctors doctors) {
        auto screen = std::make_shared<QVSMineDoctorsController>();
        screen->setDoctors(std::move(doctors));
        open(screen);
        host->render();
        return screen;
    }
    // Gives null when the row has no cell or the cell is of another class, so callers assert the
    // result before using it.
    QVSMineDoctorsCell* cellAt(QVSMineDoctorsController& screen, long row) {
        return dynamic_cast<QVSMineDoctorsCell*>(screen.tableView()->cellForRowAtIndexPath({0, row}));
    }
    // The avatar lies outside the links: a tap there selects the row.
    void tapAvatar(QVSMineDoctorsCell& cell) {
        const auto& avatar = *cell.doctorView()->headImageView();
        // The middle of the avatar is taken in its own coordinates and converted with a null
        // target view, which gives the window point that the driver taps.
        driver->tap(avatar.convertPointToView({avatar.bounds().width() / 2, avatar.bounds().height() / 2}, nullptr));
    }
    // The window point of a unit of the label's plain text, mid-height of its line.
    static Point pointInLabel(const VexRichLabel& label, std::size_t index) {
        // The text frame is dereferenced without a check, so a caller first asserts that the label
        // has one.
        const auto& frame = *label.textFrame();
        for (std::size_t i = 0; i < frame.lines().size(); ++i) {
            const auto& line = *frame.lines()[i];
            // Lines are searched from the first one on, and those whose range does not hold the
            // index are passed over. This finds the right line for wrapped text too.
            if (!line.stringRange().contains(index)) continue;
            // The average of the offsets before and after the unit is its horizontal middle.
            // Offsets of 16 and 32, for example, give 24. A point on the edge between two units
            // could fall to the neighbouring link.
            const double x = (line.offsetForStringIndex(index) + line.offsetForStringIndex(index + 1)) / 2;
            const Point o = frame.lineOrigins()[i];
            // The line's origin lies on its baseline, so half the ascent is subtracted to move up
            // into the middle of the characters.
            return label.convertPointToView({o.x + x, o.y - line.ascent() / 2}, nullptr);
        }
        // No line holds the index. The point lies outside the window's top left corner, so a wrong
        // index does not hit some other link by chance.
        return {-1, -1};
    }

    // The three records cover the shapes a row can take: two items with a title, no items with an
    // empty title, and ten items that wrap. The ids 31 to 33 differ from the row numbers, so a
    // test can tell which of the two was passed on.
    const QVSMineDoctorsController::Doctors threeDoctors = {
        doctorOf(31, "王医生", "主任医师", {{293401, "双眼皮"}, {400212, "隆鼻"}}),
        doctorOf(32, "李医生", "", {}),
        doctorOf(33, "陈医生", "副主任",
                 {{1, "眼部"}, {2, "鼻部"}, {3, "胸部"}, {4, "面部轮廓"}, {5, "皮肤美容"}, {6, "吸脂塑形"},
                  {7, "口唇"}, {8, "耳部"}, {9, "毛发"}, {10, "私密"}}),
    };
};

TEST_F(MineDoctorsTest, RowsShowEachDoctorWithTheirHeightsAndLines) {
    auto screen = openDoctors(threeDoctors);
    auto& table = *screen->tableView();
    EXPECT_EQ(screen->naviTitle, std::string("入驻医生"));
    // Three doctors and the list's closing row.
    EXPECT_EQ(screen->numberOfRowsInSection(table, 0), 4);
    EXPECT_EQ(screen->heightForHeaderInSection(table, 0), 10);

    auto* first = cellAt(*screen, 0);
    ASSERT_TRUE(first);
    const auto& view = *first->doctorView();
    EXPECT_EQ(view.nameLabel()->text(), "王医生");
    EXPECT_EQ(view.titleLabel()->text(), "主任医师");
    EXPECT_EQ(view.goodAtLabel()->text(), "擅长");
    // Each name is followed by a comma, the last one included, so two items end in a comma as
    // well.
    EXPECT_EQ(view.itemsLabel()->componentsAndPlainText()->plainTextData, "双眼皮,隆鼻,");
    // A corner radius of half the side turns the square picture into a circle.
    EXPECT_EQ(view.headImageView()->layer().cornerRadius(), QVSPersonPageDoctorView::kAvatarSize / 2);
    EXPECT_FALSE(view.underLine());  // the cell draws its own
    // The top line belongs to the first row alone. The next row, checked below, hides its own.
    EXPECT_FALSE(first->topLine()->isHidden());
    EXPECT_EQ(first->underLine()->frame().x(), QVSMineDoctorsCell::kUnderLineInset);

    // A doctor without items: as high as the empty link label's bottom plus 18 points.
    auto* bare = cellAt(*screen, 1);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->topLine()->isHidden());
    EXPECT_EQ(bare->doctorView()->itemsLabel()->componentsAndPlainText()->plainTextData, "");
    // The height is optional. A missing one becomes 0 here and then fails the comparison with the
    // label's bottom.
    const double bareHeight = screen->heightForRowAtIndexPath(table, {0, 1}).value_or(0);
    EXPECT_DOUBLE_EQ(bareHeight, bare->doctorView()->itemsLabel()->frame().maxY() + QVSPersonPageDoctorView::kBottomSpace);
    // The height reported for the row and the height of the cell on screen have to agree,
    // otherwise the content would be cut or leave a gap.
    EXPECT_DOUBLE_EQ(bare->frame().height(), bareHeight);

    // Ten items wrap: the row grows; the last row's line spans the width.
    const double longHeight = screen->heightForRowAtIndexPath(table, {0, 2}).value_or(0);
    EXPECT_GT(longHeight, screen->heightForRowAtIndexPath(table, {0, 0}).value_or(0));
    EXPECT_GT(longHeight, bareHeight);
    auto* last = cellAt(*screen, 2);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->underLine()->frame().x(), 0);
    // The line is placed in the cell's coordinates, so a bottom edge equal to the row height means
    // it touches the end of the row.
    EXPECT_DOUBLE_EQ(last->underLine()->frame().maxY(), longHeight);
}

// Every item of every row is laid out: long lists wrap onto further lines inside the row, none
// is cut at the label's edge or bottom.
TEST_F(MineDoctorsTest, EveryItemLinkShowsWrappedWithinItsRow) {
    auto screen = openDoctors(threeDoctors);
    auto& table = *screen->tableView();
    // The least number of text lines for each row. Ten items need at least three. The 0 of the
    // middle row is not compared, as its empty text ends that pass early.
    const std::size_t lines[] = {1, 0, 3};
    for (long row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // The row is brought to the top and drawn before its cell is read, because the long row
        // may otherwise lie below the visible part of the table.
        table.scrollToRowAtIndexPath({0, row}, TableViewScrollPosition::Top, false);
        host->render();
        auto* cell = cellAt(*screen, row);
        ASSERT_TRUE(cell);
        const auto& label = *cell->doctorView()->itemsLabel();
        const std::string& text = label.componentsAndPlainText()->plainTextData;
        // The doctor without items has no text to lay out, so this pass ends before a text frame
        // is demanded.
        if (text.empty()) continue;
        ASSERT_TRUE(label.textFrame());
        const auto& frame = *label.textFrame();
        EXPECT_GE(frame.lines().size(), lines[row]);
        // The frame counts UTF-16 units while the string holds UTF-8 bytes, so the length is
        // converted first. "双眼皮,隆鼻," is 17 bytes but 7 units.
        EXPECT_EQ(frame.visibleStringRange().length, utf16::length(text)) << "every item is laid out";
        EXPECT_EQ(label.totalLines(), static_cast<int>(frame.lines().size()));
        // Half a point is allowed for rounding between the measured text and the label's frame.
        EXPECT_LE(frame.usedSize().height, label.frame().height() + 0.5);
        EXPECT_LE(frame.usedSize().width, label.frame().width() + 0.5);
        // The links keep at least 32 points free at the right side of the row.
        EXPECT_LE(label.frame().maxX(), cell->frame().width() - 32);
        EXPECT_LE(label.frame().maxY(), cell->frame().height());
    }
}

TEST_F(MineDoctorsTest, AHospitalWithoutDoctorsShowsAnEmptyListWithoutAClosingRow) {
    auto screen = openDoctors({});
    // The closing row depends on there being a doctor: three doctors give 4 rows, two give 3, and
    // none gives 0 instead of 1.
    EXPECT_EQ(screen->numberOfRowsInSection(*screen->tableView(), 0), 0);
}

TEST_F(MineDoctorsTest, LinksAreReadAsItemIdAndName) {
    // A link arrives with its single quotes and holds an id, a comma and a percent-encoded name.
    // Because the quotes enclose the link, an apostrophe in a name travels as %27 and is decoded.
    // A missing comma, an id that is no number, another scheme or an empty link all give id 0 and
    // an empty name.
    const std::pair<std::string, std::pair<long long, std::string>> cases[] = {
        {"'itembean:293401,双眼皮'", {293401, "双眼皮"}},
        {"'itembean:5,O%27Neil'", {5, "O'Neil"}},
        {"'itembean:7'", {0, ""}},
        {"'itembean:x,眼部'", {0, ""}},
        {"'http://a.cn'", {0, ""}},
        {"''", {0, ""}},
        {"", {0, ""}},
    };
    for (const auto& [link, item] : cases) EXPECT_EQ(QVSPersonPageDoctorView::itemOfLink(link), item) << link;
}

TEST_F(MineDoctorsTest, AnItemLinkOpensTheDiariesOfThatItem) {
    auto screen = openDoctors(threeDoctors);
    auto* cell = cellAt(*screen, 0);
    ASSERT_TRUE(cell);
    const auto& label = *cell->doctorView()->itemsLabel();
    ASSERT_TRUE(label.textFrame());
    // Unit 1 is the second of the three characters, so the point keeps clear of both ends of the
    // first link.
    driver->tap(pointInLabel(label, 1));  // inside "双眼皮"
    // The time is moved on so that the push is over before the top screen is read.
    host->advance(1);
    auto diaries = std::dynamic_pointer_cast<QVSLiveViewController>(nav->topViewController());
    ASSERT_TRUE(diaries);
    EXPECT_EQ(diaries->liveControllerType, QVSLiveViewController::ItemDiaries);
    EXPECT_EQ(diaries->itemid, 293401);
    // The tap on a link must not also select the row, which would bring up the row's sheet.
    EXPECT_TRUE(AlertPanel::visiblePanels().empty());
}

TEST_F(MineDoctorsTest, TappingARowOffersTheDoctorsOwnPageOnly) {
    std::vector<long> opened;
    // The local variable named screen is declared further down, so the call inside this lambda
    // still means the fixture's helper that makes a named screen. The vector is captured by
    // reference and records which doctors were asked for.
    QVSMineDoctorsController::setPersonPageOpener([&](const std::shared_ptr<QVSDoctorBean>& doctor) {
        opened.push_back(doctor->doctorId.value_or(0));
        return screen("page of " + doctor->doctorName.value_or(""));
    });
    auto screen = openDoctors(threeDoctors);
    auto* cell = cellAt(*screen, 1);
    ASSERT_TRUE(cell);
    // The avatar is outside the links.
    tapAvatar(*cell);
    host->advance(1);
    auto panels = AlertPanel::visiblePanels();
    ASSERT_EQ(panels.size(), 1u);
    auto sheet = screen->rowSheet();
    // The one visible panel has to be the very sheet the controller holds, not merely one that
    // looks like it.
    ASSERT_EQ(panels.back(), sheet);
    EXPECT_EQ(sheet->title(), "");
    // "访问个人主页" and "取消"; no entry to remove a doctor, for which no request exists.
    ASSERT_EQ(sheet->numberOfButtons(), 2);
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()), "访问个人主页");
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");
    EXPECT_EQ(nav->topViewController(), screen);

    // Cancel changes nothing.
    ASSERT_TRUE(sheet->tapButtonAtIndex(sheet->cancelButtonIndex()));
    host->advance(1);
    // The opener runs on the visit button, not when the sheet appears, so after a cancel nothing
    // has been recorded.
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(nav->topViewController(), screen);

    // The page opens with the tapped doctor's record.
    tapAvatar(*cellAt(*screen, 2));
    host->advance(1);
    // The sheet is fetched again after the second tap, since the one held so far was already
    // cancelled.
    sheet = screen->rowSheet();
    ASSERT_TRUE(sheet->tapButtonAtIndex(sheet->destructiveButtonIndex()));
    host->advance(1);
    // A single entry with the id 33 shows two things: the third row led to the third doctor, and
    // the cancelled sheet for doctor 32 added nothing.
    EXPECT_EQ(opened, std::vector<long>{33});
    EXPECT_EQ(LoggingScreen::nameOf(nav->topViewController()), "page of 陈医生");
}

TEST_F(MineDoctorsTest, WithoutAPersonalPageTheVisitOpensNothing) {
    auto screen = openDoctors(threeDoctors);
    tapAvatar(*cellAt(*screen, 0));
    host->advance(1);
    auto sheet = screen->rowSheet();
    ASSERT_TRUE(sheet);
    // SetUp left the opener null. The button can still be tapped, the sheet goes away and the list
    // stays on top.
    ASSERT_TRUE(sheet->tapButtonAtIndex(sheet->destructiveButtonIndex()));
    host->advance(1);
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_TRUE(AlertPanel::visiblePanels().empty());
}

TEST_F(MineDoctorsTest, TheHospitalProfileRowOpensTheDoctorsOfTheRecord) {
    json user = accountCompleteUser();
    // The stored user, the editor's type and the server's record below all have to describe a
    // hospital, since the tapped row belongs to that kind of profile.
    user["type"] = 2;
    ASSERT_TRUE(QVSUserDataCenter::shareInstance().storeUserInfo(std::make_shared<QVSUserInfoBean>(&user)));
    // The items are read from the key "palce", spelled just so. One doctor has an item and the
    // other an empty array, so both forms pass through parsing.
    const json doctors = json::array(
        {{{"doctorId", 41}, {"doctorName", "赵医生"}, {"headUrl", "http://pic/z.jpg"}, {"position", "主任"},
          {"palce", json::array({{{"itemId", 2}, {"itemName", "鼻部"}}})}},
         {{"doctorId", 42}, {"doctorName", "钱医生"}, {"position", "医师"}, {"palce", json::array()}}});
    server.on("GET", "/api/home/501",
              accountOk({{"userid", 501},
                         {"type", 2},
                         {"hospital", {{"hospitalName", "华美医院"}, {"doctorNum", 2}, {"doctors", doctors}}}}));
    auto editor = std::make_shared<QVSMyProfileViewController>();
    editor->setType(QVSMyProfileViewController::Hospital);
    open(editor);
    // The doctors come with the profile reply, so the row is of use only once the record has been
    // received and parsed.
    ASSERT_TRUE(waitFor([&] { return editor->personBean() != nullptr; }));
    host->settle();
    auto& table = *editor->profileTableView();
    // The row is scrolled into view first, so that the table has a cell for it and the tap lands
    // inside the window.
    table.scrollToRowAtIndexPath({2, 0}, TableViewScrollPosition::Middle, false);
    host->settle();
    auto* row = table.cellForRowAtIndexPath({2, 0});
    ASSERT_TRUE(row);
    // Counted after the profile has loaded, so that any later difference can come only from
    // opening the list.
    const std::size_t requests = server.requests().size();
    ASSERT_TRUE(driver->tap(*row));
    host->advance(1);
    auto list = std::dynamic_pointer_cast<QVSMineDoctorsController>(nav->topViewController());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->doctors().size(), 2u);
    EXPECT_EQ(list->doctors()[0]->doctorName, "赵医生");
    EXPECT_EQ(list->numberOfRowsInSection(*list->tableView(), 0), 3);
    host->render();
    auto* first = cellAt(*list, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->doctorView()->itemsLabel()->componentsAndPlainText()->plainTextData, "鼻部,");
    // The list asks the server for nothing.
    EXPECT_EQ(server.requests().size(), requests);
    // Back to the editor.
    list->goback();
    host->advance(1);
    // Going back reveals the same editor object, not a new one.
    EXPECT_EQ(nav->topViewController(), editor);
}

}  // namespace
}  // namespace qvs::test
