#pragma once
// One comment floor: author line, text, up to nine pictures, time, "删除" for its author, the
// like and comment counters, and an embedded non-scrolling list of its replies (with a "more"
// row when the floor has more than five). Used by the diary record page and the community's
// post page. The cell never talks to the server: every decision goes to its delegate.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"
#include "UI/basicUI/VexEmojiLabelDelegate.h"
#include "UI/diary/QVSBottomButtonView.h"
#include "UI/diary/QVSLiveDetailReplyCell.h"
#include "basicframework/QVSContentLimits.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/panels/ActionSheet.h"

namespace qvs {
class Button;
class Image;
class ImageView;
class Label;
class TableView;
}
class QVSLiveDetailOtherCell;
class QVSReplyBean;
class QVSReplyCommentBean;
class QVSUserInfoView;
class VexRichLabel;

class QVSLiveDetailOtherCellDelegate {
public:
    virtual ~QVSLiveDetailOtherCellDelegate() = default;
    // The user confirmed deleting one of his own replies.
    virtual void deleteComment(QVSLiveDetailOtherCell& cell, long commentIndex) = 0;
    virtual void clickMoreComment(QVSLiveDetailOtherCell& cell) = 0;
    // -1: the floor itself, else the index of the reply answered.
    virtual void replyComment(QVSLiveDetailOtherCell& cell, long commentIndex) = 0;
    virtual void picClick(const std::vector<std::shared_ptr<const qvs::Image>>& images, long index) = 0;
    // The floor's "删除"; the host asks first.
    virtual void deleteReplyComment(QVSLiveDetailOtherCell& cell) = 0;
    virtual void userHeaderClick(QVSLiveDetailOtherCell& cell) = 0;
    // type 5 a user link, 0 another link, -1 (link nothing) the text outside links; index -1 for
    // the floor's own text.
    virtual void cellLabelClick(QVSLiveDetailOtherCell& cell, long type, const std::optional<std::string>& link,
                                long commentIndex) = 0;
    virtual void senderClick(QVSLiveDetailOtherCell& cell, long commentIndex) = 0;
    // true: now liked; false: the like was taken back.
    virtual void likeComment(QVSLiveDetailOtherCell& cell, bool status) = 0;
};

