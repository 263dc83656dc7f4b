#pragma once
// Builders that change the text they are given and return it, so that calls chain. The
// caller formats the text.

#include <string>
#include <string_view>

namespace MutableStringExtension {

std::string& APPEND(std::string& s, std::string_view text);
// The text (when given), then a line end.
std::string& LINE(std::string& s, std::string_view text);
std::string& LINE(std::string& s);
// Every occurrence replaced, ignoring case.
std::string& REPLACE(std::string& s, std::string_view target, std::string_view replacement);

}  // namespace MutableStringExtension
