#include "UI/account/QVSMineMainViewCell.h"

#include <cstdio>

#include "UI/account/QVSAccountForm.h"
#include "UI/basicUI/VexRichLabel.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "basicframework/StringExtension.h"
#include "business/user/QVSMineMainViewCellBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Screen.h"

using qvs::Rect;

namespace {

constexpr double kMineCellArrowSize = 17;
constexpr double kMineCellArrowInset = 26;
constexpr double kMineCellAvatarSize = 57;
constexpr double kMineCellNameWidth = 200;
constexpr double kMineCellHospitalBottomSpace = 24;
constexpr char kMineCellDoctorSeparator[] = "，";

enum MineCellAccount : long { MineCellUser = 1, MineCellHospital = 2, MineCellDoctor = 3 };

template <class T> std::shared_ptr<T> mineCellModel(const std::any& data) {
    const auto* model = std::any_cast<std::shared_ptr<T>>(&data);
    return model ? *model : nullptr;
}

std::shared_ptr<qvs::Label> mineCellLabel(const Rect& frame, double fontSize) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setFont(qvs::Font::systemFont(fontSize));
    return label;
}

std::string mineCellFormatInt(const char* format, long a, long b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<int>(a), static_cast<int>(b));
    return text;
}

}  // namespace

std::shared_ptr<QVSMineMainViewCell> QVSMineMainViewCell::initNormalTypeWithReuseIdentifier(
    const std::string& reuseIdentifier) {
    return std::make_shared<QVSMineMainViewCell>(true, reuseIdentifier);
}

std::shared_ptr<QVSMineMainViewCell> QVSMineMainViewCell::initUserTypeWithReuseIdentifier(
    const std::string& reuseIdentifier) {
    return std::make_shared<QVSMineMainViewCell>(false, reuseIdentifier);
}

QVSMineMainViewCell::QVSMineMainViewCell(bool normalType, std::string reuseIdentifier)
    : QVSAutoFitTableViewCell(qvs::TableViewCellStyle::Default, std::move(reuseIdentifier)), isNormalType(normalType) {
    const double width = qvs::Screen::width();
    setFrame({0, 0, width, normalType ? kNormalHeight : kUserHeight});
    topLineLayer = std::make_shared<qvs::Layer>();
    underLineLayer = std::make_shared<qvs::Layer>();
    for (const auto& line : {topLineLayer, underLineLayer}) {
        line->setBackgroundColor(ColorExtension::fromHexValue(kLineColor));
        contentView().layer().addSublayer(line);
    }
    enterButton = std::make_shared<qvs::Button>(
        Rect{width - kMineCellArrowInset, 15.5, kMineCellArrowSize, kMineCellArrowSize});
    enterButton->setBackgroundImage(qvs::Image::named(kArrowPicture), qvs::ControlState::Normal);
    // The whole row takes the tap; the arrow only shows the way.
    enterButton->setUserInteractionEnabled(false);
    contentView().addSubview(enterButton);
    if (normalType)
        buildNormalRow(width);
    else
        buildUserRow(width);
}

QVSMineMainViewCell::~QVSMineMainViewCell() = default;

double QVSMineMainViewCell::hairline() const { return QVSAccountForm::hairline(); }

