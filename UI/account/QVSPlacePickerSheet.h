#pragma once
// The two-wheel sheet of a province and its city. Provinces are listed in the order of the
// packaged list; the city wheel holds the cities of the province on the band (the first one's
// at the start). "确定" without a city (no provinces, or a province without cities) shows the
// alert "请把信息选择完整" and keeps the sheet up.
// The sheet comes up on the place the record holds. A place the packaged list lacks opens on
// the nearest one it has (the province, at its first city; or the first province) with a short
// notice, since "确定" as it stands would send that place instead.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UI/account/QVSListPickerSheet.h"

namespace qvs {
class AlertView;
}

class QVSPlacePickerSheet : public QVSListPickerSheet {
public:
    using Provinces = std::vector<std::pair<std::string, std::vector<std::string>>>;

    QVSPlacePickerSheet(const qvs::Rect& bounds, Provinces provinces);
    ~QVSPlacePickerSheet() override;

    // The package's "ProvincesAndCities" list in its own order; empty when missing or malformed.
    static Provinces packagedProvinces();
    // "province  city", two spaces as in a record's location.
    static std::string placeText(const std::string& province, const std::string& city);

    // Slides the sheet up with the wheels on this place, or the nearest one listed.
    void showPlace(const std::string& province, const std::string& city);

    std::function<void(const std::string& province, const std::string& city)> onPick;

protected:
    std::vector<std::string> secondListFor(long firstRow) override;
    bool confirm() override;

private:
    Provinces provinces_;
    std::shared_ptr<qvs::AlertView> alert_;
};
