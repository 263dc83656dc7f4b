// Personal pages of the three account kinds over an in-process sample server: the header before
// and after the server's record, the facts row, the latest diaries and posts with their
// "查看全部" strips, the hospital's doctors, the strip behind the back button once the header
// has scrolled under it, the held pull, a like joining the screen's batch, and the change of
// one's own avatar through the camera, the crop, the upload and the profile update.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "UI/account/QVSAvatarSource.h"
#include "UI/account/QVSMineDoctorsController.h"
#include "UI/account/QVSMineMainViewController.h"
#include "UI/account/QVSPersonInfoView.h"
#include "UI/account/QVSPersonPageViewController.h"
#include "UI/account/QVSUserInfoHeaderView.h"
#include "UI/basicUI/QVSTableViewCellHeader.h"
#include "UI/community/CommunityOpeners.h"
#include "UI/community/QVSDiscussCell.h"
#include "UI/community/QVSDisgussTabViewController.h"
#include "UI/composer/KrelImageCropViewController.h"
#include "UI/composer/QVSImagePickerController.h"
#include "UI/diary/QVSBottomButtonView.h"
#include "UI/diary/QVSLiveCell.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSLiveSerieViewController.h"
#include "UI/diary/QVSLiveViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/StringExtension.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/media/CameraPictureSource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "tests/app/CameraShotSupport.h"
#include "tests/app/SampleServerScreenTest.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestData.h"
#include "tools/sample-server/SampleDataGenerator.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SampleStatement.h"

