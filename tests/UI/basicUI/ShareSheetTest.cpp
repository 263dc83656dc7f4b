// The share sheet on the headless window (targets, cancel, the mask's tap and drag) and the
// share content handler through the social SDK stand-in: the texts per page and platform, the
// cut, the default address, the logo picture and its own file, and the codes reported back.

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UI/basicUI/QVSShareContentHandler.h"
#include "UI/basicUI/QVSShareView.h"
#include "UI/basicUI/QVSThirdPartyFactory.h"
#include "basicframework/ImageExtension.h"
#include "business/user/QVSShareContent.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/sdk/SocialSDK.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

using Factory = QVSThirdPartyFactory;

// One object stands in for both delegate interfaces, so the sheet tests read `asked` and the
// handler tests read `outcomes`. Answers are kept in order of arrival, which lets one vector
// comparison check their number, their order and their codes, for example {"success", "fail 4"}.
class RecordingShareDelegate : public QVSShareViewDelegate, public QVSShareContentHandlerDelegate {
public:
    void QVSShareViewContentWithType(int platType) override { asked.push_back(platType); }
    void QVSShareContentHandlerSuccess() override { outcomes.push_back("success"); }
    void QVSShareContentHandlerFail(int code) override { outcomes.push_back("fail " + std::to_string(code)); }
    std::vector<int> asked;
    std::vector<std::string> outcomes;
};

// Makes a fresh page and sheet for each test but neither shows the sheet nor gives it a delegate.
// Tests that need either do it themselves, and the test without a delegate depends on that.
class ShareSheetTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        page = std::make_shared<QVSBasicViewController>();
        // The page has to be the window's root before `show()`, which puts the sheet into the
        // page's view and then taps it through the window.
        host->setRootViewController(page);
        host->settle();
        sheet = QVSShareView::make();
    }
    void show() {
        sheet->showInView(*page->view(), nullptr);
        host->settle();
    }
    // Counts the sheet as shown while either it or its mask still has a superview.
    // `EXPECT_FALSE(shown())` therefore demands that both are gone, while a true answer needs only
    // one of them.
    bool shown() const { return sheet->superview() != nullptr || sheet->maskView()->superview() != nullptr; }
    // Searches only the sheet's direct subviews. It returns a reference, so a missing tag throws,
    // which gtest reports as a failure of the running test instead of a null being used.
    Button& target(long tag) {
        for (const auto& sub : sheet->subviews())
            if (auto* b = dynamic_cast<Button*>(sub.get()); b && b->tag() == tag) return *b;
        throw std::runtime_error("no target tagged " + std::to_string(tag));
    }

    std::shared_ptr<QVSBasicViewController> page;
    std::shared_ptr<QVSShareView> sheet;
    RecordingShareDelegate delegate;
};

// The geometry is checked without calling `show()`, so `make()` alone must have set it. The
// sheet's top is 568 - 277 = 291. Targets stand in columns 107 points apart (22, 129, 236) and
// rows 94 apart (39.5, 133.5), with the last two filling the second row from the left.
TEST_F(ShareSheetTest, LaysOutFiveTargetsWithTheirLabelsAndIcons) {
    EXPECT_EQ(sheet->frame(), (Rect{0, 568 - 277, 320, 277}));
    EXPECT_EQ(sheet->maskView()->frame(), (Rect{0, 0, 320, 568}));
    EXPECT_DOUBLE_EQ(sheet->maskView()->alpha(), 0.4);
    const struct {
        Rect frame;
        const char* label;
    } expected[] = {{{22, 39.5, 63, 63}, "微信好友"},
                    {{129, 39.5, 63, 63}, "微信朋友圈"},
                    {{236, 39.5, 63, 63}, "新浪微博"},
                    {{22, 133.5, 63, 63}, "QQ好友"},
                    {{129, 133.5, 63, 63}, "QQ空间"}};
    // Labels are gathered in subview order, so the comparison at the end also fixes that the
    // heading comes first and the names follow in tag order, with no other direct label among
    // them.
    std::vector<std::string> labels;
    for (const auto& sub : sheet->subviews())
        if (auto* label = dynamic_cast<Label*>(sub.get())) labels.push_back(label->text());
    for (long i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(target(i).frame(), expected[i].frame);
        EXPECT_NE(target(i).backgroundImageForState(ControlState::Normal), nullptr);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"分享到", "微信好友", "微信朋友圈", "新浪微博", "QQ好友", "QQ空间"}));
}

