/*
 * Builds the lists for two linked wheels and joins the two chosen rows into one text. The
 * constructor hands the base class the full lists; secondListFor narrows the ends from the start
 * row, and confirm checks the pair before calling onPick. Row order matters, since the narrowing
 * works by position in the start list.
 */
#include "UI/account/QVSSpanPickerSheet.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSpanFirstYear = 1900;
constexpr int kHalfHours = 48;

std::vector<std::string> spanYearsDown(int from, int to) {
    std::vector<std::string> years;
    for (int y = from; y >= to; --y) years.push_back(std::to_string(y));
    return years;
}

std::string spanClockText(int halfHour) {
    char text[16];
    // Row 19 gives 19 / 2 = 9 and 19 % 2 * 30 = 30, so "09:30".
    std::snprintf(text, sizeof text, "%02d:%02d", halfHour / 2, halfHour % 2 * 30);
    return text;
}

std::vector<std::vector<std::string>> spanStartLists(QVSSpanPickerSheet::Kind kind, int currentYear) {
    if (kind == QVSSpanPickerSheet::Kind::PracticeYears) {
        std::vector<std::string> ends{QVSSpanPickerSheet::kUntilNow};
        // Ends stop at 1901, the first year after the earliest start.
        for (auto& year : spanYearsDown(currentYear, kSpanFirstYear + 1)) ends.push_back(year);
        return {spanYearsDown(currentYear, kSpanFirstYear), ends};
    }
    std::vector<std::string> opens;
    for (int i = 0; i < kHalfHours; ++i) opens.push_back(spanClockText(i));
    // Shifted by one half hour, so each closing row follows the opening row beside it, from 00:30
    // to 24:00.
    std::vector<std::string> closes(opens.begin() + 1, opens.end());
    closes.push_back(QVSSpanPickerSheet::kMidnight);
    return {opens, closes};
}

}  // namespace

QVSSpanPickerSheet::QVSSpanPickerSheet(const qvs::Rect& bounds, Kind kind, int currentYear)
    : QVSListPickerSheet(bounds, spanStartLists(kind, currentYear)), kind_(kind) {}

std::vector<std::string> QVSSpanPickerSheet::secondListFor(long firstRow) {
    const auto& starts = list(0);
    if (firstRow < 0 || firstRow >= static_cast<long>(starts.size())) return list(1);
    auto at = starts.begin() + firstRow;
    if (kind_ == Kind::PracticeYears) {
        // Starts run newest first, so the later years are the ones above the chosen row.
        std::vector<std::string> ends{kUntilNow};
        // With 2020 on top, choosing 2018 (row 2) leaves 至今, 2020 and 2019; the top row leaves
        // only 至今.
        ends.insert(ends.end(), starts.begin(), at);
        return ends;
    }
    // Row 47, 23:30, leaves nothing to copy, so 24:00 is the only end.
    std::vector<std::string> closes(at + 1, starts.end());
    closes.push_back(kMidnight);
    return closes;
}

bool QVSSpanPickerSheet::confirm() {
    const std::string start = chosen(0);
    const std::string end = chosen(1);
    if (start.empty() || end.empty()) return true;
    // Until the first wheel is turned the end list still holds every year.
    if (kind_ == Kind::PracticeYears && end != kUntilNow && std::atoi(end.c_str()) < std::atoi(start.c_str())) {
        warn(kEndBeforeStart);
        return false;
    }
    if (onPick) onPick(start + "-" + end);
    return true;
}