namespace qvs::test {
namespace {

// Opens personal pages on a navigation stack over generated sample people and compares what the
// page shows with what SQL reads from the server's own database. A test usually picks a person by
// query, opens the page with only that id, waits until the record, the lists and all replies are
// in, and then scrolls, taps and goes back. The order matters: a list that arrives after a scroll
// moves the content, and a push must end before it is popped. Cells are looked up again after
// scrolling because the table owns them and may reuse them.
class PersonPageOverSampleServerTest : public SampleServerScreenTest {
protected:
    PersonPageOverSampleServerTest() : SampleServerScreenTest("personpage", 2) {}
    // The openers are installed after the base has set up, so links that ask for a person's page
    // get this screen. The last test calls two of them directly.
    void SetUp() override {
        SampleServerScreenTest::SetUp();
        QVSPersonPageViewController::installOpeners();
    }
    // First column of the first row, or 0 when nothing matches, which tests catch by requiring an
    // id above 0.
    long long firstId(const std::string& sql) {
        sample::SampleStatement query(server->database(), sql);
        return query.step() ? query.integer(0) : 0;
    }
    // Binds the id as ?1. The fallback of -1 can't be mistaken for a real count of zero.
    long long count(const std::string& sql, long long id) {
        sample::SampleStatement query(server->database(), sql);
        query.with(id);
        return query.step() ? query.integer(0) : -1;
    }
    std::string nickname(long long id) {
        sample::SampleStatement query(server->database(), "SELECT nickname FROM users WHERE userid = ?1");
        query.with(id);
        return query.step() ? query.text(0) : std::string();
    }
    // Opens the page of that kind with the person's id only, as an author link does.
    // The replies are delivered by the run loop: with `settle` false nothing has arrived yet.
    std::shared_ptr<QVSPersonPageViewController> openPage(long type, long long userid, bool settle = true) {
        // Only the id is filled in, so any name or count on the page has to come from the server.
        auto person = std::make_shared<QVSPersonInfoBean>();
        person->userid = static_cast<long>(userid);
        auto page = QVSPersonPageViewController::pageFor(type, person);
        nav->pushViewController(page, false);
        if (settle) host->settle();
        return page;
    }
    // Loaded: the record, both lists when the person has any, and every reply taken in. The lists
    // are asked for once the record is in, and each one reloads the table: one that came after a
    // scroll would pull an offset past the end of the shorter content back under the finger.
    bool waitLoaded(QVSPersonPageViewController& page, bool lives, bool posts) {
        return waitFor([&] {
            // The flags say which lists must have rows. With both false, an empty list is accepted
            // and apiIdle alone tells that the replies are in.
            return !page.personDataSource().empty() && (!lives || !page.liveDataSources().empty()) &&
                   (!posts || !page.discussDataSources().empty()) && apiIdle();
        });
    }
    template <class T>
    std::shared_ptr<T> top() {
        // Null when the top screen is of another class, so a test can assert on the result to
        // learn what was opened.
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    // Pushes from the page are animated: the clock lets them end before the next step.
    void back() {
        // The first advance ends the push that led here, the pop itself is not animated, and the
        // second advance lets the uncovered page come back before it is touched.
        host->advance(1);
        nav->popViewControllerAnimated(false);
        host->advance(1);
    }
    void scrollTo(QVSPersonPageViewController& page, double y) {
        // Settling lets the page react to the new offset, which may include correcting it: -150
        // ends up as -60 in the pull test.
        page.tableView()->setContentOffset({0, y});
        host->settle();
    }
    template <class Cell>
    Cell* firstCell(QVSPersonPageViewController& page, long section) {
        page.tableView()->scrollToRowAtIndexPath({section, 0}, TableViewScrollPosition::Top, false);
        // Clear of the strip over the top, which takes the touches that land under it.
        const Point offset = page.tableView()->contentOffset();
        // Moves the row 120 points down from the top edge but not beyond the start of the content:
        // an offset of 500 becomes 380, while 80 would give -40 and is held at 0, so the table
        // isn't left pulled.
        page.tableView()->setContentOffset({offset.x, std::max(0.0, offset.y - 120)});
        host->settle();
        // Null when the row has no cell on screen or its cell is of another class.
        return dynamic_cast<Cell*>(page.tableView()->cellForRowAtIndexPath({section, 0}));
    }

};

TEST_F(PersonPageOverSampleServerTest, AUsersPageShowsHerRecordDiariesAndPosts) {
    // The subqueries pick someone with at least one diary and one undeleted post, so waiting for
    // both lists below can succeed. Ordering by id makes the choice the same for the same data.
    const long long userid = firstId(
        "SELECT userid FROM users WHERE type = 1 AND userid IN (SELECT userid FROM series) AND userid IN "
        "(SELECT userid FROM articles WHERE kind = 1 AND deleted = 0) ORDER BY userid LIMIT 1");
    ASSERT_GT(userid, 0);
    ASSERT_GT(signInAndKeep(sample::SampleDataGenerator::samplePhone(0)), 0);
    // Opened without settling, so the run loop has delivered no reply and the empty state can be
    // checked.
    auto page = openPage(QVSPersonPageViewController::User, userid, false);
    auto header = page->headerView();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().height(), 317);
    // Until the server answers: an empty header, no facts row.
    EXPECT_EQ(header->usernameLabel()->text(), "");
    EXPECT_EQ(header->liveLabel()->text(), "变美记  0");
    // Asked of the page itself: the table takes its counts at its first layout.
    EXPECT_EQ(page->numberOfSectionsInTableView(*page->tableView()), 3);
    // The section is there from the start but has no row. It gets its single row once the record
    // arrives, as checked after loading.
    EXPECT_EQ(page->numberOfRowsInSection(*page->tableView(), 0), 0);

    ASSERT_TRUE(waitLoaded(*page, true, true));
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(header->usernameLabel()->text(), nickname(userid));
    EXPECT_EQ(header->liveLabel()->text(),
              "变美记  " + std::to_string(count("SELECT count(*) FROM series WHERE userid = ?1", userid)));
    // Deleted articles and other kinds are left out of the count, the same conditions under which
    // this user was chosen.
    EXPECT_EQ(header->discussLabel()->text(),
              "帖子  " + std::to_string(count("SELECT count(*) FROM articles WHERE kind = 1 AND deleted = 0 AND "
                                              "userid = ?1", userid)));
    EXPECT_FALSE(header->supermanTips()->text().empty());
    // The avatar arrives and is shown blurred behind the header.
    ASSERT_TRUE(waitFor([&] { return header->blurView() != nullptr; }));
    // Header background and avatar show the same image; the blur is a view of its own over it.
    EXPECT_EQ(header->backgroundView()->image(), header->userHeaderView()->image());

