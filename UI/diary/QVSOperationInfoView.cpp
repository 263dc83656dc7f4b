/*
 * Builds a two-column card of icons and texts from a JSON dictionary, entirely within the second
 * constructor. It first collects the items that have something to show, then places them in order,
 * so a missing item lets the later ones move up. The last item placed decides the card's height.
 */
#include "UI/diary/QVSOperationInfoView.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "basicframework/ColorExtension.h"
#include "basicframework/ObjectExtension.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Label.h"

using qvs::Rect;

namespace {

// keep points to the member that should also hold the item's label, or is null when no accessor
// needs it. It is used only while the constructor runs.
struct OperationInfoItem {
    std::string text;
    const char* picture;
    std::shared_ptr<qvs::Label>* keep;
};

// A non-object, a missing key and a value without a text form all give an empty string, which the
// constructor treats as nothing to show.
std::string operationInfoText(const nlohmann::json& info, const char* key) {
    if (!info.is_object()) return {};
    auto it = info.find(key);
    if (it == info.end()) return {};
    return ObjectExtension::asNSString(*it).value_or("");
}

}  // namespace

QVSOperationInfoView::QVSOperationInfoView(const Rect& frame) : qvs::View(frame) {
    setBackgroundColor(qvs::Color::whiteColor());
}

QVSOperationInfoView::QVSOperationInfoView(const Rect& frame, const nlohmann::json& info)
    : QVSOperationInfoView(frame) {
    std::vector<OperationInfoItem> items;
    std::string hospital = operationInfoText(info, QVSOperationInfoViewHospital);
    if (!hospital.empty()) items.push_back({hospital, kHospitalPicture, &hospitalLabel_});
    std::string doctor = operationInfoText(info, QVSOperationInfoViewDoctor);
    if (!doctor.empty()) items.push_back({doctor, kDoctorPicture, &doctorLabel_});
    std::string price = operationInfoText(info, QVSOperationInfoViewPrice);
    // Judged as a number, unlike the others: a price of "0" is left out although its text is not
    // empty. The text is shown as it came.
    if (ObjectExtension::doubleValue(price) > 0) items.push_back({price, kPricePicture, nullptr});
    std::string time = operationInfoText(info, QVSOperationInfoViewTime);
    if (!time.empty()) items.push_back({time, kTimePicture, nullptr});

    double column = (frame.width() - 34) / 2;
    double height = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        double x = static_cast<double>(k % 2) * (column + kColumnGap);
        double y = static_cast<double>(k / 2) * kRowStep;
        auto icon = std::make_shared<qvs::Layer>();
        // With the anchor at the corner, position means the icon's top left instead of its center.
        icon->setAnchorPoint({0, 0});
        icon->setBounds({0, 0, kIconSide, kIconSide});
        icon->setPosition({x, y});
        icon->setContents(qvs::Image::named(items[k].picture));
        layer().addSublayer(icon);

        auto label = std::make_shared<qvs::Label>(Rect{x + kLabelInset, y + 1, column, kLabelHeight});
        label->setBackgroundColor(qvs::Color::clearColor());
        label->setTextAlignment(qvs::TextAlignment::Left);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setTextColor(*ColorExtension::colorWithHexString(kTextColor));
        label->setFont(qvs::Font::systemFont(14));
        label->setText(items[k].text);
        addSubview(label);
        if (items[k].keep) *items[k].keep = label;
        // Ends as the bottom of the last row: three items put the last icon at y = 25, so the
        // height is 25 + 17 = 42. Without items it stays 0.
        height = y + kIconSide;
    }
    setFrame({frame.x(), frame.y(), frame.width(), height});
}
