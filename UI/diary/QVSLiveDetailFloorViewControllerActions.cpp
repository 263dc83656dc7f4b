// What a reader does on the floor page: answer the floor or a reply, delete, copy, like, and
// open pictures, links and personal pages.

#include <chrono>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSServerErrorView.h"
#include "UI/basicUI/QVSWebViewController.h"
#include "UI/diary/QVSLiveDetailFloorViewController.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/frame/QVSShowPicAnimationHandler.h"
#include "basicframework/QVSTypeConverter.h"
#include "basicframework/StringExtension.h"
#include "basicframework/network/QVSServerEnvelope.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/community/QVSReplyBean.h"
#include "business/community/QVSReplyCommentBean.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSNoLoginHandler.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/JsonField.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/input/Pasteboard.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/MenuController.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/Window.h"

namespace {

constexpr char kFloorActionsDeleteFailed[] = "删除失败";

// Null means signed out: a user record without an id, or with id 0, does not count as signed in.
std::shared_ptr<QVSUserInfoBean> floorActionsSignedIn() {
    auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
    return user && user->userid.value_or(0) != 0 ? user : nullptr;
}

long floorActionsUserId(const std::shared_ptr<QVSUserInfoBean>& user) { return user ? user->userid.value_or(0) : 0; }

std::string floorActionsNickname(const std::shared_ptr<QVSUserInfoBean>& user) {
    return user ? user->nickname.value_or("") : "";
}

// The service hands a deletion's reply over unjudged: only code 0 is the server's yes.
bool floorActionsAccepted(const nlohmann::json* reply) {
    QVSServerEnvelope envelope = QVSServerEnvelope::read(reply);
    return !envelope.missing && !envelope.malformed && envelope.code == 0;
}

std::string floorActionsRefusal(const nlohmann::json* reply) {
    QVSServerEnvelope envelope = QVSServerEnvelope::read(reply);
    // The server's own message is preferred; a reply without one, or with an empty one, gets the
    // fixed text.
    const auto message = qvs::JsonField::stringOf(envelope.message);
    return message && !message->empty() ? *message : kFloorActionsDeleteFailed;
}


}  // namespace

// ---- Choosing what to answer ----

bool QVSLiveDetailFloorViewController::isOwnReply(long row) const {
    auto reply = replyAt(row);
    // Missing users have id 0. Without the test on me, a signed-out reader would match a reply
    // that has no author, 0 against 0, and be offered its deletion.
    long me = floorActionsUserId(floorActionsSignedIn());
    return reply && me != 0 && floorActionsUserId(reply->userInfo) == me;
}


void QVSLiveDetailFloorViewController::commentClick() {
    if (!floorActionsSignedIn()) QVSNoLoginHandler::shareInstance().handleNoLogin(4);
    // -1 stands for the floor itself. QVSInputViewDidReply() then finds no answered reply and
    // sends user id 0, and keyboardWillShow() leaves the list where it is.
    replyRow_ = -1;
    commentInput_->setPlaceHolderText("回复" + floorActionsNickname(replyBean ? replyBean->userInfo : nullptr) + ":");
    commentInput_->showInputViewOnBottom();
}

void QVSLiveDetailFloorViewController::QVSLiveDetailReplyCellClick(QVSLiveDetailReplyCell& cell, long type,
                                                                   const std::optional<std::string>& link) {
    long row = rowOfCell(cell);
    if (row < 0) return;
    // The type picks the action: 5 opens the person named in the link, 0 opens the link as a web
    // page, and -1, a tap outside links, answers or deletes the reply. A 5 or 0 without a link
    // does nothing.
    if (type == 5 && link) {
        auto person = std::make_shared<QVSPersonInfoBean>();
        person->userid = QVSTypeConverter::getUserIdByTag(*link);
        auto& personPage = QVSLiveDetailViewController::openers().personPage;
        if (personPage) pushScreen(personPage(1, person));
        return;
    }
    if (type == 0 && link) {
        auto web = std::make_shared<QVSWebViewController>();
        web->urlString = *link;
        pushScreen(web);
        return;
    }
    if (type != -1) return;
    if (!floorActionsSignedIn()) QVSNoLoginHandler::shareInstance().handleNoLogin(4);
    auto reply = replyAt(row);
    if (!isOwnReply(row)) {
        replyRow_ = row;
        commentInput_->setPlaceHolderText("回复:" + floorActionsNickname(reply->userInfo));
        commentInput_->showInputViewOnBottom();
        return;
    }
    // A reply still being sent has no id the server could delete by.
    if (reply->_isSending) return;
    deleteSheet_ = std::make_shared<qvs::ActionSheet>("删除评论", this, "取消", "删除", std::vector<std::string>{});
    // The sheet's answer comes later, without the cell, so the row travels in the tag.
    deleteSheet_->setTag(row);
    if (qvs::Window* window = qvs::Application::shared().keyWindow()) deleteSheet_->showInView(*window);
}

