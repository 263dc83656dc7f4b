#pragma once
// The calls a receiver offers by name, for calls named in data (the social-login
// configuration's "connectAPI" entries). A name is a selector: it takes one argument per ":"
// ("connectWeChatWithAppId:appSecret:" takes two). Nothing can be called by a name it was not
// registered under. A class passed as an argument is passed by its name.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class QVSSelectorTable {
public:
    using Function = std::function<void(const std::vector<nlohmann::json>& arguments)>;

    // Registers (or replaces) the call of that name.
    void add(std::string selector, Function function);
    bool respondsToSelector(std::string_view selector) const;
    // The number of arguments the selector takes: its count of ":".
    static std::size_t argumentCount(std::string_view selector);
    // The call of that name; nothing when none is registered.
    const Function* find(std::string_view selector) const;

private:
    struct Entry {
        std::string selector;
        Function function;
    };
    std::vector<Entry> entries_;
};
