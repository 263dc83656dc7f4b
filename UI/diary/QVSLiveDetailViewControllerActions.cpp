// What a reader does on the record page: comment, reply, delete, like, report and share.

#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonHeartAnimation.h"
#include "UI/basicUI/QVSServerErrorView.h"
#include "UI/diary/QVSInputView.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "basicframework/QVSTypeConverter.h"
#include "basicframework/StringExtension.h"
#include "basicframework/network/QVSServerEnvelope.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/community/QVSReplyBean.h"
#include "business/community/QVSReplyCommentBean.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSPickerImageBean.h"
#include "business/photo/QVSPhotoBiz.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSNoLoginHandler.h"
#include "business/user/QVSShareContent.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/JsonField.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/net/ImageDownloader.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Window.h"

namespace {

// Carries out the reader's writes on the record page and folds the server's answers back into the
// table. Comments and replies appear on the page first and are sent afterwards, while deletions
// wait until the server accepts them. Rows can shift while a request runs, so callbacks find a
// floor again by pointer or by cid instead of trusting an old row number. Callbacks that touch the
// page first test a weak copy of alive_. The floor list, the row-keyed cache and sendRow_ describe
// the same rows, so they have to change together, which removeFloorAt does for removals.
constexpr long kReportSheetTag = 7;
constexpr char kDeleteFailedText[] = "删除失败";
constexpr char kCommentFailedText[] = "评论失败，请重试";
constexpr char kReportFailedText[] = "举报失败";
// The order is part of the request: the index of the tapped reason plus one is sent as the type.
// The third entry has index 2 and goes out as 3, so new reasons must not shift the existing ones.
const std::vector<std::string> kReportReasons{"垃圾广告", "人身攻击", "违规拉客", "男人闯入", "其他"};

// Signed in means that a user exists and has a nonzero id. A missing or zero id gives null, so
// callers need to test only one pointer.
std::shared_ptr<QVSUserInfoBean> detailSignedInUser() {
    auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
    return user && user->userid.value_or(0) != 0 ? user : nullptr;
}

// Blank in any script counts: a text of full-width spaces is as empty as one of ASCII blanks.
bool detailBlank(const std::string& text) { return StringExtension::trim(text).empty(); }

// The cache is keyed by row position, not by comment, so a key goes stale as soon as a row above
// it is added or removed.
std::string detailActionRowKey(long row) { return std::to_string(row); }

// Seconds since the epoch with a fraction; callers cut it to whole seconds when they fill
// create_time.
double detailNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// A missing envelope, a malformed one and a nonzero code all count as a refusal; only a readable
// envelope with code 0 passes.
bool QVSLiveDetailViewController::accepted(const nlohmann::json* reply) {
    QVSServerEnvelope envelope = QVSServerEnvelope::read(reply);
    return !envelope.missing && !envelope.malformed && envelope.code == 0;
}

// The server's own message wins. The fallback is used when the message is not text or is an empty
// string.
std::string QVSLiveDetailViewController::messageOr(const nlohmann::json* reply, const char* fallback) {
    QVSServerEnvelope envelope = QVSServerEnvelope::read(reply);
    const auto message = qvs::JsonField::stringOf(envelope.message);
    return message && !message->empty() ? *message : fallback;
}

// Needs the app delegate, its error view and its window; when one of them is not there the text is
// dropped silently.
void QVSLiveDetailViewController::showAlertView(const std::string& text) {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    if (app && app->errorView && app->window) app->errorView->showTips(text, *app->window);
}

// The alert is held in a member so that it outlives this call. The report confirmation uses the
// same member, so a later message replaces an earlier one. It has no delegate, so its button never
// reaches alertViewClickedButtonAtIndex.
void QVSLiveDetailViewController::emptyTextAlert() {
    messageAlert_ = std::make_shared<qvs::AlertView>("", kEmptyReplyMessage, nullptr, "确定", std::vector<std::string>{});
    messageAlert_->show();
}

// Only the drop to zero matters here: the head then loses its reply status and has to be put into
// the table again. Any other count leaves the head alone.
void QVSLiveDetailViewController::floorCountChanged() {
    if (floorCount() == 0) {
        mainCell_->setHasRelpyStatus(false);
        putHeadAgain();
    }
}

// Returns the first match, or -1 when there is none. A missing cid compares as 0, and floors
// written on this page start with 0 too, so only a nonzero cid points at a particular floor.
long QVSLiveDetailViewController::rowOfFloorId(long cid) const {
    for (long row = 0; row < floorCount(); ++row)
        if (floorAt(row)->cid.value_or(0) == cid) return row;
    return -1;
}

// ---- Comments ----

void QVSLiveDetailViewController::QVSDetailTableViewBottomCommentOnClick() {
    inputView_->setPlaceHolderText(std::string("回复楼主:"));
    inputView_->showInputView();
}

// Sign-in and blank text are checked before anything changes. After that the floor is built and
// shown, and only then is the request sent. The table and the callbacks share the same floor
// object, so what an answer writes into it is what the page shows.
void QVSLiveDetailViewController::QVSInputViewDidComment(const std::string& text, const Images& images) {
    auto user = detailSignedInUser();
    if (!user) {
        QVSNoLoginHandler::shareInstance().handleNoLogin(4);
        return;
    }
    if (detailBlank(text)) {
        emptyTextAlert();
        return;
    }
    long n = floorCount();
    // sendRow_ is the row of the first comment written on this page, or -1 for none. With five
    // floors shown the first send sets it to 5, and a second send leaves it there.
    if (sendRow_ == -1) sendRow_ = n;

    auto floor = std::make_shared<QVSReplyBean>();
    floor->userInfo = user;
    floor->isOnefloor = false;
    // Typed text is escaped before links are marked: typed tags stay text.
    std::string markup = QVSTypeConverter::checkStringHasURL(text);
    // content is what the page shows and serverContent is what the request carries. They are equal
    // for a comment but differ for a reply addressed to a user.
    floor->content = markup;
    floor->serverContent = markup;
    floor->create_time = static_cast<long>(detailNow());
    floor->isJustnowSend = true;
    floor->jusnowPics = std::make_shared<std::vector<std::shared_ptr<qvs::Image>>>();
    // The bean wants non-const pointers; the cast shares the same images and copies no pixels.
    for (const auto& image : images) floor->jusnowPics->push_back(std::const_pointer_cast<qvs::Image>(image));
    floor->aid = recordAid();
    floor->cid = 0;
    floor->ding_num = 0;
    floor->comment_num = 0;
    floor->status = 0;
    floor->_isSending = true;
    floor->userid = recordAuthorId();
    // The new floor follows the last one shown (the first is floor 1) until the server numbers it.
    auto last = n > 0 ? floorAt(n - 1) : nullptr;
    // After a last floor numbered 12 this gives 13. If the last floor has no number the row count
    // stands in, so four floors give 5, and an empty page gives 1.
    floor->floor = (last && last->floor ? *last->floor : n) + 1;
    _dataSource.emplace_back(floor);

    // The flag covers just the table change and the scroll below, and is down again before the
    // request starts.
    isSendComment_ = true;
    // The first comment also changes the head, so the whole table is reloaded. Later ones insert a
    // single row at n, the count from before the append: with three floors shown, the new one is
    // row 3.
    if (floorCount() == 1) {
        _tableView->reloadData();
        mainCell_->setHasRelpyStatus(true);
        putHeadAgain();
    } else {
        insertCells(n, 1);
    }
    // This has to follow the insertion, because the target row does not exist in the table before
    // it.
    _tableView->scrollToRowAtIndexPath(qvs::IndexPath::forRow(floorCount() - 1, 0), qvs::TableViewScrollPosition::Bottom,
                                       false);
    isSendComment_ = false;

    // The bar empties itself after this send: its photos are kept to give back on a failure.
    std::vector<std::shared_ptr<QVSPickerImageBean>> photoBeans;
    // Copies the list itself and not the pointer, so emptying the bar's own list leaves this one
    // intact.
    if (inputView_->picBeans()) photoBeans = *inputView_->picBeans();
    nlohmann::json body = {{"aid", floor->aid.value_or(0)}, {"content", *floor->serverContent}};
    QVSPhotoList photos;
    for (const auto& image : images) photos.push_back(image);
    // The callbacks hold a raw this, which does not keep the page alive. Once this weak pointer
    // has expired, no member may be touched.
    std::weak_ptr<int> alive = alive_;
    // Under way until the comment's answer or a failure, photos and all, even past the page.
    const auto sent = qvs::BackgroundTask::begin();
    auto& discuss = QVSDiscussBiz::shareInstance();
    // Three endings are possible: an answer, an error with a JSON body and a network error. Each
    // ends the background task before it looks at the page, so the task is released even when the
    // page has gone.
    discuss.requestSendComment(
        body, photos,
        [this, alive, floor, sent](long, const nlohmann::json* value) {
            sent.end();
            // When no comment written here is left on the page, the answer changes nothing, the
            // comment count included.
            if (alive.expired() || sendRow_ == -1) return;
            floor->_isSending = false;
            // Without a value the floor keeps the fields filled in above.
            if (value) floor->refreshFromDic(value);
            long row = -1;
            // The floor is searched by pointer because rows may have been added or removed since
            // the send.
            for (long r = 0; r < floorCount(); ++r)
                if (floorAt(r) == floor) row = r;
            if (auto* cell = row >= 0 ? visibleFloorCell(row) : nullptr) {
                cell->setBottomViewEnable(true);
                // The server's answer may number the floor differently.
                QVSLiveDetailOtherCell::refreshUserLine(*cell->userInfoView(), *floor);
            }
            // The count rises only once the server has answered, so the failure path has no count
            // to take back.
            updateButtomCommentNum(commentNum + 1);
        },
        [this, alive, floor, text, photoBeans, sent](long, const nlohmann::json&) {
            sent.end();
            if (!alive.expired()) commentFailed(floor, text, photoBeans);
        },
        [this, alive, floor, text, photoBeans, sent](long, const QVSNetworkError*) {
            sent.end();
            if (!alive.expired()) commentFailed(floor, text, photoBeans);
        });
}

// Undoes a send: the provisional floor leaves the page and the bar gets its contents back. Both
// error callbacks end here, after they have checked that the page still exists.
void QVSLiveDetailViewController::commentFailed(const std::shared_ptr<QVSReplyBean>& floor, const std::string& text,
                                                const std::vector<std::shared_ptr<QVSPickerImageBean>>& photos) {
    showAlertView(kCommentFailedText);
    // The pointer identifies the floor, since its cid is still 0 and its row may have moved. The
    // loop stops right after the removal because the list has changed under it.
    for (long row = 0; row < floorCount(); ++row) {
        if (floorAt(row) != floor) continue;
        removeFloorAt(row);
        break;
    }
    // Nothing typed is lost: the text and the photos go back into the comment bar.
    inputView_->textView()->setText(text);
    inputView_->finishSelectedImages(std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>(photos));
}

// Takes a floor off the page and keeps the row-keyed state in step.
void QVSLiveDetailViewController::removeFloorAt(long row) {
    // The row must exist; both callers have just found it by a search. The count is taken before
    // the erase so that the last old row is still included below.
    long n = floorCount();
    // Every floor below the gap moves up by one, so their keys go stale as well. Removing row 2 of
    // 5 clears the keys 2, 3 and 4.
    for (long r = row; r < n; ++r) clearCacheForKey(detailActionRowKey(r));
    // The list shrinks first, so the row deletion reported to the table describes a change the
    // data already shows.
    _dataSource.erase(_dataSource.begin() + row);
    if (floorCount() > 0) {
        _tableView->beginUpdates();
        _tableView->deleteRowsAtIndexPaths({qvs::IndexPath::forRow(row, 0)}, qvs::TableViewRowAnimation::Fade);
        _tableView->endUpdates();
    } else {
        // With the last floor gone the head changes too, so the table is reloaded instead of
        // fading out one row.
        mainCell_->setHasRelpyStatus(false);
        putHeadAgain();
        _tableView->reloadData();
    }
    // Take seven floors with sendRow_ 5. Removing row 2 moves it to 4, while removing row 6 leaves
    // it at 5 because row 5 is still there. With only six floors, removing row 5 leaves five, and
    // 5 >= 5 resets it to -1.
    if (sendRow_ != -1) {
        if (row < sendRow_)
            --sendRow_;
        else if (sendRow_ >= floorCount())
            sendRow_ = -1;  // no comment written on the page remains
    }
}

// ---- Replies ----

void QVSLiveDetailViewController::replyComment(QVSLiveDetailOtherCell& cell, long commentIndex) {
    // Opens the reply bar for a floor when commentIndex is -1, or for one of its replies
    // otherwise. Nothing is sent here: the choice is stored and read back by QVSInputViewDidReply,
    // which checks the sign-in for both kinds.
    long row = rowOfCell(cell);
    auto floor = floorAt(row);
    if (!floor) return;
    std::string nickname;
    if (commentIndex == -1) {
        if (!detailSignedInUser()) {
            QVSNoLoginHandler::shareInstance().handleNoLogin(4);
            return;
        }
        nickname = floor->userInfo ? floor->userInfo->nickname.value_or("") : "";
    } else {
        // The index comes from a cell that may show an older list, so it is checked against the
        // current one.
        if (!floor->replys || commentIndex < 0 || commentIndex >= static_cast<long>(floor->replys->size())) return;
        const auto& reply = (*floor->replys)[commentIndex];
        nickname = reply->userInfo ? reply->userInfo->nickname.value_or("") : "";
    }
    replyInputView_->setPlaceHolderText(std::optional<std::string>("回复" + nickname + ":"));
    // The path is used as a pair: section holds the floor's row and row holds the reply index.
    // Answering the third reply of floor row 4 stores section 4 and row 2; answering the floor
    // itself stores row -1.
    replyCommentIndexPath_ = qvs::IndexPath::forRow(commentIndex, row);
    replyInputView_->showInputView();
}

// Adds the reply to the floor stored by replyComment, scrolls it into view and then sends it.
// Images handed over with a reply are not used.
void QVSLiveDetailViewController::QVSInputViewDidReply(const std::string& text, const Images&) {
    auto user = detailSignedInUser();
    if (!user) {
        QVSNoLoginHandler::shareInstance().handleNoLogin(4);
        return;
    }
    if (detailBlank(text)) {
        emptyTextAlert();
        return;
    }
    // The target is cleared after a send, so a second send without a new choice stops here.
    if (!replyCommentIndexPath_) return;
    long row = replyCommentIndexPath_->section;
    long answered = replyCommentIndexPath_->row;
    auto floor = floorAt(row);
    if (!floor) return;
    // The answered reply went while the bar was open: the answer would land on nothing.
    if (answered != -1 && (!floor->replys || answered < 0 || answered >= static_cast<long>(floor->replys->size())))
        return;
    // The row is about to gain a reply, so what was cached for it no longer fits; it has to go
    // before the reload below.
    clearCacheForKey(detailActionRowKey(row));
    auto reply = std::make_shared<QVSReplyCommentBean>();
    reply->userInfo = user;
    std::string markup = QVSTypeConverter::checkStringHasURL(text);
    // Stays 0 when the floor itself is answered, or when the answered reply carries no user.
    long answeredUser = 0;
    if (answered != -1) {
        const auto& target = (*floor->replys)[answered];
        answeredUser = target->userInfo ? target->userInfo->userid.value_or(0) : 0;
        reply->content = QVSTypeConverter::getReplyToUserString(
            answeredUser, target->userInfo ? target->userInfo->nickname.value_or("") : "", markup);
    } else {
        reply->content = markup;
    }
    // The server gets the bare text and the answered user's id as separate fields; the form that
    // names the user is only for display.
    reply->serverContent = markup;
    reply->create_time = static_cast<long>(detailNow());
    reply->_isSending = true;
    // A floor without replies may have no list at all, so one is made before the first reply is
    // added.
    if (!floor->replys) floor->replys = std::make_shared<std::vector<std::shared_ptr<QVSReplyCommentBean>>>();
    floor->replys->push_back(reply);

    // A row that is off screen needs no redraw now. The cell is looked up again after the reload,
    // which may have put another one in its place.
    if (visibleFloorCell(row))
        _tableView->reloadRowsAtIndexPaths({qvs::IndexPath::forRow(row, 0)}, qvs::TableViewRowAnimation::Fade);

    // Keep the new reply just above the bar.
    if (auto* cell = visibleFloorCell(row); cell && cell->getReplyTable()) {
        qvs::TableView& replies = *cell->getReplyTable();
        long last = static_cast<long>(floor->replys->size()) - 1;
        // Prefers the newest reply and falls back to the one before it if the inner table has no
        // cell for the newest yet. With four replies it tries row 3, then row 2, and otherwise
        // gives -1 and leaves the scroll position alone.
        long target = replies.cellForRowAtIndexPath(qvs::IndexPath::forRow(last, 0)) ? last
                      : (floor->replys->size() >= 2 && replies.cellForRowAtIndexPath(qvs::IndexPath::forRow(last - 1, 0)))
                          ? last - 1
                          : -1;
        if (target >= 0) {
            qvs::Rect rect = replies.rectForRowAtIndexPath(qvs::IndexPath::forRow(target, 0));
            // Rows of the inner table are measured in its own coordinates, so the bottom edge is
            // converted before it is compared with the outer offset.
            qvs::Point p = _tableView->convertPointFromView({0, rect.maxY()}, &replies);
            double offsetY = _tableView->contentOffset().y;
            double d;
            if (answered != -1) {
                // p.y - offsetY is where the reply's bottom edge sits on screen. With the bar at
                // 400, p.y 900 and an offset of 350 it sits at 550, so d is -150 and the new
                // offset is 500, which brings the edge to 400.
                d = inputViewY_ - (p.y - offsetY);
            } else {
                qvs::Rect first = replies.rectForRowAtIndexPath(qvs::IndexPath::forRow(0, 0));
                // When the floor itself is answered, the page moves by the height from the first
                // reply's top to the target's bottom. A top at 600 and a bottom at 720 give d
                // -120, so the offset grows by 120.
                d = _tableView->convertPointFromView({0, first.y()}, &replies).y - p.y;
            }
            _tableView->setContentOffset({0, offsetY - d});
        }
    }

    nlohmann::json body = {{"cid", floor->cid.value_or(0)}, {"content", markup}, {"userid", answeredUser}};
    replyCommentIndexPath_.reset();
    std::weak_ptr<int> alive = alive_;
    const auto sent = qvs::BackgroundTask::begin();  // until the answer, even past the page
    QVSDiscussBiz::shareInstance().requestSendReplyComment(
        body,
        [alive, reply, sent](long, const nlohmann::json* value) {
            sent.end();
            if (alive.expired()) return;
            reply->_isSending = false;
            // The answer itself is the new reply's number. deleteComment sends this cid, so the
            // reply needs it before it can be deleted by name.
            if (auto cid = qvs::JsonField::numberOf(value)) reply->cid = *cid;
        },
        [sent](long, const QVSNetworkError*) { sent.end(); });
}

// ---- Deletion ----

void QVSLiveDetailViewController::deleteComment(QVSLiveDetailOtherCell& cell, long commentIndex) {
    // Deletes a reply inside a floor. The callback keeps the floor and the reply themselves,
    // because both indexes may be out of date by the time the answer arrives.
    long row = rowOfCell(cell);
    auto floor = floorAt(row);
    if (!floor || !floor->replys || commentIndex < 0 || commentIndex >= static_cast<long>(floor->replys->size())) return;
    auto reply = (*floor->replys)[commentIndex];
    std::weak_ptr<int> alive = alive_;
    QVSDiscussBiz::shareInstance().requestDeleteReplyComment(
        nlohmann::json{{"cid", reply->cid.value_or(0)}},
        [this, alive, floor, reply](long, const nlohmann::json* answer) {
            if (alive.expired()) return;
            if (!accepted(answer)) {
                showAlertView(messageOr(answer, kDeleteFailedText));
                return;
            }
            auto& list = *floor->replys;
            // The list may have changed during the request; a reply that is already gone needs no
            // further work.
            auto at = std::find(list.begin(), list.end(), reply);
            if (at == list.end()) return;
            list.erase(at);
            long row = -1;
            for (long r = 0; r < floorCount(); ++r)
                if (floorAt(r) == floor) row = r;
            if (row < 0) return;
            // The cached entry is dropped even when the row is off screen, so that it is not
            // reused when the row is shown again.
            clearCacheForKey(detailActionRowKey(row));
            if (visibleFloorCell(row)) {
                _tableView->beginUpdates();
                _tableView->reloadRowsAtIndexPaths({qvs::IndexPath::forRow(row, 0)}, qvs::TableViewRowAnimation::Fade);
                _tableView->endUpdates();
            }
        },
        [](long, const QVSNetworkError*) {});
}

// Despite its name this concerns a whole floor, and it only asks the question. The deletion
// happens in alertViewClickedButtonAtIndex once the reader confirms.
void QVSLiveDetailViewController::deleteReplyComment(QVSLiveDetailOtherCell& cell) {
    auto floor = floorAt(rowOfCell(cell));
    if (!floor) return;
    // The question names the comment, not its row: rows move while it is open.
    pendingDeleteCid_ = floor->cid.value_or(0);
    deleteAlert_ = std::make_shared<qvs::AlertView>("确定删除回复?", "", this, "取消", std::vector<std::string>{"确定"});
    // The tag carries the cid to the click handler, which reads it from the alert.
    deleteAlert_->setTag(pendingDeleteCid_);
    deleteAlert_->show();
}

// Shared by several alerts, told apart by address; the two sending alerts must match their tag as
// well. For the delete question, index 1 is the confirming button and any other index ends it.
void QVSLiveDetailViewController::alertViewClickedButtonAtIndex(qvs::AlertView& alert, long buttonIndex) {
    if (&alert == sendingAlert_.get() && alert.tag() == kSendingAlertTag)
        return sendingAlertViewClickedButtonAtIndex(buttonIndex);
    if (&alert == sendFailAlert_.get() && alert.tag() == kSendFailAlertTag)
        return sendFailAlertViewClickedButtonAtIndex(buttonIndex);
    if (&alert != deleteAlert_.get() || buttonIndex != 1) return;
    long cid = alert.tag();
    // The floor may have left the page while the question was open, in which case no request is
    // sent.
    if (rowOfFloorId(cid) < 0) return;
    std::weak_ptr<int> alive = alive_;
    QVSDiscussBiz::shareInstance().requestDeleteReplyComment(
        nlohmann::json{{"cid", cid}},
        [this, alive, cid](long, const nlohmann::json* answer) {
            if (alive.expired()) return;
            if (!accepted(answer)) {
                showAlertView(messageOr(answer, kDeleteFailedText));
                return;
            }
            // Searched once more, since the row found before the request may have moved or gone by
            // now.
            long row = rowOfFloorId(cid);
            if (row < 0) return;
            // The table keeps its offset: the rows below move up into the gap by themselves.
            removeFloorAt(row);
            // The shown count stops at 0 even if it was already 0 before this deletion.
            updateButtomCommentNum(std::max(0, commentNum - 1));
        },
        [](long, const QVSNetworkError*) {});
}

// ---- Likes ----

void QVSLiveDetailViewController::QVSDetailTableViewBottomLikeOnClick() {
    if (!detailSignedInUser()) {
        QVSNoLoginHandler::shareInstance().handleNoLogin(0);
        return;
    }
    int count = likeNum;
    long state;
    // The heart's own state decides the direction. With likeNum 8 an unliked heart gives 9 and
    // state 1, and a liked one gives 7 and state 0.
    if (!QVSHeartAnimation::isLiked(*likeButton)) {
        QVSHeartAnimation::likeAnimation(*likeButton);
        ++count;
        state = 1;
    } else {
        QVSHeartAnimation::unLikeAnimation(*likeButton);
        --count;
        state = 0;
    }
    setLikeStatus(recordAid(), state);
    updateButtomLikeNum(count);
}

// status is the state to set, not the one before the tap. It goes to the page and to the shared
// like handler under the same cid, so both must be given the same value.
void QVSLiveDetailViewController::likeComment(QVSLiveDetailOtherCell& cell, bool status) {
    auto floor = cell.replyBean();
    if (!floor) return;
    long cid = floor->cid.value_or(0);
    setLikeCommentStatus(cid, status ? 1 : 0);
    QVSMyLikeHandler::defaultHandler().like(cid, status ? 1 : 0);
}

// ---- Report ----

void QVSLiveDetailViewController::QVSLiveDetailMainCellReportButtonOnClick() {
    if (!detailSignedInUser()) {
        QVSNoLoginHandler::shareInstance().handleNoLogin(3);
        return;
    }
    reportSheet_ = std::make_shared<qvs::ActionSheet>("请选择举报理由", this, "取消", std::nullopt, kReportReasons);
    reportSheet_->setTag(kReportSheetTag);
    reportSheet_->showInView(*view());
}

void QVSLiveDetailViewController::actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) {
    // An index outside the list of reasons, such as one for a cancel, ends here. The indexes 0 to
    // 4 pass and are sent as the types 1 to 5.
    if (sheet.tag() != kReportSheetTag || buttonIndex < 0 || buttonIndex >= static_cast<long>(kReportReasons.size()))
        return;
    nlohmann::json body = {{"aid", recordAid()}, {"type", buttonIndex + 1}};
    std::weak_ptr<int> alive = alive_;
    QVSUserBiz::shareInstance().requestReport(
        body,
        [this, alive](long, const nlohmann::json* reply) {
            if (alive.expired()) return;
            if (!accepted(reply)) {
                showAlertView(messageOr(reply, kReportFailedText));
                return;
            }
            messageAlert_ = std::make_shared<qvs::AlertView>("", "举报成功\r\nQuvessa正在处理", nullptr, "确定",
                                                             std::vector<std::string>{});
            messageAlert_->show();
        },
        [](long, const QVSNetworkError*) {});
}

