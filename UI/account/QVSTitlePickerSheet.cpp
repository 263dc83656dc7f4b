/*
 * Offers a single list of texts and passes a non-empty choice to onPick on confirmation.
 */
#include "UI/account/QVSTitlePickerSheet.h"

QVSTitlePickerSheet::QVSTitlePickerSheet(const qvs::Rect& bounds, std::vector<std::string> titles)
    : QVSListPickerSheet(bounds, {std::move(titles)}) {}

bool QVSTitlePickerSheet::confirm() {
    std::string title = chosen(0);
    if (!title.empty() && onPick) onPick(title);
    return true;
}
