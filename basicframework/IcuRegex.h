#pragma once
// The few ICU regular-expression steps the text utilities share. Patterns are compiled once
// and kept; a compiled pattern may hand out matchers on any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace IcuRegex {

// UTF-8 text as ICU's UTF-16 string; invalid bytes read as U+FFFD.
icu::UnicodeString unicode(std::string_view text);

// Nothing when the pattern does not compile.
std::unique_ptr<icu::RegexPattern> compile(std::string_view pattern, uint32_t flags = 0);

// The pattern covers the whole text; false for a missing pattern.
bool matchesWhole(const icu::RegexPattern* pattern, const icu::UnicodeString& text);
// The pattern matches somewhere in the text; false for a missing pattern.
bool findsIn(const icu::RegexPattern* pattern, const icu::UnicodeString& text);

}  // namespace IcuRegex
