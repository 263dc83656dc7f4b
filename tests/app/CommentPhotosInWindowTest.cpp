// A comment with photos, written on a record page in the app's real window as a person writes
// it: "评论", the text typed, "+" in the tray under the bar with the keyboard still up, one photo
// from the album; the photo button back to the keyboard, "+" again and one shot with the camera;
// then "回复". The comment the server stores carries both pictures, uploaded.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UI/composer/QVSImagePickerController.h"
#include "UI/diary/QVSInputView.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "platform/graphics/Image.h"
#include "platform/media/CameraPictureSource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "platform/ui/panels/ImagePickerController.h"
#include "tests/app/SampleServerWindowTest.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TestData.h"

namespace qvs::test {
namespace {

class CommentPhotosInWindowTest : public SampleServerWindowTest {
protected:
    CommentPhotosInWindowTest() : SampleServerWindowTest("commentphotos") {}

    // The tray is up under the bar, nothing moving.
    bool trayShown(const QVSInputView& bar) {
        return pumpUntil([&] { return bar.isPicMode() && !bar.isAnimating() && bar.picScrollView()->window(); }, kHangGuardSeconds);
    }
};

TEST_F(CommentPhotosInWindowTest, ACommentGoesOutWithAnAlbumPhotoAndACameraShot) {
    const long long aid = stored("SELECT aid FROM articles WHERE gid > 0 AND deleted = 0 AND isPrivate = 0 AND userid != ?1 "
                                 "ORDER BY aid LIMIT 1",
                                 static_cast<long long>(userid));
    ASSERT_GT(aid, 0);
    const long long picturesBefore = stored("SELECT COUNT(*) FROM pictures WHERE userid = ?1", static_cast<long long>(userid));
    auto page = std::make_shared<QVSLiveDetailViewController>();
    page->detailType = QVSLiveDetailViewController::RecordIdOnly;
    page->skipaid = aid;
    nav().pushViewController(page, true);
    ASSERT_TRUE(pumpUntil([&] { return page->liveDetailHeaderBean && !nav().isMoving() && page->commentButton->window(); },
                          kHangGuardSeconds))
        << "the record page did not load";
    ASSERT_TRUE(settled()) << "the record page's floors did not load";

    // "评论" and the text. The window draws no keyboard: the tray shows under the bar where the
    // phone's keyboard would be, and its "+" takes a click.
    QVSInputView& bar = *page->commentInputView();
    click(*page->commentButton);
    ASSERT_TRUE(pumpUntil([&] { return bar.textView()->isFirstResponder() && !bar.isAnimating(); }, kHangGuardSeconds));
    type("恢复得真好");
    ASSERT_TRUE(pumpUntil([&] { return bar.textView()->text() == "恢复得真好"; }, kHangGuardSeconds)) << bar.textView()->text();
    ASSERT_FALSE(bar.isPicMode());

    // "+" with the keyboard up, "相册", one photo, "完成": the bar stays, its tray holds it.
    click(*bar.addPicButton());
    clickSheetButton("相册");
    pickFirstAlbumPhoto();
    ASSERT_TRUE(pumpUntil([&] { return !nav().presentedViewController() && bar.picNum() == 1; }, kHangGuardSeconds))
        << "the album's photo is not in the tray: " << bar.picNum();
    // The album gone and the bar still: a close that its going brought would have begun.
    ASSERT_TRUE(pumpUntil([&] { return !bar.isAnimating() && !page->view()->isAnimatingWithoutInteraction(); }, kHangGuardSeconds));
    EXPECT_TRUE(bar.isPicMode()) << "the bar stays up with its tray";
    EXPECT_EQ(bar.picNum(), 1);

    // The photo button back to the keyboard, then "+", "拍照", the shutter: the shot joins the tray.
    ASSERT_TRUE(trayShown(bar)) << "the bar closed";
    click(*bar.picButton());
    ASSERT_TRUE(pumpUntil([&] { return bar.textView()->isFirstResponder() && !bar.isPicMode() && !bar.isAnimating(); }, kHangGuardSeconds));
    click(*bar.addPicButton());
    clickSheetButton("拍照");
    std::shared_ptr<QVSImagePickerController> camera;
    ASSERT_TRUE(pumpUntil([&] {
        camera = std::dynamic_pointer_cast<QVSImagePickerController>(nav().presentedViewController());
        return camera && camera->imagePicker()->shutterButton() && !camera->view()->isAnimatingWithoutInteraction();
    }, kHangGuardSeconds)) << "no camera";
    CameraPictureSource::shared().push(Image::fromFile(testDataPath("exif-orientation/Landscape_1.jpg")));
    click(*camera->imagePicker()->shutterButton());
    ASSERT_TRUE(pumpUntil([&] { return !nav().presentedViewController() && bar.picNum() == 2; }, kHangGuardSeconds))
        << "the shot is not in the tray: " << bar.picNum();
    ASSERT_TRUE(trayShown(bar)) << "the bar closed";

    // "回复": the comment goes out with both pictures.
    click(*bar.sendButton());
    const std::string sql = "SELECT json_array_length(photoes) FROM comments WHERE aid = ?1 AND userid = ?2 "
                            "AND content LIKE '%恢复得真好%'";
    ASSERT_TRUE(pumpUntil([&] { return stored(sql, aid, static_cast<long long>(userid)) >= 0; }, kHangGuardSeconds))
        << "no comment stored";
    EXPECT_EQ(stored(sql, aid, static_cast<long long>(userid)), 2) << "both pictures with the comment";
    EXPECT_EQ(stored("SELECT COUNT(*) FROM pictures WHERE userid = ?1", static_cast<long long>(userid)),
              picturesBefore + 2)
        << "both pictures uploaded";
    EXPECT_TRUE(pumpUntil([&] { return !bar.picScrollView()->window() || bar.frame().y() >= page->view()->bounds().height(); }, kHangGuardSeconds))
        << "the bar went down";
}

}  // namespace
}  // namespace qvs::test