// Tags 0 to 4 map to platforms 22, 23, 1, 24 and 6, so the tag is not the platform number. The
// sheet is shown again on each round because the tap before has closed it.
TEST_F(ShareSheetTest, ATargetAsksTheDelegateWithItsPlatformAndCloses) {
    sheet->delegate = &delegate;
    for (long i = 0; i < 5; ++i) {
        show();
        ASSERT_TRUE(driver->tap(target(i)));
        EXPECT_FALSE(shown());
    }
    EXPECT_EQ(delegate.asked, (std::vector<int>{22, 23, 1, 24, 6}));
    // A tag that no target carries falls back to 6, the same platform as tag 4.
    EXPECT_EQ(QVSShareView::platTypeForTag(99), 6);
}

// The tap itself must land, so the sheet staying open comes from the missing delegate and not from
// a missed target.
TEST_F(ShareSheetTest, WithoutDelegateATargetLeavesTheSheetOpen) {
    show();
    ASSERT_TRUE(driver->tap(target(0)));
    EXPECT_TRUE(shown());
}

TEST_F(ShareSheetTest, CancelMaskTapAndMaskDragCloseWithoutAsking) {
    sheet->delegate = &delegate;
    show();
    // The cancel button answers 20 points around itself.
    driver->tap({160, 568 - 39.5 - 15});
    EXPECT_FALSE(shown());
    show();
    // The sheet starts at y = 291, so y = 100 falls on the mask above it. The drag below runs from
    // 100 to 250 and stays above that edge too.
    driver->tap({160, 100});
    EXPECT_FALSE(shown());
    show();
    driver->drag({160, 100}, {160, 250});
    EXPECT_FALSE(shown());
    EXPECT_TRUE(delegate.asked.empty());
    // Closing takes the mask out of its superview but the sheet keeps hold of it, which is what
    // lets the same sheet be shown again.
    EXPECT_NE(sheet->maskView(), nullptr);
}

// The SDK and the factory are shared by the whole process, so they are reset both before and after
// each test. Otherwise installed apps, programmed answers and recorded shares would carry over
// into the next one.
class ShareContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        SocialSDK::defaultInstance().resetForTesting();
        Factory::resetForTesting();
        // Every client app starts out installed, so a share is not turned away for a missing app
        // unless a test removes one.
        for (auto app : {SocialSDK::ClientApp::WeChat, SocialSDK::ClientApp::QQ, SocialSDK::ClientApp::Weibo})
            sdk().setAppInstalled(app, true);
        handler = std::make_shared<QVSShareContentHandler>();
        handler->delegate = &delegate;
    }
    void TearDown() override {
        Factory::resetForTesting();
        SocialSDK::defaultInstance().resetForTesting();
        // Runs whatever is still queued while the delegate and handler members exist, since gtest
        // calls `TearDown` before it destroys the fixture.
        RunLoop::main().runUntilIdle();
    }
    static SocialSDK& sdk() { return SocialSDK::defaultInstance(); }
    // Sets no picture, which the logo test relies on. Callers that look at the object afterwards
    // keep their own pointer, because sharing writes the cut text and the chosen picture back into
    // it.
    static std::shared_ptr<QVSShareContent> content(std::string title, std::string text, std::string url) {
        auto c = std::make_shared<QVSShareContent>();
        c->title = std::move(title);
        c->content = std::move(text);
        c->url = std::move(url);
        return c;
    }
    // Shares and answers what reached the SDK.
    std::optional<SocialSDK::ShareRecord> share(const std::shared_ptr<QVSShareContent>& c, int page, int plat) {
        // The SDK's list grows through a test, so the count before tells a new record from an
        // older one. Without it, a share that never arrived would return the previous record
        // instead of nullopt.
        std::size_t before = sdk().shares().size();
        handler->shareContent(c, page, plat);
        RunLoop::main().runUntilIdle();
        if (sdk().shares().size() == before) return std::nullopt;
        return sdk().shares().back();
    }

    // Declared first, so it exists before the handler is made and is destroyed after it.
    TempSandbox sandbox;
    RecordingShareDelegate delegate;
    std::shared_ptr<QVSShareContentHandler> handler;
};

