// The personal page's header on the headless host: the parts each account kind has, the badge
// kinds, the level icons with "Lv." beside or under them, the counters and their taps, the avatar
// tap, the blurred avatar behind a user's header, and the strip drawn for the page's bar.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/account/QVSUserInfoHeaderView.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/VexRichLabel.h"
#include "basicframework/ColorExtension.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"
#include "tests/UI/account/AccountScreenFixture.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// Records what the header tells its delegate: the counter indexes in the order they arrive, how
// often the avatar was tapped, and the picture handed over with the latest tap.
struct HeaderCalls : QVSUserInfoHeaderViewDelegate {
    std::vector<long> labels;
    int avatarTaps = 0;
    ImagePtr avatar;
    void QVSUserInfoHeaderViewUserHeaderClick(const ImagePtr& image) override { ++avatarTaps, avatar = image; }
    void QVSUserInfoHeaderViewLabelClick(long index) override { labels.push_back(index); }
};

// The tests share one recorder per fixture, so a test that opens several headers in a loop has to
// reset the recorded calls itself between cases.
class UserInfoHeaderViewTest : public AccountScreenTest {
protected:
    // Builds a header of the given kind at 320 by 317, puts it in the root view and settles the
    // host, so frames can be read as soon as it returns. Loops take the header out again before
    // adding the next one, which keeps old headers from piling up in the root view.
    std::shared_ptr<QVSUserInfoHeaderView> header(long type) {
        auto view = std::make_shared<QVSUserInfoHeaderView>(Rect{0, 0, 320, 317}, type, &calls);
        root->view()->addSubview(view);
        host->settle();
        return view;
    }
    // Builds a filled dictionary for a user's header. With no level the level key is left out
    // altogether rather than set to null, which is how the tests reach the case of no level icons.
    static json userDic(long badge, std::optional<json> level) {
        json dic = {{QVSUserInfoHeaderUsername, "小美"}, {QVSUserInfoHeaderSex, 1},  {QVSUserInfoHeaderIsSuperman, badge},
                    {QVSUserInfoHeaderLevel, 4},          {QVSUserInfoHeaderGold, 120}, {QVSUserInfoHeaderLive, 3},
                    {QVSUserInfoHeaderDiscuss, 12}};
        if (level) dic[QVSUserInfoHeaderLevelDic] = *level;
        return dic;
    }
    // Answers GET requests whose path starts with "/avatar" with the same 40 by 40 JPEG.
    // "/avatar/1.jpg" and "/avatar/2.jpg" are thus different addresses with equal picture bytes.
    void serveAvatar() {
        FixtureReply reply;
        reply.body = *ImageCodec::encodeJPEG(*Image::make(Bitmap::create(40, 40, PixelFormat::RGB)), 0.8);
        reply.contentType = "image/jpeg";
        server.onPrefix("GET", "/avatar", reply);
    }
    HeaderCalls calls;
};