    auto* facts = firstCell<QVSPersonInfoView>(*page, 0);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->titleLabel()->text(), "个人资料");
    auto* diary = firstCell<QVSLiveCell>(*page, 1);
    ASSERT_TRUE(diary);
    ASSERT_TRUE(diary->cellHeader);
    EXPECT_FALSE(diary->cellHeader->isHidden());
    EXPECT_EQ(diary->cellHeader->titleLabel()->text(), "最新案例");
    // The strip belongs to the first row's cell, which firstCell has placed clear of the bar so
    // that the tap reaches the button.
    ASSERT_TRUE(driver->tap(*diary->cellHeader->checkAllButton()));
    host->settle();
    auto all = top<QVSLiveViewController>();
    ASSERT_TRUE(all) << "查看全部: her whole diary list";
    EXPECT_EQ(all->liveControllerType, QVSLiveViewController::UserDiaries);
    // The list must be limited to the page's person, not to the account that is signed in.
    EXPECT_EQ(all->userid, userid);
    back();

    auto* post = firstCell<QVSDiscussCell>(*page, 2);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->cellHeader->titleLabel()->text(), "最新帖子");
    ASSERT_TRUE(driver->tap(*post->cellHeader->checkAllButton()));
    host->settle();
    auto posts = top<QVSDisgussTabViewController>();
    ASSERT_TRUE(posts);
    EXPECT_EQ(posts->type, QVSDisgussTabViewController::UserPosts);
    EXPECT_EQ(posts->userid, userid);
    back();

    // A tap on a diary row opens its series, holding the row's diary (the row brought back into
    // view: opening the posts may have scrolled it away, by the sample's lengths).
    page->tableView()->scrollToRowAtIndexPath({1, 0}, TableViewScrollPosition::Top, false);
    host->settle();
    // Selection goes through the delegate, so it does not depend on which control inside the cell
    // a touch would hit.
    page->tableView()->delegate()->didSelectRowAtIndexPath(*page->tableView(), {1, 0});
    host->settle();
    auto serie = top<QVSLiveSerieViewController>();
    ASSERT_TRUE(serie);
    // any_cast needs exactly the stored type, here a shared_ptr to the diary bean; with another
    // type it would throw.
    auto live = std::any_cast<std::shared_ptr<QVSLiveBean>>(page->liveDataSources()[0]);
    EXPECT_EQ(serie->headerBean->gid, live->gid);
    back();

    // A like on a post row joins the screen's batch.
    post = firstCell<QVSDiscussCell>(*page, 2);
    ASSERT_TRUE(post);
    auto postBean = std::any_cast<std::shared_ptr<QVSDiscussBean>>(page->discussDataSources()[0]);
    // Read before the press, as the expected value depends on the state being left: a liked post
    // must be sent as 0, one not yet liked as 1.
    const bool liked = postBean->_isLike;
    post->QVSBottomButtonViewOnClickFromButtonType(0);
    // The batch is keyed by the post's id as text, so a post with id 57 is found under "57".
    const auto& batch = page->likeOperateDic();
    const auto sent = batch.find(std::to_string(*postBean->aid));
    ASSERT_NE(sent, batch.end());
    EXPECT_EQ(sent->second, liked ? 0 : 1);
}

