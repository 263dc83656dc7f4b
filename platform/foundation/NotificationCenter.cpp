/*
 * Keeps the observers in one list, in order of registration, and delivers a post by copying the
 * matching ones and calling them in turn. Access to the list is under mutex_, which post releases
 * before it calls an observer. The token from addObserver names one entry, both for removal and
 * for the check just before its delivery.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace qvs {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, Observer observer, const void* owner,
                                                          const void* sender) {
    std::lock_guard lock(mutex_);
    // Tokens count up from 1 and are not handed out again after a removal, so a late removal
    // cannot hit a newer observer.
    Token token = ++next_;
    entries_.push_back({token, std::move(name), std::move(observer), owner, sender});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.token == token; });
}

void NotificationCenter::removeObserver(const void* owner) {
    // Null is the default owner, so without this test the call would remove the observers
    // registered without one.
    if (!owner) return;
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner; });
}

void NotificationCenter::removeObserver(const void* owner, std::string_view name) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner && e.name == name; });
}

std::size_t NotificationCenter::observerCount(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
}

bool NotificationCenter::isRegistered(Token token) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.token == token; });
}

void NotificationCenter::post(std::string_view name) { post(name, nullptr, nullptr); }

void NotificationCenter::post(std::string_view name, const nlohmann::json& object) { post(name, object, nullptr); }

void NotificationCenter::post(std::string_view name, const nlohmann::json& object, const nlohmann::json& userInfo,
                              const void* sender, const std::any& context) {
    // Observers may add or remove observers while they run: deliver to a snapshot, skipping
    // any that were removed meanwhile.
    std::vector<std::pair<Token, Observer>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const Entry& e : entries_) {
            if (e.name == name && (!e.sender || e.sender == sender)) targets.emplace_back(e.token, e.observer);
        }
    }
    // The note only refers to the poster's arguments, so an observer that needs them after it
    // returns must copy them.
    Notification note{name, object, userInfo, sender, context};
    for (auto& [token, observer] : targets) {
        // The call runs the snapshot's copy, so an observer may remove itself without destroying
        // the function being run.
        if (isRegistered(token)) observer(note);
    }
}

}  // namespace qvs
