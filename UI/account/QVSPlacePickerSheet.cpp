#include "UI/account/QVSPlacePickerSheet.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/panels/AlertView.h"

namespace {

std::vector<std::vector<std::string>> placeStartLists(const QVSPlacePickerSheet::Provinces& provinces) {
    // The city wheel starts with the cities of the province shown first, so that the place on
    // the wheels can be confirmed as it stands.
    std::vector<std::string> names;
    for (const auto& [name, cities] : provinces) names.push_back(name);
    return {names, provinces.empty() ? std::vector<std::string>{} : provinces.front().second};
}

}  // namespace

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

bool QVSPlacePickerSheet::confirm() {
    if (list(1).empty()) {
        alert_ = std::make_shared<qvs::AlertView>("请把信息选择完整", "请选择所在城市", nullptr, std::string("取消"),
                                                  std::vector<std::string>{});
        alert_->show();
        return false;
    }
    if (onPick) onPick(chosen(0), chosen(1));
    return true;
}
