/*
 * Turns a table of provinces and cities into two linked wheels and hands the chosen pair of names
 * to onPick. The base class keeps the wheel lists; this class gives it the starting lists and,
 * through secondListFor, the cities that go with a province row. showPlace works the other way
 * round: it turns names from a record into rows, moves the wheels there, shows the sheet and then
 * warns about a name it could not match.
 */
#include "UI/account/QVSPlacePickerSheet.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "business/user/QVSReplyValue.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/panels/AlertView.h"

namespace {

constexpr char kProvinceMissing[] = "所在省份不在列表中，请重新选择";
constexpr char kCityMissing[] = "所在城市不在列表中，请重新选择";

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The row of the name, or of a name that one of the two begins ("杭州" for "杭州市", "内蒙古" for
// "内蒙古自治区"): records written elsewhere may carry the longer form.
std::optional<long> rowOfName(const std::vector<std::string>& names, const std::string& wanted) {
    // A blank name has to leave here. The empty string begins any name, so the second pass would
    // report the first named row as a match.
    if (QVSReplyValue::isBlank(wanted)) return std::nullopt;
    for (std::size_t row = 0; row < names.size(); ++row)
        if (names[row] == wanted) return static_cast<long>(row);
    // Runs after the exact pass so that a shorter name higher up cannot win. With rows "AB" and
    // "ABC", "ABC" gives row 1; prefixes alone would give row 0.
    for (std::size_t row = 0; row < names.size(); ++row)
        if (!names[row].empty() && (startsWith(wanted, names[row]) || startsWith(names[row], wanted)))
            return static_cast<long>(row);
    return std::nullopt;
}

std::vector<std::vector<std::string>> placeStartLists(const QVSPlacePickerSheet::Provinces& provinces) {
    // The city wheel starts with the cities of the province shown first, so that the place on
    // the wheels can be confirmed as it stands.
    std::vector<std::string> names;
    for (const auto& [name, cities] : provinces) names.push_back(name);
    return {names, provinces.empty() ? std::vector<std::string>{} : provinces.front().second};
}

}  // namespace

// The base is built before provinces_, so placeStartLists still reads the full table and the move
// comes after it.
QVSPlacePickerSheet::QVSPlacePickerSheet(const qvs::Rect& bounds, Provinces provinces)
    : QVSListPickerSheet(bounds, placeStartLists(provinces)), provinces_(std::move(provinces)) {}

QVSPlacePickerSheet::~QVSPlacePickerSheet() {
    if (alert_) alert_->setDelegate(nullptr);
}

QVSPlacePickerSheet::Provinces QVSPlacePickerSheet::packagedProvinces() {
    Provinces provinces;
    auto path = qvs::Bundle::main().pathForResource("ProvincesAndCities", "plist");
    if (!path) return provinces;
    auto list = qvs::readOrderedPropertyList(*path);
    if (!list || !list->is_object()) return provinces;
    for (const auto& [name, cities] : list->items()) {
        std::vector<std::string> names;
        if (cities.is_array())
            for (const auto& city : cities)
                if (city.is_string()) names.push_back(city.get<std::string>());
        // A province whose value is not an array still gets its row, with no cities; confirm()
        // refuses it.
        provinces.emplace_back(name, std::move(names));
    }
    return provinces;
}

std::string QVSPlacePickerSheet::placeText(const std::string& province, const std::string& city) {
    return province + "  " + city;
}

std::vector<std::string> QVSPlacePickerSheet::secondListFor(long firstRow) {
    if (firstRow < 0 || firstRow >= static_cast<long>(provinces_.size())) return {};
    return provinces_[static_cast<std::size_t>(firstRow)].second;
}

void QVSPlacePickerSheet::showPlace(const std::string& province, const std::string& city) {
    const std::optional<long> provinceRow = rowOfName(list(0), province);
    // The city is looked up within the matched province alone. An unknown province therefore
    // leaves both rows unset, and both wheels go to row 0.
    const std::optional<long> cityRow = provinceRow ? rowOfName(secondListFor(*provinceRow), city) : std::nullopt;
    selectRows(provinceRow.value_or(0), cityRow.value_or(0));
    show();
    // A record without a place has nothing to miss.
    if (QVSReplyValue::isBlank(province) && QVSReplyValue::isBlank(city)) return;
    // One notice is enough: when the province is unknown the city was never looked up.
    if (!provinceRow)
        warn(kProvinceMissing);
    else if (!cityRow)
        warn(kCityMissing);
}

bool QVSPlacePickerSheet::confirm() {
    if (list(1).empty()) {
        alert_ = std::make_shared<qvs::AlertView>("请把信息选择完整", "请选择所在城市", nullptr, std::string("取消"),
                                                  std::vector<std::string>{});
        alert_->show();
        // QVSPickerTopViewOk reads false as a refusal and leaves the sheet up.
        return false;
    }
    if (onPick) onPick(chosen(0), chosen(1));
    return true;
}