// ---- Share ----

std::shared_ptr<QVSShareContentHandler> QVSLiveDetailViewController::shareHandler() {
    // Made on first use and then kept. The delegate is what brings the success and failure calls
    // back to this page.
    if (!shareHandler_) {
        shareHandler_ = std::make_shared<QVSShareContentHandler>();
        shareHandler_->delegate = this;
    }
    return shareHandler_;
}

// The privacy menu calls this too, with itself as the sender, so whatever view is passed in ends
// up fully opaque.
void QVSLiveDetailViewController::shareButtonOnClick(qvs::View& sender) {
    sender.setAlpha(1);
    shareView_->showInView(*view(), nullptr);
}

// Gathers plain copies, so the result does not depend on the record afterwards. Missing text
// becomes empty and a missing aid becomes 0, which the callers take as nothing to link to or to
// report.
QVSLiveDetailViewController::ShareSubject QVSLiveDetailViewController::shareSubject() const {
    ShareSubject subject;
    const QVSLiveDetailBean* record = liveDetailHeaderBean.get();
    if (!record) return subject;
    subject.aid = record->aid.value_or(0);
    subject.title = record->title.value_or("");
    subject.summery = record->summery.value_or("");
    subject.content = record->content.value_or("");
    if (record->afterPhotosArray && !record->afterPhotosArray->empty() && record->afterPhotosArray->front())
        subject.picture = record->afterPhotosArray->front()->picurl.value_or("");
    return subject;
}

