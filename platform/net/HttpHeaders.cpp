/*
 * Keeps the fields in one vector in the order they came, so a lookup is a linear scan, and every
 * match goes through namesEqual(). add() appends without looking, set() leaves one field of a
 * name, and merge() rests on set(). The read side either joins repeats into one text or lists them
 * apart.
 */
#include "platform/net/HttpHeaders.h"

#include <algorithm>

namespace qvs {

namespace {
// Folds A to Z only, whatever the locale; other bytes compare as they are.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool HttpHeaders::namesEqual(std::string_view a, std::string_view b) {
    // The sizes must match first: std::equal with three iterators would otherwise read past the
    // end of a shorter `b`.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

HttpHeaders::HttpHeaders(std::initializer_list<Field> fields) {
    for (const auto& field : fields) add(field.first, field.second);
}

void HttpHeaders::add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

void HttpHeaders::set(std::string_view name, std::string value) {
    auto first = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return namesEqual(f.first, name); });
    if (first == fields_.end()) {
        fields_.emplace_back(std::string(name), std::move(value));
        return;
    }
    // The first match keeps its place and its spelling: A:1, B:2, a:3 after set("a", "9") reads
    // A:9, B:2.
    first->second = std::move(value);
    fields_.erase(std::remove_if(first + 1, fields_.end(), [&](const Field& f) { return namesEqual(f.first, name); }),
                  fields_.end());
}

void HttpHeaders::merge(const HttpHeaders& other) {
    // A name repeated in `other` ends with its last value only, as each set() replaces the one
    // before.
    for (const auto& [name, value] : other.fields_) set(name, value);
}

void HttpHeaders::remove(std::string_view name) {
    fields_.erase(std::remove_if(fields_.begin(), fields_.end(), [&](const Field& f) { return namesEqual(f.first, name); }),
                  fields_.end());
}

bool HttpHeaders::has(std::string_view name) const {
    return std::any_of(fields_.begin(), fields_.end(), [&](const Field& f) { return namesEqual(f.first, name); });
}

std::optional<std::string> HttpHeaders::get(std::string_view name) const {
    std::optional<std::string> joined;
    for (const auto& [fieldName, value] : fields_) {
        if (!namesEqual(fieldName, name)) continue;
        // Tests the optional, not the text, so an empty first value still counts: "" and "b" join
        // to ", b".
        if (joined) {
            *joined += ", ";
            *joined += value;
        } else {
            joined = value;
        }
    }
    return joined;
}

std::string HttpHeaders::value(std::string_view name) const { return get(name).value_or(std::string()); }

std::vector<std::string> HttpHeaders::values(std::string_view name) const {
    std::vector<std::string> found;
    for (const auto& [fieldName, value] : fields_)
        if (namesEqual(fieldName, name)) found.push_back(value);
    return found;
}

}  // namespace qvs