void QVSMineMainViewCell::buildNormalRow(double width) {
    topLineLayer->setFrame({0, 0, width, hairline()});
    topLineLayer->setHidden(true);
    underLineLayer->setFrame({kTitleX, kNormalHeight, width - kTitleX, hairline()});

    iconImgView = std::make_shared<qvs::ImageView>(Rect{12, 11, 25, 25});
    contentView().addSubview(iconImgView);
    titleLabel = mineCellLabel({kTitleX, 16.5, 151, 15}, 15);
    contentView().addSubview(titleLabel);

    messageBgLayer = std::make_shared<qvs::View>(Rect{width - 54, 14, 20, 20});
    messageBgLayer->setBackgroundColor(ColorExtension::fromHexValue(kBadgeColor));
    messageBgLayer->layer().setCornerRadius(10);
    messageBgLayer->setHidden(true);
    contentView().addSubview(messageBgLayer);
    const Rect badge = messageBgLayer->frame();
    messageNumLabel = mineCellLabel({badge.x() + 4, badge.y() + 3, badge.width() - 7, 13}, 13);
    messageNumLabel->setTextColor(qvs::Color::whiteColor());
    messageNumLabel->setTextAlignment(qvs::TextAlignment::Center);
    messageNumLabel->setBackgroundColor(qvs::Color::clearColor());
    messageNumLabel->setAdjustsFontSizeToFitWidth(true);
    messageNumLabel->setHidden(true);
    contentView().addSubview(messageNumLabel);

    updateBgLayer = std::make_shared<qvs::View>(Rect{width - 82, 15, 45, 18});
    updateBgLayer->setBackgroundColor(ColorExtension::fromHexValue(kBadgeColor));
    updateBgLayer->layer().setCornerRadius(4);
    updateBgLayer->setHidden(true);
    contentView().addSubview(updateBgLayer);
    const Rect tag = updateBgLayer->frame();
    updateLabel = mineCellLabel({tag.x(), tag.y() + 3, tag.width(), 11}, 11);
    updateLabel->setTextColor(qvs::Color::whiteColor());
    updateLabel->setTextAlignment(qvs::TextAlignment::Center);
    updateLabel->setText(kUpdateText);
    updateLabel->setHidden(true);
    contentView().addSubview(updateLabel);

    capacityLabel = mineCellLabel({enterButton->frame().x() - 6 - 100, 15.5, 100, 17}, 17);
    capacityLabel->setTextAlignment(qvs::TextAlignment::Right);
    capacityLabel->setBackgroundColor(qvs::Color::whiteColor());
    capacityLabel->setAdjustsFontSizeToFitWidth(true);
    capacityLabel->setHidden(true);
    contentView().addSubview(capacityLabel);
}

void QVSMineMainViewCell::buildUserRow(double width) {
    topLineLayer->setFrame({0, 0, width, hairline()});
    underLineLayer->setFrame({0, 0, width, hairline()});

    userHeadImgView = std::make_shared<qvs::ImageView>(Rect{10, 12, kMineCellAvatarSize, kMineCellAvatarSize});
    userHeadImgView->layer().setCornerRadius(kMineCellAvatarSize / 2);
    userHeadImgView->setClipsToBounds(true);
    userHeadImgView->setContentMode(qvs::ContentMode::ScaleAspectFill);
    contentView().addSubview(userHeadImgView);

    userNameLabel = std::make_shared<VexRichLabel>(
        Rect{userHeadImgView->frame().maxX() + 10, 26, kMineCellNameWidth, 0});
    userNameLabel->setFont(qvs::Font::systemFont(16));
    userNameLabel->setNumberOfLine(0);
    userNameLabel->setBackgroundColor(qvs::Color::whiteColor());
    userNameLabel->setTextAlignment(0);
    userNameLabel->setUserInteractionEnabled(false);
    contentView().addSubview(userNameLabel);

    userDetailLabel = mineCellLabel({}, 12);
    userDetailLabel->setTextColor(ColorExtension::fromHexValue(kLevelColor));
    userDetailLabel->setAdjustsFontSizeToFitWidth(true);
    contentView().addSubview(userDetailLabel);
}

void QVSMineMainViewCell::refreshCell(const std::any& data, long) {
    if (auto model = mineCellModel<QVSMineMainViewCellBean>(data))
        refreshNormal(*model);
    else if (auto user = mineCellModel<QVSUserInfoBean>(data))
        refreshUser(*user);
}

double QVSMineMainViewCell::calculateCellHeight(const std::any& data, long row) {
    if (isNormalType) return kNormalHeight;
    refreshCell(data, row);
    return cellHeight_;
}

void QVSMineMainViewCell::refreshNormal(QVSMineMainViewCellBean& model) {
    if (!iconImgView) return;  // a user row has nothing to show a menu model in
    if (model.imgURL) iconImgView->setImage(qvs::Image::named(*model.imgURL));
    if (model.title) titleLabel->setText(*model.title);
    if (model.messageNum && *model.messageNum != 0) {
        if (*model.messageNum > kMaxShownCount) model.messageNum = kMaxShownCount;
        setMessageCount(false, mineCellFormatInt("%d", *model.messageNum));
    } else {
        setMessageCount(true, "");
    }
    updateBgLayer->setHidden(!model.isNeedUpdate);
    updateLabel->setHidden(!model.isNeedUpdate);
    if (model.cacheCapacity) {
        capacityLabel->setHidden(false);
        capacityLabel->setText(*model.cacheCapacity);
        capacityLabel->setTextColor(*model.cacheCapacity == kZeroSize ? ColorExtension::fromHexValue(kZeroSizeColor)
                                                                        : qvs::Color::blackColor());
    } else {
        capacityLabel->setHidden(true);
    }
}