// On page 0 the day "第3天" in the title gives way to " 变美系列", so a title that is only the day
// becomes " 变美系列". Page 1 keeps "第一次" whole. Platform 1 builds its text from title and address and
// drops the body, while the others send the body. The description repeats the body for 22, 24 and
// 6 and is empty for 1 and 23.
TEST_F(ShareContentTest, TextsPerPageAndPlatform) {
    const std::string url = "http://www.quvessa.cn/d/7";
    const struct {
        int page, plat;
        std::string title, text, description;
    } cases[] = {
        {0, 1, "我的隆鼻日记 第3天", "我的隆鼻日记  变美系列变美系列" + url + "来自@Quvessa", ""},
        {1, 1, "第一次", "第一次  " + url + " 来自@Quvessa", ""},
        {2, 1, "帖子", "帖子  " + url + " 来自@Quvessa", ""},
        {0, 22, "第3天", "正文", "正文"},
        {1, 24, "第一次", "正文", "正文"},
        {2, 6, "帖子", "正文", "正文"},
        {2, 23, "帖子", "正文", ""},
    };
    // Read by the same index as `cases`, so a row added there needs its title here at the same
    // place, or the loop reads past the end.
    const std::string titles[] = {"我的隆鼻日记  变美系列", "第一次", "帖子", " 变美系列", "第一次", "帖子", "帖子"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        auto record = share(content(c.title, "正文", url), c.page, c.plat);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->platform, c.plat);
        EXPECT_EQ(record->content.content, c.text);
        EXPECT_EQ(record->content.description, c.description);
        EXPECT_EQ(record->content.title, titles[i]);
        EXPECT_EQ(record->content.url, url);
    }
}

// Each call has just one unknown value: page 3 with the known platform 22, then platform 7 with
// the known page 1. `share` runs the loop until idle, so a late report would already be in
// `outcomes`.
TEST_F(ShareContentTest, UnknownPageOrPlatformSharesNothingAndReportsNothing) {
    EXPECT_FALSE(share(content("t", "c", "http://x"), 3, 22).has_value());
    EXPECT_FALSE(share(content("t", "c", "http://x"), 1, 7).has_value());
    EXPECT_TRUE(delegate.outcomes.empty());
}

TEST_F(ShareContentTest, ContentIsCutAt59UnitsWithoutSplittingAPair) {
    std::string sixty(60, 'a');
    std::string sixtyOne(61, 'a');
    std::string emojiAt59 = std::string(58, 'a') + "😀" + "bbb";  // the pair takes units 59 and 60
    // Text of 60 units passes whole, and only longer text is cut, to 59. The emoji case has 58 + 2
    // + 3 = 63 units; a cut at 59 would keep half of the pair, so it drops back to 58. Units are
    // UTF-16, not the bytes of the string.
    const struct {
        std::string in, out;
    } cases[] = {{sixty, sixty}, {sixtyOne, std::string(59, 'a')}, {emojiAt59, std::string(58, 'a')}, {"", ""}};
    for (const auto& c : cases) {
        auto shared = content("t", c.in, "http://x");
        auto record = share(shared, 2, 22);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->content.content, c.out);
        // The cut is also made in the caller's object, not just in what reaches the SDK.
        EXPECT_EQ(shared->content, c.out);
    }
}