void QVSLiveDetailFloorViewController::actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) {
    // Index 0 is the delete button. An older sheet that is no longer the current one is ignored.
    if (&sheet != deleteSheet_.get() || buttonIndex != 0) return;
    deleteComment(sheet.tag());
}

// ---- Sending a reply ----

void QVSLiveDetailFloorViewController::QVSInputViewDidReply(const std::string& text, const Images&) {
    auto user = floorActionsSignedIn();
    if (!user) {
        QVSNoLoginHandler::shareInstance().handleNoLogin(4);
        return;
    }
    if (StringExtension::trim(text).empty()) {
        messageAlert_ = std::make_shared<qvs::AlertView>("", kEmptyReplyMessage, nullptr, "确定", std::vector<std::string>{});
        messageAlert_->show();
        return;
    }
    long n = replyCount();
    // Only the first reply written since the last page sets the mark. With 20 rows it becomes 20;
    // a second reply lands on row 21 and leaves it at 20, so the next page replaces both.
    if (sendRow_ == -1) sendRow_ = n;

    auto reply = std::make_shared<QVSReplyCommentBean>();
    reply->userInfo = user;
    // Typed text is escaped before links are marked: typed tags stay text.
    std::string markup = QVSTypeConverter::checkStringHasURL(text);
    // serverContent is the bare reply, as sent in the request. content may also carry the answered
    // person's name, which the request conveys separately as userid.
    reply->serverContent = markup;
    long answeredUser = 0;
    if (auto answered = replyAt(replyRow_)) {
        answeredUser = floorActionsUserId(answered->userInfo);
        reply->content =
            QVSTypeConverter::getReplyToUserString(answeredUser, floorActionsNickname(answered->userInfo), markup);
    } else {
        reply->content = markup;
    }
    reply->_isSending = true;
    reply->create_time = static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    _dataSource.emplace_back(reply);

    // While the row goes in, the scroll it causes must not ask for a next page.
    isSending_ = true;
    // A first row is shown by reloading, not by insertion into an empty table.
    if (replyCount() == 1)
        _tableView->reloadData();
    else
        insertCells(n, 1);
    _tableView->scrollToRowAtIndexPath(qvs::IndexPath::forRow(replyCount() - 1, 0), qvs::TableViewScrollPosition::Bottom,
                                       false);
    isSending_ = false;

    nlohmann::json body = {{"cid", floorCid()}, {"content", markup}, {"userid", answeredUser}};
    std::weak_ptr<int> alive = alive_;
    const auto sent = qvs::BackgroundTask::begin();  // until the answer, even past the page
    QVSDiscussBiz::shareInstance().requestSendReplyComment(
        body,
        [this, alive, reply, sent](long, const nlohmann::json* value) {
            // Ended before the page is checked, so the background task finishes even when the page
            // has gone. Each callback holds its own copy of sent.
            sent.end();
            // A row a server page has replaced is gone: nothing to complete.
            if (alive.expired() || rowOfReply(reply) < 0) return;
            reply->_isSending = false;
            if (auto id = qvs::JsonField::numberOf(value)) reply->cid = *id;
        },
        [this, alive, reply, text, sent](long, const QVSNetworkError*) {
            sent.end();
            if (!alive.expired()) replyFailed(reply, text);
        });
}

