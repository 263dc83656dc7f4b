#pragma once
// Named notifications between loosely coupled parts. Delivery is synchronous, on the poster's
// thread, to the observers registered for that name (and, when they asked, that sender).

#include <any>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace qvs {

struct Notification {
    std::string_view name;
    const nlohmann::json& object;    // the value posted (a message, a count); null when none
    const nlohmann::json& userInfo;  // further values (keyboard frame, duration...); null when none
    const void* sender;              // identity of the posting object, or nullptr
    const std::any& context;         // objects that are not values (screens), for the few that carry them
};

class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;
    using Token = std::uint64_t;

    static NotificationCenter& defaultCenter();

    // `owner` groups observers for removeObserver(owner); `sender`, when given, filters posts.
    Token addObserver(std::string name, Observer observer, const void* owner = nullptr,
                      const void* sender = nullptr);
    void removeObserver(Token token);
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, std::string_view name);
    std::size_t observerCount(std::string_view name) const;

    void post(std::string_view name);
    void post(std::string_view name, const nlohmann::json& object);
    void post(std::string_view name, const nlohmann::json& object, const nlohmann::json& userInfo,
              const void* sender = nullptr, const std::any& context = {});

private:
    struct Entry {
        Token token;
        std::string name;
        Observer observer;
        const void* owner;
        const void* sender;
    };
    bool isRegistered(Token token) const;

    mutable std::recursive_mutex mutex_;
    std::vector<Entry> entries_;
    Token next_ = 0;
};

}  // namespace qvs