TEST_F(PersonPageOverSampleServerTest, ADoctorsPageShowsHerFactsAndCases) {
    const long long userid = firstId("SELECT userid FROM users WHERE type = 3 ORDER BY userid LIMIT 1");
    ASSERT_GT(userid, 0);
    auto page = openPage(QVSPersonPageViewController::Doctor, userid);
    // Neither list is required, because the query doesn't promise that this doctor has diaries or
    // posts.
    ASSERT_TRUE(waitLoaded(*page, false, false));
    host->advance(2);
    auto header = page->headerView();
    EXPECT_EQ(header->supermanTips()->text(), "认证医生");
    EXPECT_EQ(header->usernameLabel()->text(), nickname(userid));
    // Only the start of the label is compared; the number after it is left open.
    EXPECT_EQ(header->liveLabel()->text().rfind("案例  ", 0), 0u);
    // A record without an introduction is compared as empty text.
    EXPECT_EQ(header->infoLabel()->text(), page->personInfoBean->personIntro.value_or(""));
    EXPECT_FALSE(header->blurView()) << "doctors keep their own background";
    EXPECT_EQ(page->tableView()->numberOfSections(), 3);
    auto* facts = firstCell<QVSPersonInfoView>(*page, 0);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->titleLabel()->text(), "医生资料");
    // Every project item takes two views in the grid, so three items give six.
    EXPECT_EQ(facts->gridViews(0).size(), 2 * page->personInfoBean->projectItems->size());
    EXPECT_FALSE(facts->expandBtn()->isHidden());
    // Expanding the introduction re-measures the row.
    const Rect factsRow = page->tableView()->rectForRowAtIndexPath({0, 0});
    // Puts the row's lower end 400 points below the top of the table: a row ending at 900 gives an
    // offset of 500. That brings the expand button into view.
    page->tableView()->setContentOffset({0, factsRow.maxY() - 400});
    host->settle();
    // Fetched directly, since firstCell would scroll back to the top of the row and could take the
    // button off the screen.
    facts = dynamic_cast<QVSPersonInfoView*>(page->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(facts);
    ASSERT_TRUE(driver->tap(*facts->expandBtn()));
    host->settle();
    // The expanded state is checked on the page's own personCell and again on the cell the table
    // shows, as the row's height and its content have to agree.
    EXPECT_TRUE(page->personCell()->isExpand());
    facts = firstCell<QVSPersonInfoView>(*page, 0);
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->isExpand());
    EXPECT_EQ(facts->expandBtn()->currentTitle(), "收起");
}

TEST_F(PersonPageOverSampleServerTest, AHospitalsDoctorsCounterOpensTheDoctorsOfItsRecord) {
    // Chooses a hospital that at least one doctor's profile names by hospitalId, so the list of
    // doctors can't be empty.
    const long long userid = firstId(
        "SELECT userid FROM users WHERE type = 2 AND userid IN (SELECT json_extract(profile, '$.hospitalId') FROM users "
        "WHERE type = 3) ORDER BY userid LIMIT 1");
    ASSERT_GT(userid, 0);
    auto page = openPage(QVSPersonPageViewController::Hospital, userid);
    ASSERT_TRUE(waitLoaded(*page, false, false));
    auto header = page->headerView();
    EXPECT_EQ(header->supermanTips()->text(), "认证医院");
    // This kind of page has no such label at all, so the pointer is null rather than the text
    // empty.
    EXPECT_FALSE(header->usernameLabel()) << "no name line";
    // Refers into the page's record and is used until the end of the test, so the page has to stay
    // alive and keep that record.
    const auto& doctors = page->personInfoBean->doctors;
    ASSERT_TRUE(doctors);
    ASSERT_FALSE(doctors->empty());
    EXPECT_EQ(header->doctorLabel()->text(), "医生  " + std::to_string(doctors->size()));
    // One section more than for users and doctors: the doctors come in at index 1, without rows,
    // as they are reached through the header's counter.
    EXPECT_EQ(page->tableView()->numberOfSections(), 4);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(1), 0) << "the doctors section has no rows";
    auto* facts = firstCell<QVSPersonInfoView>(*page, 0);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->titleLabel()->text(), "医院资料");

    // firstCell may have scrolled the table, and the header's counter has to be on screen to be
    // tapped.
    scrollTo(*page, 0);
    ASSERT_TRUE(driver->tap(*header->doctorLabel()));
    host->settle();
    auto list = top<QVSMineDoctorsController>();
    ASSERT_TRUE(list);
    // Asserted before the first elements are compared, so neither list is indexed when the sizes
    // differ.
    ASSERT_EQ(list->doctors().size(), doctors->size());
    EXPECT_EQ(list->doctors()[0]->doctorId, (*doctors)[0]->doctorId);
    // "访问个人主页" of a doctor row opens that doctor's page.
    list->tableView()->delegate()->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
    host->settle();
    ASSERT_TRUE(list->rowSheet());
    // The entry for the personal page is the sheet's destructive button. Its index is passed
    // straight to the callback, so the sheet itself isn't tapped.
    list->actionSheetClickedButtonAtIndex(*list->rowSheet(), list->rowSheet()->destructiveButtonIndex());
    host->settle();
    auto doctorPage = top<QVSPersonPageViewController>();
    ASSERT_TRUE(doctorPage);
    // The hospital's page is of the same class, so the cast alone does not tell a doctor's page
    // from it.
    EXPECT_EQ(doctorPage->userType(), QVSPersonPageViewController::Doctor);
    // A doctor's id in the hospital's record doubles as the user id of the doctor's own page.
    EXPECT_EQ(doctorPage->personInfoBean->userid, (*doctors)[0]->doctorId);
    ASSERT_TRUE(waitLoaded(*doctorPage, false, false));
    EXPECT_EQ(doctorPage->headerView()->usernameLabel()->text(), (*doctors)[0]->doctorName.value_or(""));
}