// A reply the server did not take leaves the page and its text goes back into the bar, so that
// nothing typed is lost and no row stays "sending" for a server page to drop.
void QVSLiveDetailFloorViewController::replyFailed(const std::shared_ptr<QVSReplyCommentBean>& reply,
                                                   const std::string& text) {
    showMessage(kReplyFailedText);
    // The row is looked up by object because rows may have shifted since the send; it may also
    // have been replaced, and then only the text is restored.
    long row = rowOfReply(reply);
    if (row >= 0) removeReplyAt(row);
    // This is the text as typed, not the escaped markup.
    commentInput_->textView()->setText(text);
}

// ---- Deleting ----

void QVSLiveDetailFloorViewController::deleteComment(long index) {
    auto reply = replyAt(index);
    if (!reply || reply->_isSending) return;
    std::weak_ptr<int> alive = alive_;
    QVSDiscussBiz::shareInstance().requestDeleteReplyComment(
        nlohmann::json{{"cid", reply->cid.value_or(0)}},
        [this, alive, reply](long, const nlohmann::json* answer) {
            if (alive.expired()) return;
            if (!floorActionsAccepted(answer)) {
                showMessage(floorActionsRefusal(answer));
                return;
            }
            // Rows may have moved while the request ran: the reply is found again.
            long row = rowOfReply(reply);
            if (row >= 0) removeReplyAt(row);
        },
        [](long, const QVSNetworkError*) {});
}

void QVSLiveDetailFloorViewController::removeReplyAt(long row) {
    long n = replyCount();
    // Removing a row renumbers all the rows after it, and the cache goes by row number. For row 2
    // of 5, keys 2, 3 and 4 are dropped.
    for (long r = row; r < n; ++r) clearCacheForKey(std::to_string(r));
    _dataSource.erase(_dataSource.begin() + row);
    if (replyCount() > 0) {
        _tableView->beginUpdates();
        _tableView->deleteRowsAtIndexPaths({qvs::IndexPath::forRow(row, 0)}, qvs::TableViewRowAnimation::Fade);
        _tableView->endUpdates();
    } else {
        _tableView->reloadData();
    }
    // Keeps the mark on the first reply written here. With sendRow_ at 20 and 22 rows, deleting
    // row 5 moves it to 19. With 21 rows, deleting row 20 leaves 20, so the mark is past the end
    // and goes back to -1.
    if (sendRow_ != -1) {
        if (row < sendRow_)
            --sendRow_;
        else if (sendRow_ >= replyCount())
            sendRow_ = -1;  // no reply written on the page remains
    }
    // The answered row moves with the list.
    if (replyRow_ == row)
        replyRow_ = -1;
    else if (replyRow_ > row)
        --replyRow_;
}

void QVSLiveDetailFloorViewController::deleteReplyComment(QVSFloorHeaderView&) {
    deleteAlert_ = std::make_shared<qvs::AlertView>("确定删除回复?", "", this, "取消", std::vector<std::string>{"确定"});
    deleteAlert_->show();
}

void QVSLiveDetailFloorViewController::alertViewClickedButtonAtIndex(qvs::AlertView& alert, long buttonIndex) {
    // Index 0 is cancel and 1 confirms. The floor is deleted through the same request as a reply,
    // by its own cid.
    if (&alert != deleteAlert_.get() || buttonIndex != 1) return;
    std::weak_ptr<int> alive = alive_;
    QVSDiscussBiz::shareInstance().requestDeleteReplyComment(
        nlohmann::json{{"cid", floorCid()}},
        [this, alive](long, const nlohmann::json* answer) {
            if (alive.expired()) return;
            if (!floorActionsAccepted(answer)) {
                showMessage(floorActionsRefusal(answer));
                return;
            }
            backAction(*view());
        },
        [](long, const QVSNetworkError*) {});
}

// ---- Copy and delete menu ----

void QVSLiveDetailFloorViewController::QVSLiveDetailReplyCellLongPress(QVSLiveDetailReplyCell& cell) {
    long row = rowOfCell(cell);
    if (row < 0) return;
    becomeFirstResponder();
    // The menu actions run later and take no cell, so the row is kept for copyText() and
    // deleteReply().
    longPressRow_ = row;
    std::vector<qvs::MenuItem> items{{"复制", this, [this] { copyText(); }}};
    if (isOwnReply(row) && !replyAt(row)->_isSending) items.push_back({"删除", this, [this] { deleteReply(); }});
    auto& menu = qvs::MenuController::sharedMenuController();
    menu.setMenuItems(std::move(items));
    menu.setTargetRect(_tableView->rectForRowAtIndexPath(qvs::IndexPath::forRow(row, 0)), *_tableView);
    menu.setMenuVisible(true, true);
}

