/*
 * Wraps ICU's regular expressions so that a failure shows as an empty pointer or as false, not as
 * a status code. compile() makes a pattern, and both match functions pass it to run(), which makes
 * a fresh matcher for each call.
 */
#include "basicframework/IcuRegex.h"

namespace IcuRegex {

icu::UnicodeString unicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::unique_ptr<icu::RegexPattern> compile(std::string_view pattern, uint32_t flags)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError error;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        unicode(pattern), flags, error, status));
    if (U_FAILURE(status))
        return nullptr;
    return compiled;
}

namespace {

template <class Test>
bool run(const icu::RegexPattern* pattern, const icu::UnicodeString& text, Test test)
{
    if (!pattern)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // The matcher keeps a reference to text, not a copy, so it must not outlive this call.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status))
        return false;
    bool found = test(*matcher, status);
    return U_SUCCESS(status) && found;
}

}  // namespace

bool matchesWhole(const icu::RegexPattern* pattern, const icu::UnicodeString& text)
{
    return run(pattern, text, [](icu::RegexMatcher& m, UErrorCode& status) { return m.matches(status); });
}

bool findsIn(const icu::RegexPattern* pattern, const icu::UnicodeString& text)
{
    return run(pattern, text, [](icu::RegexMatcher& m, UErrorCode&) { return m.find(); });
}

}  // namespace IcuRegex
