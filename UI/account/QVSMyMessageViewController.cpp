/*
 * Feeds the shared paged list with message rows and turns taps into screens. Rows travel as
 * std::any holding a shared_ptr<QVSMyMessageBean>: requestPage wraps them and messageAt unwraps
 * them. A tap on the row and a tap inside its cell both end in openTarget, while an avatar tap
 * goes to openPerson.
 */
#include "UI/account/QVSMyMessageViewController.h"

#include "UI/diary/QVSLiveDetailViewController.h"
#include "business/user/QVSMyMessageBean.h"
#include "business/user/QVSUserBiz.h"
#include "platform/ui/lists/TableView.h"

namespace {

constexpr char kMessageCellId[] = "QVSMyMessageCell";

}  // namespace

// The 13 is the height of the clear header that leaves a gap above the first row.
QVSMyMessageViewController::QVSMyMessageViewController() : QVSMyPagedListController(kTitle, kNodataType, 13) {}
QVSMyMessageViewController::~QVSMyMessageViewController() = default;

void QVSMyMessageViewController::makeSizingCell() { _calHeightCell = std::make_shared<QVSMyMessageCell>("calCell"); }

void QVSMyMessageViewController::requestPage(QVSPagedParams params, bool firstPage, RowsBlock success,
                                             QVSFailBlock fail) {
    QVSUserBiz::shareInstance().requestMyMessage(
        std::move(params), firstPage ? 0 : 1,
        [success = std::move(success)](long code, const std::vector<std::shared_ptr<QVSMyMessageBean>>& messages) {
            // The bean type must stay exactly shared_ptr<QVSMyMessageBean> inside the std::any;
            // beanAt casts back to it and yields null on a mismatch.
            success(code, Rows(messages.begin(), messages.end()));
        },
        std::move(fail));
}

std::shared_ptr<qvs::TableViewCell> QVSMyMessageViewController::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QVSMyMessageCell>(tableView.dequeueReusableCell(kMessageCellId));
    // Delegate and selection style stay with a reused cell, so they are set on creation only.
    if (!cell) {
        cell = std::make_shared<QVSMyMessageCell>(kMessageCellId);
        cell->delegate = this;
        cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    }
    cell->refreshCell(std::any(messageAt(indexPath.row)), indexPath.row);
    return cell;
}

double QVSMyMessageViewController::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&,
                                                                              const qvs::IndexPath& indexPath) {
    auto message = messageAt(indexPath.row);
    // Heights come from the off-screen sizing cell; a row without a bean collapses to 0.
    if (!message || !_calHeightCell) return 0;
    return _calHeightCell->calculateCellHeight(std::any(message), indexPath.row);
}

void QVSMyMessageViewController::didSelectRowAtIndexPath(qvs::TableView&, const qvs::IndexPath& indexPath) {
    if (auto message = messageAt(indexPath.row)) openTarget(*message);
}

void QVSMyMessageViewController::QVSMyMessageCellUserHeaderClick(QVSMyMessageCell& cell) {
    // A cell the table no longer shows gives row -1, which messageAt turns into null, so the tap
    // is dropped.
    if (auto message = messageAt(rowOfCell(cell))) openPerson(message->userInfo);
}

void QVSMyMessageViewController::QVSMyMessageCellClick(QVSMyMessageCell& cell) {
    if (auto message = messageAt(rowOfCell(cell))) openTarget(*message);
}

// A missing type counts as 0 and opens nothing. Type 6 with aid 40 and scid 7 opens diary record
// 40 at comment 7; type 5 passes no comment.
void QVSMyMessageViewController::openTarget(const QVSMyMessageBean& message) {
    using Detail = QVSLiveDetailViewController::DetailType;
    const long aid = message.aid.value_or(0);
    switch (message.type.value_or(0)) {
    case 2: openRecord(false, Detail::JumpToComment, aid, message.cid); break;
    case 3: openRecord(true, Detail::JumpToComment, aid, message.cid); break;
    // A reply to the user's comment opens at the user's own comment.
    case 4: openRecord(true, Detail::JumpToComment, aid, message.scid); break;
    case 5: openRecord(false, Detail::RecordIdOnly, aid, std::nullopt); break;
    case 6: openRecord(false, Detail::JumpToComment, aid, message.scid); break;
    default: break;
    }
}