TEST_F(PersonPageOverSampleServerTest, TheBarShowsTheHeadersStripOnceItIsUnderItAndPullsStopAt60) {
    // Requires a diary but no post, which matches the flags given to waitLoaded below.
    const long long userid = firstId(
        "SELECT userid FROM users WHERE type = 1 AND userid IN (SELECT userid FROM series) ORDER BY userid LIMIT 1");
    auto page = openPage(QVSPersonPageViewController::User, userid);
    ASSERT_TRUE(waitLoaded(*page, true, false));
    EXPECT_EQ(page->topView()->frame().height(), page->navigationBarHeight());
    EXPECT_EQ(page->backButton()->frame(), (Rect{9, 27, 30, 30}));
    EXPECT_FALSE(page->topView()->image());
    // The header's lower edge lies at 317 minus the offset. With a bar 64 points high the limit
    // would be 253: at 252 the edge is still one point below the bar and no strip is shown, at 253
    // they meet and it appears.
    scrollTo(*page, 317 - page->navigationBarHeight() - 1);
    EXPECT_FALSE(page->topView()->image());
    scrollTo(*page, 317 - page->navigationBarHeight());
    // Kept so that the next scroll can show it is the same image and not one made anew.
    auto strip = page->topView()->image();
    ASSERT_TRUE(strip);
    scrollTo(*page, 300);
    EXPECT_EQ(page->topView()->image(), strip) << "made once while the header stays under the bar";
    // Scrolled back to the top, the header is clear of the bar again and the strip has to be
    // dropped.
    scrollTo(*page, 0);
    EXPECT_FALSE(page->topView()->image());
    // A pull beyond 60 points is held there, so 150 points of pull leave an offset of -60.
    scrollTo(*page, -150);
    EXPECT_EQ(page->tableView()->contentOffset().y, -60);
    // The back button pops the page.
    ASSERT_TRUE(driver->tap(*page->backButton()));
    host->advance(1);
    EXPECT_NE(nav->topViewController(), page);
}