TEST_F(ShareContentTest, BlankAddressBecomesTheSiteAndMissingPictureTheLogoInItsOwnFile) {
    auto c = content("t", "c", "  \n ");
    auto record = share(c, 1, 23);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->content.url, Settings::shared().string(QVSShareContentHandler::kSiteAddressSetting));
    // Without this check, an unset address setting would match an empty url and the comparison
    // above would still pass.
    EXPECT_FALSE(record->content.url.empty());
    ASSERT_NE(c->image, nullptr);
    // Compares pointers, so `Image::named` has to give the same object for the same name each
    // time.
    EXPECT_EQ(c->image, Image::named(QVSShareContentHandler::kLogoPicture));
    ASSERT_TRUE(record->content.image.has_value());
    EXPECT_EQ(record->content.image->path, QVSShareContentHandler::sharePicturePath());
    EXPECT_NE(record->content.image->path, ImageExtension::uploadFilePath());
    // Read back at the logo's own scale so that both sizes are measured alike.
    auto written = Image::fromFile(record->content.image->path, c->image->scale());
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->size(), c->image->size());
}

TEST_F(ShareContentTest, ASharePictureLeavesThePendingUploadFileAlone) {
    auto photo = Image::named("Quvessa_logo.png");
    ASSERT_NE(photo, nullptr);
    auto upload = ImageExtension::filePathWithServerSize(photo, ImageExtension::kServerSize);
    ASSERT_TRUE(upload.has_value());
    // Time and size are taken before the share picture is written and compared afterwards, so a
    // rewrite of the upload file shows in either of them.
    auto before = std::filesystem::last_write_time(*upload);
    auto uploadSize = std::filesystem::file_size(*upload);
    EXPECT_EQ(handler->imgPathForShareImage(photo), QVSShareContentHandler::sharePicturePath());
    EXPECT_EQ(std::filesystem::last_write_time(*upload), before);
    EXPECT_EQ(std::filesystem::file_size(*upload), uploadSize);
    EXPECT_EQ(handler->imgPathForShareImage(nullptr), "");
}

TEST_F(ShareContentTest, OutcomesReachTheDelegateWithTheFactorysCodes) {
    // QZone is set to fail and the timeline to cancel, while the QQ friend share keeps the default
    // answer. They come back as 4, 1 and success, and the missing Weibo app as 2. `share` drains
    // the loop each time, which keeps the outcomes in calling order.
    sdk().programShare(Factory::QZone, {{SocialSDK::Fail, true}});
    sdk().programShare(Factory::WeChatTimeline, {{SocialSDK::Cancel, true}});
    share(content("t", "c", "http://x"), 2, Factory::QQFriend);
    share(content("t", "c", "http://x"), 2, Factory::QZone);
    share(content("t", "c", "http://x"), 2, Factory::WeChatTimeline);
    sdk().setAppInstalled(SocialSDK::ClientApp::Weibo, false);
    handler->shareContent(content("t", "c", "http://x"), 2, Factory::Weibo);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate.outcomes, (std::vector<std::string>{"success", "fail 4", "fail 1", "fail 2"}));
    // A handler that is gone hears nothing of answers still on their way.
    handler->shareContent(content("t", "c", "http://x"), 2, Factory::QQFriend);
    // The handler goes before the loop runs, so the answer is still pending when its receiver
    // disappears. The count staying at 4 shows that it was dropped.
    handler.reset();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate.outcomes.size(), 4u);
}

// Code 1, reported above for a cancelled share, has no message, and neither has the unknown code
// 9. Codes 0 and 4 share one text.
TEST_F(ShareContentTest, FailureMessages) {
    const std::pair<int, std::optional<std::string>> cases[] = {
        {0, "分享失败"}, {1, std::nullopt}, {2, "请先安装微博"}, {3, "请先安装微信"}, {4, "分享失败"}, {9, std::nullopt}};
    for (const auto& [code, message] : cases) EXPECT_EQ(QVSShareContentHandler::failureMessage(code), message) << code;
}

}  // namespace
}  // namespace qvs::test