class QVSLiveDetailOtherCell : public QVSAutoFitTableViewCell,
                               public VexEmojiLabelDelegate,
                               public QVSBottomButtonViewDelegate,
                               public qvs::TableViewDataSource,
                               public qvs::TableViewDelegate,
                               public qvs::ActionSheetDelegate,
                               public QVSLiveDetailReplyCellDelegate {
public:
    enum Kind : long { FullFloor = 0, CompactFloor = 1 };
    static constexpr std::size_t kMaxPictures = QVSContentLimits::kMaxPhotos;
    static constexpr double kPictureWidthPixels = 508;
    static constexpr double kSeparatorHeight = 10;
    static constexpr double kReplyListWidth = 254;
    static constexpr long kRepliesShown = QVSContentLimits::kMaxFloorReplies;
    // The most replies a floor lists and measures: the ones the server sends with it (five) and
    // those the user writes on the page meanwhile. Past them the more row leads to the floor page.
    static constexpr long kMaxRepliesListed = 4 * kRepliesShown;
    static constexpr char kReuseIdentifier[] = "cell";
    static constexpr char kSizingIdentifier[] = "calCell";
    static constexpr char kPictureFadeKey[] = "picDownload";

    // Any type but 0 or 1 gives nothing.
    static std::shared_ptr<QVSLiveDetailOtherCell> make(std::string reuseIdentifier = kReuseIdentifier,
                                                        long type = FullFloor);
    QVSLiveDetailOtherCell(std::string reuseIdentifier, long type);
    ~QVSLiveDetailOtherCell() override;

    // data: std::shared_ptr<QVSReplyBean>. Lays everything out for the floor and answers the
    // height; the row is not used.
    double calculateCellHeight(const std::any& data, long row) override;
    void refreshCell(const std::any& data, long row);
    qvs::TableView* getReplyTable() const { return replyTableView_.get(); }
    // A just-sent floor the server has confirmed: counters and "删除" usable again.
    void setBottomViewEnable(bool enable);

    // ---- What the floor page's head shares with this cell ----
    // The author line of a whole floor (type 2, avatar 40 by 40 at x 10, name and age at x 55).
    static std::shared_ptr<QVSUserInfoView> makeUserLine(double width);
    // Fills the line for the floor: its dictionary (type 2) and the age line's frames.
    static void refreshUserLine(QVSUserInfoView& line, const QVSReplyBean& floor);
    // The floor's text label at (55, y), 13 points from the right edge of `width`.
    static std::shared_ptr<VexRichLabel> makeTextLabel(double y, double width);
    // Sets the text, fits the label's height at (its x, y) and answers its bottom.
    static double layoutText(VexRichLabel& label, const std::string& content, double y, double width);
    // The author line's dictionary of a floor (type 2).
    static nlohmann::json userLineInfo(const QVSReplyBean& floor);
    // The author's grey "删除" at (127, y), its touch area 5 points larger on every side.
    static std::shared_ptr<qvs::Button> makeDeleteButton(double y, std::function<void()> tapped);
    // The counter bar's dictionary of a floor.
    static nlohmann::json counterInfo(const QVSReplyBean& floor);
    // A hidden, rounded, touchable picture view that calls `tapped`.
    static std::shared_ptr<qvs::ImageView> makePictureView(std::function<void()> tapped);
    // Shows and frames the first `count` views one under the other from `top`, 508 pixels wide,
    // hides the others, and answers the y under the last (`top` for none).
    static double layoutPictures(const std::vector<std::shared_ptr<qvs::ImageView>>& views, const QVSReplyBean& floor,
                                 std::size_t count, double top);
    // Puts the floor's pictures into the first `count` views (its just-sent images as they are).
    static void loadPictures(const std::vector<std::shared_ptr<qvs::ImageView>>& views, const QVSReplyBean& floor,
                             std::size_t count);
    // What the photo viewer shows for a tap: the just-sent images, else what the views show.
    static std::vector<std::shared_ptr<const qvs::Image>> shownPictures(
        const std::vector<std::shared_ptr<qvs::ImageView>>& views, const QVSReplyBean& floor);
    // The heart of a floor's counter bar: toggles the floor's like and count and beats the
    // heart. False when the tap does not count (the heart is still beating).
    static bool toggleLike(QVSReplyBean& floor, QVSBottomButtonView& bar);

    // The reply menu's actions.
    void copyText();
    void deleteReply();
    bool canBecomeFirstResponder() const override { return true; }

    long celltype = FullFloor;
    QVSLiveDetailOtherCellDelegate* delegate = nullptr;
    const std::shared_ptr<QVSReplyBean>& replyBean() const { return replyBean_; }
    long longPressRow = -1;

    // Views, for hosts and tests.
    const std::shared_ptr<QVSUserInfoView>& userInfoView() const { return userInfoView_; }
    const std::shared_ptr<VexRichLabel>& contentLabel() const { return contentLabel_; }
    const std::vector<std::shared_ptr<qvs::ImageView>>& pics() const { return pics_; }
    const std::shared_ptr<qvs::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<qvs::Button>& deleteBtn() const { return deleteBtn_; }
    const std::shared_ptr<QVSBottomButtonView>& bottomView() const { return bottomView_; }
    const std::shared_ptr<qvs::View>& cellLayer() const { return cellLayer_; }

    // Rich label.
    void vexEmojiLabelDidSelectLink(VexRichLabel& label, const std::string& link, unsigned long type) override;
    void vexEmojiLabelLongPress(VexRichLabel&) override {}
    void vexEmojiLabelDidClick(VexRichLabel& label) override;
    // Counter bar.
    void QVSBottomButtonViewOnClickFromButtonType(long type) override;
    // Reply list.
    long numberOfRowsInSection(qvs::TableView& tableView, long section) override;
    std::shared_ptr<qvs::TableViewCell> cellForRowAtIndexPath(qvs::TableView& tableView,
                                                              const qvs::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;
    // Reply rows.
    void QVSLiveDetailReplyCellLongPress(QVSLiveDetailReplyCell& row) override;
    void QVSLiveDetailReplyCellClick(QVSLiveDetailReplyCell& row, long type,
                                     const std::optional<std::string>& link) override;
    void QVSLiveDetailReplyCellSenderClick(QVSLiveDetailReplyCell& row) override;
    // The delete question of an own reply.
    void actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) override;

private:
    void buildFullFloor();
    void buildCompactFloor();
    void buildUserLine(bool fullFrames);
    void buildContent();
    void buildTimeAndBar();
    void picClicked(std::size_t index);
    long replyIndexOf(QVSLiveDetailReplyCell& row);
    bool hasMoreRow() const;
    bool isOwnReply(long index) const;
    long replyCount() const;
    // The pictures the floor shows: its just-sent images or its picture beans, at most nine.
    std::size_t pictureCount() const;

    std::shared_ptr<QVSReplyBean> replyBean_;
    std::shared_ptr<QVSUserInfoView> userInfoView_;
    std::shared_ptr<VexRichLabel> contentLabel_;
    std::vector<std::shared_ptr<qvs::ImageView>> pics_;
    std::shared_ptr<qvs::Label> timeLabel_;
    std::shared_ptr<qvs::Button> deleteBtn_;
    std::shared_ptr<QVSBottomButtonView> bottomView_;
    std::shared_ptr<qvs::TableView> replyTableView_;
    std::shared_ptr<QVSLiveDetailReplyCell> commentCell_;
    // The listed replies' heights as the last layout of the floor measured them.
    std::vector<std::pair<const QVSReplyCommentBean*, double>> replyHeights_;
    std::shared_ptr<qvs::View> cellLayer_;
    std::shared_ptr<qvs::ActionSheet> deleteSheet_;
};