// Checks the freshly built header before its first fill, so the badge texts and colours in the
// table are the starting values of the three kinds.
TEST_F(UserInfoHeaderViewTest, EachKindHasItsBackgroundBadgeAndParts) {
    struct Case {
        long type;
        const char* background;
        const char* badge;
        const char* color;
        bool name, intro, level, doctors;
    } cases[] = {
        {1, "profile_use.png", "Quvessa达人", "#ff9b8e", true, false, true, false},
        {2, "hospital_profile_backgourd.png", "认证医院", "#84c355", false, true, false, true},
        {3, "doctor_profile_backgourd.png", "认证医生", "#76b3f6", true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto view = header(c.type);
        EXPECT_EQ(view->backgroundView()->image(), Image::named(c.background));
        // The background begins 60 above the header and is 317 + 60 = 377 high, so its lower edge
        // still meets the header's bottom at 317.
        EXPECT_EQ(view->backgroundView()->frame(), (Rect{0, -60, 320, 377}));
        // Centred across the width: (320 - 89) / 2 = 115.5. The avatar ends at 84 + 89 = 173, so
        // the badge at 169 overlaps its lowest 4 points.
        EXPECT_EQ(view->userHeaderView()->frame(), (Rect{115.5, 84, 89, 89}));
        EXPECT_EQ(view->supermanTips()->frame(), (Rect{115, 169, 90, 18}));
        EXPECT_EQ(view->supermanTips()->text(), c.badge);
        EXPECT_EQ(view->supermanTips()->backgroundColor(), ColorExtension::colorWithHexString(c.color));
        // A part that a kind does not have is a null pointer, not a hidden view, so code that
        // handles several kinds must test for it before use.
        EXPECT_EQ(view->usernameLabel() != nullptr, c.name);
        EXPECT_EQ(view->infoLabel() != nullptr, c.intro);
        EXPECT_EQ(view->levelString() != nullptr, c.level);
        EXPECT_EQ(view->doctorLabel() != nullptr, c.doctors);
        EXPECT_EQ(view->line2() != nullptr, c.doctors);
        // Hospitals and doctors ignore the badge kind.
        view->refreshData({{QVSUserInfoHeaderIsSuperman, 0}});
        // Kind 0 hides the badge on a user's header, while the same fill leaves it showing for
        // types 2 and 3.
        EXPECT_EQ(view->supermanTips()->isHidden(), c.type == 1);
        view->removeFromSuperview();
    }
    auto doctor = header(3);
    // The doctor's intro hangs 5 below the name label and moves with it. A hospital has no name
    // label, so its intro stands at a fixed 199.
    EXPECT_EQ(doctor->infoLabel()->frame(), (Rect{0, doctor->usernameLabel()->frame().maxY() + 5, 320, 11}));
    auto hospital = header(2);
    EXPECT_EQ(hospital->infoLabel()->frame(), (Rect{0, 199, 320, 11}));
}

// Opens a new header for each kind, so no text, colour or icon from the case before can make a
// check pass. Kind 7 stands for a value outside 0 to 3: the badge shows with the text and colour a
// user's header starts with, and without an icon.
TEST_F(UserInfoHeaderViewTest, AUsersBadgeFollowsItsKind) {
    struct Case {
        long kind;
        bool hidden;
        const char* text;
        const char* color;
        const char* icon;
    } cases[] = {
        {0, true, nullptr, nullptr, nullptr},
        {1, false, "     Quvessa达人", "#ff9728", "crown_icon.png"},
        {2, false, "     Quvessa官方", "#fb7c6b", "Quvessa_icon24.png"},
        {3, false, "     Quvessa专家", "#8ba8f3", "specialist_icon24.png"},
        {7, false, "Quvessa达人", "#ff9b8e", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto view = header(1);
        view->refreshData(userDic(c.kind, std::nullopt));
        EXPECT_EQ(view->supermanTips()->isHidden(), c.hidden);
        // Kind 0 has null text and colour in the table; the guard keeps those null pointers out of
        // the comparisons.
        if (c.text) {
            EXPECT_EQ(view->supermanTips()->text(), c.text);
            EXPECT_EQ(view->supermanTips()->backgroundColor(), ColorExtension::colorWithHexString(c.color));
        }
        // The icon is hidden for kinds 0 and 7. Where it shows, the text starts with five spaces,
        // which leave room for the icon lying between x 12 and 24 of the badge.
        EXPECT_EQ(view->renzhenView()->isHidden(), c.icon == nullptr);
        if (c.icon) {
            EXPECT_EQ(view->renzhenView()->image(), Image::named(c.icon));
        }
        EXPECT_EQ(view->renzhenView()->frame(), (Rect{12, 3, 12, 12}));
        view->removeFromSuperview();
    }
}

// The icon row stays 114 wide in these cases while its start moves left as icons are added: 57
// with none, 35 with three, 20 with five. Three icons still leave the level text beside them, and
// five push it below.
TEST_F(UserInfoHeaderViewTest, TheLevelTextSitsBesideFewIconsAndUnderMany) {
    struct Case {
        std::optional<json> level;
        double iconsX;
        std::size_t icons;
        bool centred;
        double lvX;
    } cases[] = {
        {json{{"shapeNum", 3}, {"shape", "x"}}, 35, 3, false, 86},
        {json{{"shapeNum", 5}, {"shape", "z"}}, 20, 5, true, 0},
        {std::nullopt, 57, 0, false, 63},
    };
    for (const auto& c : cases) {
        auto view = header(1);
        view->refreshData(userDic(1, c.level));
        const Rect icons = view->levelString()->frame();
        EXPECT_EQ(icons.x(), c.iconsX);
        EXPECT_EQ(icons.width(), 114);
        const auto& components = view->levelString()->componentsAndPlainText();
        // The next line dereferences the components, so a missing value has to end the test here.
        ASSERT_TRUE(components);
        EXPECT_EQ(components->imgComponents.size(), c.icons);
        const Rect lv = view->levelLabel()->frame();
        // The number comes from the level key, not from the dictionary describing the icons, so
        // "Lv.4" also appears when that dictionary is absent.
        EXPECT_EQ(view->levelLabel()->text(), "Lv.4");
        if (c.centred) {
            EXPECT_EQ(view->levelLabel()->textAlignment(), TextAlignment::Center);
            // 57 is the middle of the 114 wide icon row. The table's lvX of 0 is not read for this
            // case.
            EXPECT_DOUBLE_EQ(lv.midX(), 57);
            EXPECT_DOUBLE_EQ(lv.y(), icons.maxY() + 3);
        } else {
            EXPECT_EQ(view->levelLabel()->textAlignment(), TextAlignment::Left);
            // Beside the icons the text is placed by its left edge: 86 is 51 past the row's start
            // at 35 for three icons, and 63 is 6 past the start at 57 for none.
            EXPECT_DOUBLE_EQ(lv.x(), c.lvX);
            EXPECT_DOUBLE_EQ(lv.y(), icons.y() + 5);
        }
        EXPECT_EQ(view->goldLabel()->text(), "120");
        view->removeFromSuperview();
    }
}

TEST_F(UserInfoHeaderViewTest, TheNameIsCentredWithTheSexIconBesideIt) {
    auto view = header(1);
    view->refreshData(userDic(0, std::nullopt));
    const Rect name = view->usernameLabel()->frame();
    EXPECT_EQ(view->usernameLabel()->text(), "小美");
    // The name alone is centred on 320 / 2 = 160. The sex icon follows 3 after its right edge and
    // does not shift the name.
    EXPECT_DOUBLE_EQ(name.midX(), 160);
    EXPECT_EQ(name.y(), 200);
    const Rect sex = view->sexLayer()->frame();
    EXPECT_DOUBLE_EQ(sex.x(), name.maxX() + 3);
    EXPECT_DOUBLE_EQ(sex.midY(), name.midY());
    EXPECT_EQ(view->sexLayer()->contents(), Image::named("female.png"));
    // This dictionary holds the sex and nothing else. The name becomes empty because a fill
    // replaces the earlier values instead of merging with them.
    view->refreshData({{QVSUserInfoHeaderSex, 2}});
    EXPECT_EQ(view->sexLayer()->contents(), Image::named("male.png"));
    EXPECT_EQ(view->usernameLabel()->text(), "") << "every fill sets what its kind reads";
}

TEST_F(UserInfoHeaderViewTest, CountersReadTheirKindsWordsAndTellTheirTaps) {
    struct Case {
        long type;
        std::vector<std::string> texts;
    } cases[] = {
        {1, {"变美记  3", "帖子  12"}},
        {3, {"案例  3", "帖子  12"}},
        {2, {"案例  3", "帖子  12", "医生  2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The recorder outlives the loop's headers, so taps from the previous kind must be dropped
        // before the indexes are compared.
        calls.labels.clear();
        auto view = header(c.type);
        // Users and doctors are given the doctor count too, yet they have no label for it; the
        // hospital's third counter is where it shows.
        view->refreshData({{QVSUserInfoHeaderLive, 3}, {QVSUserInfoHeaderDiscuss, 12}, {QVSUserInfoHeaderDoctor, 2}});
        std::vector<std::shared_ptr<Label>> counters = {view->liveLabel(), view->discussLabel()};
        if (view->doctorLabel()) counters.push_back(view->doctorLabel());
        // Ends the test on a mismatch, since the loop below indexes the expected texts by counter.
        ASSERT_EQ(counters.size(), c.texts.size());
        for (std::size_t i = 0; i < counters.size(); ++i) {
            EXPECT_EQ(counters[i]->text(), c.texts[i]);
            EXPECT_EQ(counters[i]->frame().y(), 260);
            tap(counters[i]);
        }
        std::vector<long> expected;
        // A tap reports the counter's position: 0 for live, 1 for discuss, 2 for doctors. A
        // hospital therefore yields 0, 1, 2 and the others 0, 1.
        for (std::size_t i = 0; i < counters.size(); ++i) expected.push_back(static_cast<long>(i));
        EXPECT_EQ(calls.labels, expected);
        view->removeFromSuperview();
    }
    auto user = header(1);
    // The two counters mirror each other: one covers 0 to 136, the other 184 to 320, with the
    // dividing line at 160 between them.
    EXPECT_EQ(user->liveLabel()->frame(), (Rect{0, 260, 136, 16}));
    EXPECT_EQ(user->discussLabel()->frame(), (Rect{184, 260, 136, 16}));
    EXPECT_EQ(user->line1()->frame(), (Rect{160, 260, 1, 15}));
    user->refreshData(json::object());
    EXPECT_EQ(user->liveLabel()->text(), "变美记  0") << "a missing number counts as 0";
}

TEST_F(UserInfoHeaderViewTest, TheAvatarTapHandsOverItsPicture) {
    auto view = header(3);
    // No address was filled in, so the tap hands over whatever picture the avatar view is showing
    // at that moment.
    tap(view->userHeaderView());
    EXPECT_EQ(calls.avatarTaps, 1);
    EXPECT_EQ(calls.avatar, view->userHeaderView()->image());
}

TEST_F(UserInfoHeaderViewTest, AUsersLoadedAvatarBecomesTheBlurredBackgroundOnce) {
    serveAvatar();
    auto view = header(1);
    view->refreshData({{QVSUserInfoHeaderUrl, server.url("/avatar/1.jpg")}});
    // The blur view does not exist until the avatar has arrived, so its presence is also the sign
    // that loading has finished.
    ASSERT_TRUE(waitFor([&] { return view->blurView() != nullptr; }));
    EXPECT_EQ(view->blurView()->frame(), view->backgroundView()->frame());
    ASSERT_TRUE(view->maskView());
    EXPECT_DOUBLE_EQ(view->maskView()->alpha(), 0.1);
    // The avatar picture itself becomes the background image; the blur and the faint mask are
    // separate views.
    EXPECT_EQ(view->backgroundView()->image(), view->userHeaderView()->image());
    auto first = view->blurView();
    view->refreshData({{QVSUserInfoHeaderUrl, server.url("/avatar/2.jpg")}});
    ASSERT_TRUE(waitFor([&] { return view->blurView() != first; }));
    // Counts the old and the new blur view together among the subviews. Had the old one stayed,
    // the sum would be 2.
    long blurred = 0, veils = 0;
    for (const auto& child : view->subviews()) {
        blurred += child == view->blurView() || child == first;
        veils += child == view->maskView();
    }
    EXPECT_EQ(blurred, 1) << "replaced, not stacked";
    EXPECT_EQ(veils, 1);

    // Doctors keep their own background.
    auto doctor = header(3);
    doctor->refreshData({{QVSUserInfoHeaderUrl, server.url("/avatar/3.jpg")}});
    // Waits for the doctor's avatar to finish loading first; checked earlier, the missing blur
    // view would prove nothing.
    ASSERT_TRUE(waitFor([&] { return !isLoadingImage(*doctor->userHeaderView()); }));
    EXPECT_FALSE(doctor->blurView());
    EXPECT_EQ(doctor->backgroundView()->image(), Image::named("doctor_profile_backgourd.png"));
}

TEST_F(UserInfoHeaderViewTest, TheBarStripStartsUnderTheCountersAndEndsWithTheView) {
    auto view = header(2);
    auto strip = view->getBackgroundClipImage();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->pixelWidth(), 320);
    // The strip starts at 276, the lower edge of counters at 260 that are 16 high, and ends at the
    // header's 317. That makes 41 rows, at one pixel per point.
    EXPECT_EQ(strip->pixelHeight(), 317 - 276);
}

}  // namespace
}  // namespace qvs::test
