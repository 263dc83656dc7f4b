/*
 * Maps selector names to functions in a vector searched from the front; add replaces in place, so
 * a name has at most one entry.
 */
#include "basicframework/QVSSelectorTable.h"

#include <algorithm>

#include <nlohmann/json.hpp>

void QVSSelectorTable::add(std::string selector, Function function)
{
    for (auto& entry : entries_) {
        if (entry.selector == selector) {
            entry.function = std::move(function);
            return;
        }
    }
    entries_.push_back({std::move(selector), std::move(function)});
}

bool QVSSelectorTable::respondsToSelector(std::string_view selector) const { return find(selector) != nullptr; }

std::size_t QVSSelectorTable::argumentCount(std::string_view selector)
{
    return static_cast<std::size_t>(std::count(selector.begin(), selector.end(), ':'));
}

const QVSSelectorTable::Function* QVSSelectorTable::find(std::string_view selector) const
{
    for (const auto& entry : entries_) {
        // An entry whose function is empty counts as not registered, so respondsToSelector is
        // false for it.
        if (entry.selector == selector && entry.function)
            return &entry.function;
    }
    return nullptr;
}