TEST_F(PersonPageOverSampleServerTest, OnesOwnAvatarChangesThroughTheCameraCropUploadAndUpdate) {
    const long userid = signInAndKeep(sample::SampleDataGenerator::samplePhone(1));
    ASSERT_GT(userid, 0);
    // Somebody else's avatar offers nothing.
    const long long other = firstId("SELECT userid FROM users WHERE type = 1 ORDER BY userid DESC LIMIT 1");
    // Stops the test if the user with the highest id is the one signed in, because the page opened
    // next must be somebody else's.
    ASSERT_NE(other, userid);
    auto theirs = openPage(QVSPersonPageViewController::User, other);
    ASSERT_TRUE(waitLoaded(*theirs, false, false));
    ASSERT_TRUE(driver->tap(*theirs->headerView()->userHeaderView()));
    host->settle();
    // The tap on another person's avatar is accepted but must not bring up a sheet.
    EXPECT_TRUE(AlertPanel::visiblePanels().empty());
    back();

    // The mine tab's user row opens one's own page.
    auto mine = std::make_shared<QVSMineMainViewController>();
    // Builds the screen the way the mine tab does, without showing the tab. The result has a
    // general type, hence the cast.
    auto own = std::dynamic_pointer_cast<QVSPersonPageViewController>(
        mine->makeScreen(QVSMineMainViewController::Target::PersonPage));
    ASSERT_TRUE(own);
    // The page knows its person before anything is loaded, since the id comes from the signed-in
    // account.
    EXPECT_EQ(own->personInfoBean->userid, userid);
    nav->pushViewController(own, false);
    host->settle();
    ASSERT_TRUE(waitLoaded(*own, false, false));
    // Read after loading, so a later difference comes from the new avatar and not from the
    // record's first arrival.
    const std::string before = own->personInfoBean->headurl.value_or("");

    ASSERT_TRUE(driver->tap(*own->headerView()->userHeaderView()));
    host->settle();
    auto sheet = own->avatarSource()->actionSheet();
    ASSERT_TRUE(sheet);
    // The choices start at firstOtherButtonIndex: the camera comes first and the album one after
    // it.
    Button* shoot = sheet->buttonAtIndex(sheet->firstOtherButtonIndex());
    ASSERT_TRUE(shoot);
    EXPECT_EQ(shoot->currentTitle(), "拍照");
    EXPECT_EQ(sheet->buttonAtIndex(sheet->firstOtherButtonIndex() + 1)->currentTitle(), "相册");
    ASSERT_TRUE(driver->tap(*shoot));
    host->advance(1);
    // Takes the shot with the camera presented on this stack and returns the crop screen that
    // follows, or a null that the next line catches.
    auto crop = shootIntoCrop(*nav);
    ASSERT_TRUE(crop);
    ASSERT_TRUE(driver->tap(*crop->chooseButton()));
    // A changed address alone is not enough: the profile update has to be over as well before the
    // stored user and the server are checked.
    ASSERT_TRUE(waitFor([&] { return own->personInfoBean->headurl != before && !own->isUpdating(); }));
    host->advance(1);  // the camera's dismissal ends
    const std::string after = own->personInfoBean->headurl.value_or("");
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
    ASSERT_TRUE(user);
    // The account kept on the device must carry the new address too, not only the page's own
    // record.
    EXPECT_EQ(user->headUrl, after) << "the stored user follows";
    // The server keeps it: the page opened again shows it.
    back();
    // A new page starts from the id alone, so the address it shows can only have come from the
    // server.
    auto again = openPage(QVSPersonPageViewController::User, userid);
    ASSERT_TRUE(waitLoaded(*again, false, false));
    EXPECT_EQ(again->personInfoBean->headurl, after);
}

// Checks what the openers build, without pushing a page or waiting for the server, so made-up ids
// such as 42 and 7 will do.
TEST_F(PersonPageOverSampleServerTest, AuthorsOpenPagesOfTheirOwnKind) {
    QVSUserInfoBean author;
    author.userid = 42;
    author.type = 3;
    author.nickname = "王医生";
    // This opener takes an author and makes the person's record from it: type 3 becomes the page's
    // kind and the nickname its name.
    auto page = std::dynamic_pointer_cast<QVSPersonPageViewController>(CommunityOpeners::screens().personPage(author));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->userType(), 3);
    EXPECT_EQ(page->personInfoBean->name, "王医生");
    auto person = std::make_shared<QVSPersonInfoBean>();
    person->userid = 7;
    page = std::dynamic_pointer_cast<QVSPersonPageViewController>(
        QVSLiveDetailViewController::openers().personPage(2, person));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->userType(), 2);
    // Compares pointers: this opener takes a ready record, and the page must hold that very object
    // instead of a copy.
    EXPECT_EQ(page->personInfoBean, person);
}

}  // namespace
}  // namespace qvs::test
