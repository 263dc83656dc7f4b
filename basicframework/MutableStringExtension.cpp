/*
 * Appends to or rewrites the caller's string in place. Replacing runs through ICU on a UTF-16
 * copy, so the string changes only once the whole replacement has succeeded.
 */
#include "basicframework/MutableStringExtension.h"

#include "basicframework/IcuRegex.h"

namespace MutableStringExtension {

std::string& APPEND(std::string& s, std::string_view text) { return s.append(text); }

std::string& LINE(std::string& s, std::string_view text) { return s.append(text).append("\n"); }

std::string& LINE(std::string& s) { return s.append("\n"); }

std::string& REPLACE(std::string& s, std::string_view target, std::string_view replacement)
{
    if (target.empty())
        return s;
    // The literal flag makes characters such as "." in the target match only themselves.
    auto pattern = IcuRegex::compile(target, UREGEX_LITERAL | UREGEX_CASE_INSENSITIVE);
    if (!pattern)
        return s;
    // The replacement is plain text, not a template: quote its "$" and "\".
    icu::UnicodeString plain = IcuRegex::unicode(replacement);
    // A replacement of "$1" becomes "\$1" here; unquoted, ICU would read it as a capture group.
    icu::UnicodeString quoted;
    for (int32_t i = 0; i < plain.length(); ++i) {
        char16_t unit = plain.charAt(i);
        if (unit == u'$' || unit == u'\\')
            quoted.append(u'\\');
        quoted.append(unit);
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text = IcuRegex::unicode(s);
    // The matcher refers to the pattern and the text without copying them, so both must outlive
    // it.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status))
        return s;
    icu::UnicodeString replaced = matcher->replaceAll(quoted, status);
    if (U_SUCCESS(status)) {
        // toUTF8String() appends, so the old content has to go first.
        s.clear();
        replaced.toUTF8String(s);
    }
    return s;
}

}  // namespace MutableStringExtension
