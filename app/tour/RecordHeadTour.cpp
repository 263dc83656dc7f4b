// A record page's own parts on a demonstration detail page: the record head (author line,
// title block, text with a link, pictures, date, the operation section with the photos before
// the operation, "回帖") as the table's head, the bottom bar with its counts, then the comment
// bar with a reply being typed over the keyboard and its photo tray with photos.
#include <memory>
#include <string>
#include <vector>

#include "UI/diary/QVSDetailTableViewController.h"
#include "UI/diary/QVSInputView.h"
#include "UI/diary/QVSLiveDetailMainCell.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "app/tour/TourServerContent.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/diary/QVSPickerImageBean.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Image.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "platform/ui/view/Screen.h"

namespace {

// The sample server's first diary record.
constexpr long kRecordHeadAid = 1;

// Supplies the hooks of the detail page and acts as host of the comment bar. The record is drawn
// wholly in the table's head, built by makeHead(); the row hooks give only blank cells, 44 points
// high.
class RecordPartsTourPage : public QVSDetailTableViewController, public QVSInputViewHost {
public:
    std::shared_ptr<QVSInputView> commentBar;
    std::vector<std::string> sent;

    void viewDidLoad() override {
        naviTitle = "日记详情";
        QVSDetailTableViewController::viewDidLoad();
        addNavigationBar();
        updateButtomLikeNum(12345);
        updateButtomCommentNum(28);
        setLike(true);
        // The selector set here is the one respondsToInputSelector() accepts; the two have to
        // change together.
        commentBar = QVSInputView::initWithSuperView(*this, 2);
        commentBar->setDidSendSelector(QVSInputViewDidCommentSelector);
        commentBar->setPlaceHolderText(std::string("回复楼主:"));
    }
    void initTableView() override {
        qvs::Rect bounds = view()->bounds();
        // Stops short of the bottom by the bar's height, so the bottom bar covers none of the
        // table.
        _tableView = std::make_shared<qvs::TableView>(qvs::Rect{0, 0, bounds.width(), bounds.height() - kBottomBarHeight});
        _tableView->setTableHeaderView(makeHead(bounds.width()));
        view()->addSubview(_tableView);
    }
    bool isNeedMore() override { return false; }
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView&, const qvs::IndexPath&) override {
        return std::make_shared<qvs::TableViewCell>();
    }
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&, const qvs::IndexPath&) override { return 44; }
    void QVSDetailTableViewBottomLikeOnClick() override {}
    void QVSDetailTableViewBottomCommentOnClick() override { commentBar->showInputView(); }
    // performInputSelector() doesn't look at the selector it is given, so this check is what
    // limits it to the sent comment.
    bool respondsToInputSelector(std::string_view selector) const override {
        return selector == QVSInputViewDidCommentSelector;
    }
    void performInputSelector(std::string_view, const std::string& text, const std::vector<qvs::ImagePtr>&) override {
        sent.push_back(text);
    }

