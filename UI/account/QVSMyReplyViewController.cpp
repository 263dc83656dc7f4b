/*
 * Supplies a paged list with the user's replies and acts on the touches its cells report. Pages
 * arrive through requestPage as typed beans and are handed on as generic rows, which replyAt turns
 * back into beans. One cell that is kept for measuring gives the row heights, while reusable cells
 * show the entries. Cell callbacks look up the row at the moment of the touch and then open a
 * target or show the copy menu, whose action finds its entry through longPressRow.
 */
#include "UI/account/QVSMyReplyViewController.h"

#include "UI/basicUI/VexLabelComponentsStructure.h"
#include "UI/basicUI/VexRichLabel.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "business/user/QVSMyReplyBean.h"
#include "business/user/QVSUserBiz.h"
#include "platform/ui/input/Pasteboard.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/MenuController.h"

namespace {

constexpr char kReplyCellId[] = "QVSMyRelyCell";

}  // namespace

QVSMyReplyViewController::QVSMyReplyViewController() : QVSMyPagedListController(kTitle, kNodataType, 10) {}
QVSMyReplyViewController::~QVSMyReplyViewController() {
    // The shared menu outlives the screen: its copy item must not call into a gone list.
    auto& menu = qvs::MenuController::sharedMenuController();
    // Items are cleared only if one of them targets this screen, since another screen may have put
    // its own into the shared menu. The loop must stop after that, because the list it walks has
    // been replaced.
    for (const auto& item : menu.menuItems())
        if (item.target == this) {
            menu.setMenuVisible(false, false);
            menu.setMenuItems({});
            break;
        }
}

void QVSMyReplyViewController::makeSizingCell() { _calHeightCell = std::make_shared<QVSMyReplyCell>("calCell"); }

void QVSMyReplyViewController::requestPage(QVSPagedParams params, bool, RowsBlock success, QVSFailBlock fail) {
    // Both the first and the further pages go out with type 1.
    QVSUserBiz::shareInstance().requestMyComment(
        std::move(params), 1,
        [success = std::move(success)](long code, const std::vector<std::shared_ptr<QVSMyReplyBean>>& replies) {
            success(code, Rows(replies.begin(), replies.end()));
        },
        std::move(fail));
}

std::shared_ptr<qvs::TableViewCell> QVSMyReplyViewController::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    // An empty reuse queue and a cell of another type both end as null here, and a new cell is
    // made.
    auto cell = std::dynamic_pointer_cast<QVSMyReplyCell>(tableView.dequeueReusableCell(kReplyCellId));
    if (!cell) {
        cell = std::make_shared<QVSMyReplyCell>(kReplyCellId);
        // The delegate and selection style are set once, as a reused cell keeps them.
        cell->delegate = this;
        cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    }
    // The any must hold exactly a shared_ptr to QVSMyReplyBean, the type the cell casts to.
    cell->refreshCell(std::any(replyAt(indexPath.row)), indexPath.row);
    return cell;
}

// Uses the same calculateCellHeight as the visible cell, so the reserved height fits what
// refreshCell lays out. It returns 0 when the entry or the measuring cell is missing.
double QVSMyReplyViewController::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&,
                                                                            const qvs::IndexPath& indexPath) {
    auto entry = replyAt(indexPath.row);
    if (!entry || !_calHeightCell) return 0;
    return _calHeightCell->calculateCellHeight(std::any(entry), indexPath.row);
}

void QVSMyReplyViewController::scrollViewDidScroll(qvs::ScrollView& scrollView) {
    QVSMyPagedListController::scrollViewDidScroll(scrollView);
    auto& menu = qvs::MenuController::sharedMenuController();
    // The menu points at where the cell was when pressed, so it is hidden once the list moves.
    if (menu.isMenuVisible()) menu.setMenuVisible(false, true);
}

// The first argument of openRecord separates the two targets: kind 4 takes the same path as 1, and
// kind 3 the same as 2. Kinds 3 and 4 therefore differ here although the cell words them alike. A
// missing aid goes out as 0.
void QVSMyReplyViewController::openEntry(const QVSMyReplyBean& entry, int detailType, std::optional<long> cid) {
    const long aid = entry.aid.value_or(0);
    switch (entry.replyType.value_or(0)) {
    case 1:
    case 4: openRecord(false, detailType, aid, cid); break;
    case 2:
    case 3: openRecord(true, detailType, aid, cid); break;
    default: break;
    }
}

void QVSMyReplyViewController::QVSMyReplyCellUserHeaderClick(QVSMyReplyCell& cell) {
    if (auto entry = replyAt(rowOfCell(cell))) openPerson(entry->userInfo);
}

void QVSMyReplyViewController::QVSMyReplyCellContentClick(QVSMyReplyCell& cell) {
    // The same target as a tap on the replied-to text, but with the entry's cid, so that the
    // detail screen can go to that comment.
    if (auto entry = replyAt(rowOfCell(cell)))
        openEntry(*entry, QVSLiveDetailViewController::JumpToComment, entry->cid);
}

void QVSMyReplyViewController::QVSMyReplyCellReplyClick(QVSMyReplyCell& cell) {
    if (auto entry = replyAt(rowOfCell(cell))) openEntry(*entry, QVSLiveDetailViewController::RecordIdOnly, std::nullopt);
}

void QVSMyReplyViewController::QVSMyReplyCellContentLongPress(QVSMyReplyCell& cell) {
    const long row = rowOfCell(cell);
    if (row < 0) return;
    becomeFirstResponder();
    // The menu action receives no argument, so the row is kept here for copyText.
    longPressRow = row;
    auto& menu = qvs::MenuController::sharedMenuController();
    // Naming this screen as the target is what lets the destructor recognise and remove the item.
    menu.setMenuItems({{kCopyTitle, this, [this] { copyText(); }}});
    menu.setTargetRect(cell.frame(), *_tableView);
    menu.setMenuVisible(true, true);
}

void QVSMyReplyViewController::copyText() {
    auto entry = replyAt(longPressRow);
    if (!entry) return;
    // What the user reads: the markup of links and pictures is the app's, not the user's words.
    auto parsed = VexRichLabel::extractTextStyle(entry->content.value_or(""));
    qvs::Pasteboard::generalPasteboard().setString(parsed ? parsed->plainTextData : std::string());
}
