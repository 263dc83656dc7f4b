#pragma once
// The profile editor's confirmed changes on their way to the server. Each update carries the
// whole record, so they go one at a time in the order they were made: two at once could land in
// either order and the older would overwrite the newer. The queue lives while a change is unsent
// or unanswered (its requests hold it), so a user who leaves the editor loses none of them, and
// each accepted update rebuilds the stored user from the record as it was sent. Main thread only.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QVSPersonInfoBean;
class QVSUserBiz;

class QVSProfileUpdateQueue : public std::enable_shared_from_this<QVSProfileUpdateQueue> {
public:
    using Edit = std::function<void(QVSPersonInfoBean&)>;

    // `type`: the account kind (1 user, 2 hospital, 3 doctor); it picks the request and its body.
    QVSProfileUpdateQueue(long type, QVSUserBiz& userBiz);

    // The record the changes are made to; the editor hands over each one it loads.
    void setRecord(std::shared_ptr<QVSPersonInfoBean> record) { record_ = std::move(record); }
    // Makes the change of the field shown in row `key` and queues the record's sending; a
    // refusal runs `revert` unless a later change of the same row came since. `userInfoPath`:
    // sent as the account's own update rather than the profile's.
    void commit(const std::string& key, const Edit& apply, Edit revert, bool userInfoPath = false);
    // Told of each refusal, after its change was undone (`reverted`) or left under a later one.
    std::function<void(bool reverted)> onRefused;
    // Whether a change still waits to be sent or answered.
    bool isSaving() const { return pending_ > 0; }

private:
    struct Change {
        long number;
        std::string key;
        Edit revert;
        bool userInfoPath;
    };
    void sendNext();
    void accepted(long number, const std::shared_ptr<QVSPersonInfoBean>& sent);
    void refused(const Change& change);

    long type_;
    QVSUserBiz& userBiz_;
    std::shared_ptr<QVSPersonInfoBean> record_;
    std::deque<Change> unsent_;
    bool sending_ = false;
    long pending_ = 0;
    // Each change is numbered: the newest accepted one rebuilds the stored user, and a refusal
    // undoes only its own change.
    long lastNumber_ = 0;
    long lastStored_ = 0;
    std::map<std::string, long> lastOfRow_;
};