private:
    // A record composed just now: its pictures are local, so the head shows whole without a server.
    // Its texts and author are the server's record's where it gave one, as another user wrote them.
    std::shared_ptr<qvs::View> makeHead(double width) {
        // First filled with local values, then overwritten field by field from the server's
        // record. The bean is a new object, so these assignments leave the fields of the server's
        // record as they are.
        auto bean = std::make_shared<QVSLivePostBean>();
        bean->postTitle = "术后第七天：消肿了一大半";
        bean->painLevel = 2;
        bean->position = 1;
        bean->isOneFloor = true;
        bean->userInfoBean = std::make_shared<QVSUserInfoBean>();
        bean->userInfoBean->nickname = "小鹿斑比";
        bean->userInfoBean->approve = 1;
        bean->userInfoBean->levelString = "<img src='level_heart.png' width=12 height=12>";
        bean->content = "<p>今天拆线了，<b>双眼皮线条</b>比想象中自然。医生叮嘱继续冰敷，"
                        "饮食清淡。复诊预约见 <a href='http://www.quvessa.cn/diary/12'>http://www.quvessa.cn/diary/12</a></p>";
        bean->hospital = "北京美丽整形医院";
        bean->doctorName = "王晓雯";
        bean->price = 12800;
        bean->operationTime = "2014-05-01";
        // Each part is replaced on its own: a record with a title but no doctor shows the server's
        // title beside the local doctor's name. Pain level, position, price and operation date
        // stay local in all cases, and an author from the server replaces the local one whole,
        // level and approval included.
        if (serverRecord) {
            if (serverRecord->title) bean->postTitle = serverRecord->title;
            if (serverRecord->content) bean->content = serverRecord->content;
            if (serverRecord->userInfo) bean->userInfoBean = serverRecord->userInfo;
            if (serverRecord->hospital && serverRecord->hospital->hospitalName)
                bean->hospital = serverRecord->hospital->hospitalName;
            if (serverRecord->doctor && serverRecord->doctor->doctorName)
                bean->doctorName = serverRecord->doctor->doctorName;
        }
        bean->isJustnowSend = true;
        // Both lists are created even if no picture is found, so the head gets an empty list
        // instead of null. At most two pictures go into the text and three into the operation
        // section.
        bean->jusnowContentPics = std::make_shared<std::vector<qvs::ImagePtr>>();
        bean->jusnowOprImg = std::make_shared<std::vector<qvs::ImagePtr>>();
        for (const char* name : {"guide_1.png", "guide_2.png"})
            if (qvs::ImagePtr picture = qvs::Image::named(name)) bean->jusnowContentPics->push_back(picture);
        for (const char* name : {"guide_3.png", "guide_1.png", "guide_2.png"})
            if (qvs::ImagePtr picture = qvs::Image::named(name)) bean->jusnowOprImg->push_back(picture);
        // Created with height 0 and handed to the table only after both calls below have filled
        // it.
        head = QVSLiveDetailMainCell::initWithFrame({0, 0, width, 0});
        head->refreshData(bean);
        head->setHasRelpyStatus(true);
        return head;
    }

public:
    std::shared_ptr<QVSLiveDetailBean> serverRecord;
    std::shared_ptr<QVSLiveDetailMainCell> head;
    // Brings the end of the head (operation section, "回帖") into view.
    void showHeadEnd() {
        // The top inset cancels out, so the offset comes to head height minus table height plus
        // 20. With a head of 900, a table of 500 and an inset of 64, `visible` is 436 and the
        // offset 900 - 436 - 64 + 20 = 420; the head then ends at 480, 20 points above the table's
        // lower edge.
        double visible = _tableView->frame().height() - _tableView->contentInset().top;
        _tableView->setContentOffset({0, head->frame().height() - visible - _tableView->contentInset().top + 20});
    }
};

}  // namespace

void recordHeadTour(HeadlessTour& tour) {
    auto page = std::make_shared<RecordPartsTourPage>();
    // Set before the push, because makeHead() reads it when the table is built. With a null record
    // the local values stand.
    page->serverRecord = tourServerContent::record(kRecordHeadAid);
    tour.push(page);
    tour.shoot("record-head");
    page->showHeadEnd();
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("record-head-operation");
    tour.tap(*page->commentButton, "the comment button");
    tour.advance(HeadlessTour::kSettle);
    // Nobody is signed in on the tour: the login prompt answers; the bar is brought up directly.
    tour.shoot("record-comment-login");
    for (auto& panel : qvs::AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(panel->cancelButtonIndex(), false);
    tour.advance(HeadlessTour::kSettle);
    page->commentBar->showInputView();
    tour.advance(HeadlessTour::kSettle);
    // type() reports whether the text was taken, which shows that showInputView() made the bar
    // ready for the keyboard.
    if (!tour.input().type("恢复得真好，请问是哪位医生做的呀？")) tour.fail("the comment bar took no typing");
    tour.shoot("record-comment-typing");
    tour.tap(*page->commentBar->picButton(), "the photo button");
    tour.advance(HeadlessTour::kSettle);
    auto picks = std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>();
    for (const char* name : {"guide_1.png", "guide_2.png", "guide_3.png"}) {
        auto bean = std::make_shared<QVSPickerImageBean>();
        bean->thumbnail = qvs::Image::named(name);
        bean->fullScreenImage = bean->thumbnail;
        // Names without a picture are dropped, so the count checked below follows what was really
        // handed over: with one of the three missing, the tray has to show two.
        if (bean->thumbnail) picks->push_back(bean);
    }
    // The photos are handed to the bar directly, without going through a picker screen.
    page->commentBar->finishSelectedImages(picks);
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("record-comment-photo-tray");
    if (page->commentBar->picNum() != static_cast<long>(picks->size())) tour.fail("the tray does not show the photos");
    page->commentBar->dismissInputView();
    tour.advance(HeadlessTour::kSettle);
}
