/*
 * Builds a clipped header strip whose title depends on the header type, with a link label and a
 * small arrow button near its right edge. Only the button reacts to a press, so its touch area is
 * stretched over the link. The press is passed on by name: the receiver's selector table is asked
 * for the function stored under buttonDidOnClick, which gets the header type as its one JSON
 * argument.
 */
#include "UI/basicUI/QVSTableViewCellHeader.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/QVSBasicViewController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/QVSSelectorTable.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"

using qvs::Rect;

namespace {
constexpr double kFontSize = 16;
constexpr char kTitleColor[] = "#585858";
constexpr char kLinkColor[] = "#fb7c6b";
const Rect kTitleFrame{16, 26, 119, 16};
// Distance from the header's right edge to the link's left edge. In a header 320 wide the link
// spans x 225 to 289 and the arrow 291 to 308.
constexpr double kLinkRightInset = 95;
constexpr double kLinkWidth = 64;
constexpr double kArrowGap = 2;
constexpr double kArrowY = 25;
constexpr double kArrowSize = 17;
}  // namespace

// The type is stored before the body runs because initUserInterfaces picks the title from it.
QVSTableViewCellHeader::QVSTableViewCellHeader(const Rect& frame, long type) : View(frame), headerType_(type) {
    initUserInterfaces();
}

QVSTableViewCellHeader::~QVSTableViewCellHeader() = default;

void QVSTableViewCellHeader::initUserInterfaces() {
    setClipsToBounds(true);
    if (qvs::ImagePtr background = qvs::Image::named(QVSBasicViewController::kBackgroundPicture))
        setBackgroundColor(qvs::Color::pattern(background));

    qvs::Font font = qvs::Font::systemFont(kFontSize);
    titleLabel_ = std::make_shared<qvs::Label>(kTitleFrame);
    titleLabel_->setFont(font);
    if (auto color = ColorExtension::colorWithHexString(kTitleColor)) titleLabel_->setTextColor(*color);
    // The doctors' header starts with an empty title, which updateDoctorNum fills in once a count
    // is known.
    titleLabel_->setText(headerType_ == NewestCases ? kCasesTitle : headerType_ == NewestPosts ? kPostsTitle : "");
    addSubview(titleLabel_);

    double width = frame().width(), height = frame().height();
    auto link = std::make_shared<qvs::Label>(Rect{width - kLinkRightInset, kTitleFrame.y(), kLinkWidth,
                                                   kTitleFrame.height()});
    link->setFont(font);
    if (auto color = ColorExtension::colorWithHexString(kLinkColor)) link->setTextColor(*color);
    link->setText(kCheckAllText);
    addSubview(link);

    double linkRight = link->frame().maxX();
    checkAllButton_ = std::make_shared<qvs::Button>(Rect{linkRight + kArrowGap, kArrowY, kArrowSize, kArrowSize});
    checkAllButton_->setBackgroundImage(qvs::Image::named(kArrowPicture), qvs::ControlState::Normal);
    checkAllButton_->addTarget(this, [this](qvs::Control&) { checkAllButtonOnClick(); },
                               qvs::ControlEvent::TouchUpInside);
    // The words "查看全部" answer too.
    ClickFrameChange::setEnlargeEdgeWithTop(*checkAllButton_, checkAllButton_->frame().y(), width - linkRight,
                                            height - link->frame().maxY(), link->frame().width() + kArrowGap);
    addSubview(checkAllButton_);
}

void QVSTableViewCellHeader::updateDoctorNum(long count) {
    if (headerType_ != ResidentDoctors) return;
    titleLabel_->setText(kDoctorsPrefix + std::to_string(count) + kDoctorsSuffix);
}

void QVSTableViewCellHeader::checkAllButtonOnClick() {
    // The lock keeps the receiver alive during the call; if it is already gone, the press is
    // ignored.
    auto target = receiver.lock();
    if (!target || buttonDidOnClick.empty() || !target->respondsToSelector(buttonDidOnClick)) return;
    if (const QVSSelectorTable::Function* call = target->find(buttonDidOnClick))
        (*call)({nlohmann::json(static_cast<unsigned long>(headerType_))});
}
