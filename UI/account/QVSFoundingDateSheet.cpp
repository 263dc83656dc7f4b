/*
 * Fills the two-column list sheet with years and months and joins the chosen strings on confirm.
 */
#include "UI/account/QVSFoundingDateSheet.h"

#include <vector>

namespace {

std::vector<std::vector<std::string>> foundingLists(int currentYear) {
    std::vector<std::string> years;
    // Both ends are included: 2000 gives 101 entries, and a year before 1900 gives none.
    for (int y = 1900; y <= currentYear; ++y) years.push_back(std::to_string(y));
    std::vector<std::string> months;
    for (int m = 1; m <= 12; ++m) months.push_back(std::to_string(m));
    return {years, months};
}

}  // namespace

QVSFoundingDateSheet::QVSFoundingDateSheet(const qvs::Rect& bounds, int currentYear)
    : QVSListPickerSheet(bounds, foundingLists(currentYear)) {}

bool QVSFoundingDateSheet::confirm() {
    const std::string year = chosen(0);
    // Without a year onPick is not called. 1998 and 3 give "1998-3".
    if (!year.empty() && onPick) onPick(year + "-" + chosen(1));
    return true;
}