// The text and the address are ready at once, but a picture has to be fetched first, so the
// handover to the share handler may happen well after this returns.
void QVSLiveDetailViewController::QVSShareViewContentWithType(int platType) {
    const ShareSubject subject = shareSubject();
    auto content = std::make_shared<QVSShareContent>();
    content->title = subject.title;
    // The first text that is not blank wins, and it is passed on untrimmed. A summery of two
    // spaces with the content "Day 3" shares "Day 3".
    content->content = !detailBlank(subject.summery) ? subject.summery
                       : !detailBlank(subject.content) ? subject.content
                                                       : "";
    if (subject.aid > 0) {
        char path[64];
        // The cast gives the format the same argument type on platforms where long is narrower.
        // snprintf cuts the result at 63 characters, so the buffer cannot overrun.
        std::snprintf(path, sizeof path, subject.addressFormat, static_cast<long long>(subject.aid));
        content->url = qvs::Settings::shared().string(subject.hostSetting) + path;
    }
    // This is the same object the handler receives, so a picture added after the download shows up
    // here as well.
    lastShareContent_ = content;
    const int pageType = subject.pageType;
    std::string picture = StringExtension::trim(subject.picture);
    if (picture.empty()) {
        shareHandler()->shareContent(content, pageType, platType);
        return;
    }
    std::weak_ptr<int> alive = alive_;
    qvs::ImageDownloader::shared().downloadImage(
        picture, qvs::kImageContinueInBackground,
        [this, alive, content, platType, pageType](qvs::ImagePtr image, const std::shared_ptr<const std::string>&,
                                                   const std::optional<qvs::HttpError>& error, bool) {
            // The page and the share handler are touched only on the main loop, and alive is
            // tested there, after the hop. The error is a reference from the downloader, so only
            // the fact that there was one is carried along.
            qvs::RunLoop::main().post([this, alive, content, platType, pageType, image, failed = error.has_value()] {
                if (alive.expired()) return;
                // A failed download does not stop the share; the content goes out without a
                // picture.
                if (!failed && image) content->image = image;
                shareHandler()->shareContent(content, pageType, platType);
            });
        });
}

void QVSLiveDetailViewController::QVSShareContentHandlerSuccess() {
    showAlertView("分享成功");
    const ShareSubject subject = shareSubject();
    // Telling the server about the share is done without waiting: both callbacks are empty, so the
    // reader sees the success text whatever comes of it.
    if (subject.aid != 0)
        QVSUserBiz::shareInstance().requestShareRecord(nlohmann::json{{"aid", subject.aid}, {"bid", subject.shareKind}},
                                                       [](long, const nlohmann::json*) {},
                                                       [](long, const QVSNetworkError*) {});
}

void QVSLiveDetailViewController::QVSShareContentHandlerFail(int code) {
    // Some codes may have no text, and then nothing is shown.
    if (auto text = QVSShareContentHandler::failureMessage(code)) showAlertView(*text);
}