void QVSMineMainViewCell::refreshUser(const QVSUserInfoBean& user) {
    if (!userHeadImgView) return;
    const double width = frame().width();
    if (user.headUrl)
        qvs::setImageWithURL(*userHeadImgView, *user.headUrl, qvs::Image::named(kAvatarPlaceholder));

    const long kind = user.type.value_or(0);
    // The nickname is the user's own text: escaped, so that it cannot add links or pictures.
    std::string name = QVSTypeConverter::markupText(user.nickname.value_or(""));
    auto appendIcon = [&name](int iconType) {
        if (auto icon = StringExtension::stringVexRichLabelWithType(iconType)) name += " " + *icon;
    };
    // Icon kinds of the rich label: 0 male, 1 female, 4 doctor, 5 hospital.
    if ((kind == MineCellUser || kind == MineCellDoctor) && user.sex) appendIcon(*user.sex == 2 ? 0 : 1);
    if (kind == MineCellDoctor) appendIcon(4);
    if (kind == MineCellHospital) appendIcon(5);
    if (kind != MineCellUser && kind != MineCellDoctor && kind != MineCellHospital) return;

    if (!name.empty()) {
        userNameLabel->setComponentsAndPlainText(VexRichLabel::extractTextStyle(name));
        userNameLabel->setFrame({userHeadImgView->frame().maxX() + 10, 26, kMineCellNameWidth, 0});
        userNameLabel->sizeToFit();
        const Rect fitted = userNameLabel->frame();
        userNameLabel->setFrame({fitted.x(), 26, kMineCellNameWidth, fitted.height()});
    }
    const Rect nameFrame = userNameLabel->frame();

    std::optional<std::string> line;
    if (kind == MineCellUser && user.level)
        line = mineCellFormatInt("Lv.%d，美分%d", *user.level, user.money.value_or(0));
    else if (kind == MineCellDoctor)
        line = doctorLine();
    if (line) {
        userDetailLabel->setText(*line);
        userDetailLabel->setFrame({nameFrame.x(), 0, kMineCellNameWidth, 0});
        userDetailLabel->sizeToFit();
        const double gap = kind == MineCellDoctor ? 8 : 10;
        userDetailLabel->setFrame(
            {nameFrame.x(), nameFrame.maxY() + gap, kMineCellNameWidth, userDetailLabel->frame().height()});
    } else {
        userDetailLabel->setText("");
        userDetailLabel->setFrame({});
    }

    cellHeight_ = kind == MineCellHospital ? nameFrame.maxY() + kMineCellHospitalBottomSpace : kUserHeight;
    setFrame({frame().x(), frame().y(), width, cellHeight_});
    underLineLayer->setFrame({0, cellHeight_ - hairline(), width, hairline()});
    const Rect arrow = enterButton->frame();
    enterButton->setFrame({width - kMineCellArrowInset, (cellHeight_ - arrow.height()) / 2, arrow.width(), arrow.height()});
}

void QVSMineMainViewCell::isShowTopLine(bool show) { topLineLayer->setHidden(!show); }

void QVSMineMainViewCell::isShowUnderLine(bool fullWidth) {
    const Rect line = underLineLayer->frame();
    const double width = frame().width();
    const double x = fullWidth || !titleLabel ? 0 : titleLabel->frame().x();
    underLineLayer->setFrame({x, line.y(), width - x, line.height()});
    underLineLayer->setHidden(false);
}

void QVSMineMainViewCell::setMessageCount(bool hidden, const std::string& message) {
    if (!messageNumLabel) return;
    messageNumLabel->setText(message);
    messageNumLabel->setHidden(hidden);
    messageBgLayer->setHidden(hidden);
}

void QVSMineMainViewCell::setSettingStyle() {
    if (!titleLabel) return;
    const Rect title = titleLabel->frame();
    titleLabel->setFrame({kSettingTitleX, title.y(), title.width(), title.height()});
}

void QVSMineMainViewCell::setDoctorPlace(std::optional<std::string> hospitalName, std::optional<std::string> title) {
    doctorHospital_ = std::move(hospitalName);
    doctorTitle_ = std::move(title);
}

std::string QVSMineMainViewCell::doctorLine() const {
    std::string line;
    for (const auto* part : {&doctorHospital_, &doctorTitle_}) {
        const std::string text = *part ? StringExtension::trim(**part) : std::string();
        if (text.empty()) continue;
        if (!line.empty()) line += kMineCellDoctorSeparator;
        line += text;
    }
    return line;
}