void QVSLiveDetailFloorViewController::copyText() {
    if (auto reply = replyAt(longPressRow_)) qvs::Pasteboard::generalPasteboard().setString(reply->serverContent.value_or(""));
}

void QVSLiveDetailFloorViewController::deleteReply() {
    if (isOwnReply(longPressRow_)) deleteComment(longPressRow_);
}

// ---- Person pages, links, pictures, likes ----

void QVSLiveDetailFloorViewController::openAuthor(const std::shared_ptr<QVSReplyCommentBean>& reply) {
    // A null reply means the floor's author. If there is no author, the page is opened with type 1
    // and a blank person.
    const auto& author = reply ? reply->userInfo : (replyBean ? replyBean->userInfo : nullptr);
    auto& personPage = QVSLiveDetailViewController::openers().personPage;
    if (!personPage) return;
    auto person = std::make_shared<QVSPersonInfoBean>();
    if (author) person->initWithUserInfoBean(*author);
    pushScreen(personPage(author ? author->type.value_or(1) : 1, person));
}

void QVSLiveDetailFloorViewController::QVSLiveDetailReplyCellSenderClick(QVSLiveDetailReplyCell& cell) {
    // The test matters: passing a null reply on would open the floor's author instead.
    if (auto reply = replyAt(rowOfCell(cell))) openAuthor(reply);
}

void QVSLiveDetailFloorViewController::userheaderClick() { openAuthor(nullptr); }

void QVSLiveDetailFloorViewController::cellLabelClick(QVSFloorHeaderView&, long type, const std::string& link) {
    if (type != 0) return;
    auto web = std::make_shared<QVSWebViewController>();
    web->urlString = link;
    pushScreen(web);
}

void QVSLiveDetailFloorViewController::picClick(const Images& images, long index) {
    handler_->showBigPicWithAnimation(images, static_cast<int>(index));
}

void QVSLiveDetailFloorViewController::likeComment(bool status) {
    long cid = floorCid();
    // The same cid and flag go to both calls, 1 for liked and 0 for unliked.
    setLikeCommentStatus(cid, status ? 1 : 0);
    QVSMyLikeHandler::defaultHandler().like(cid, status ? 1 : 0);
}

// ---- Keyboard ----

void QVSLiveDetailFloorViewController::keyboardWillShow(const qvs::Notification& notification, bool showing) {
    if (!showing) {
        // Undone whatever the target is now: the reader may have switched to the floor while
        // the keyboard was up, and a flag left set would hold the next pages for good.
        if (!isKeyboardShow_) return;
        // Puts the list back at the offset saved when the keyboard first came up.
        _tableView->setContentOffset({0, replyYOffest_});
        replyYOffest_ = 0;
        isKeyboardShow_ = false;
        return;
    }
    if (replyRow_ == -1) return;
    // A row scrolled off the screen has no cell, and the list is then not moved.
    auto* cell = _tableView->cellForRowAtIndexPath(qvs::IndexPath::forRow(replyRow_, 0));
    if (!cell) return;
    qvs::Point bottom = _tableView->convertPointFromView({0, cell->bounds().height()}, cell);
    // The docked bar rides on the keyboard: its top is the keyboard's top less its height.
    double keyboardTop = qvs::keyboardFrame(notification.userInfo, qvs::kKeyboardFrameEndUserInfoKey).y();
    double barY = keyboardTop - commentInput_->frame().height();
    double offset = _tableView->contentOffset().y;
    // bottom is measured in the table's content, so the scroll offset is taken off to get its
    // place on the screen. With offset 300, bottom at 900 and barY 400, the row ends at 600 and
    // gap is -200. The new offset of 500 puts its end at 400, right at the bar's top.
    double gap = barY - (bottom.y - offset);
    // The notification can come again while the keyboard is up, for instance when its height
    // changes. Saving the offset only the first time keeps the reader's own position, not a
    // shifted one.
    if (!isKeyboardShow_) replyYOffest_ = offset;
    isKeyboardShow_ = true;
    _tableView->setContentOffset({0, offset - gap});
}
