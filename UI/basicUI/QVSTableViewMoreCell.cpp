/*
 * Builds one row that holds three overlapping looks and shows one of them at a time. The
 * constructor fixes the frame first, then builds the plain end view, the card end view and the
 * spinner from that size, and leaves all three hidden. From then on setMoreCellStyle only hides
 * and shows them, so changing the look creates no views. Positions are worked out once: the texts
 * are placed from the screen's width, the lines beside them from the row's own edges.
 */
#include "UI/basicUI/QVSTableViewMoreCell.h"

#include "UI/basicUI/FrameAnimation.h"
#include "basicframework/ColorExtension.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Screen.h"

using qvs::Rect;

namespace {
constexpr double kMoreCellLabelWidth = 88;
constexpr double kMoreCellLabelHeight = 12.5;
constexpr double kMoreCellFontSize = 12;
constexpr double kMoreCellLineLength = 64;
constexpr double kMoreCellCardLineLength = 50;
constexpr double kMoreCellCardShift = 35;

// A string that does not parse as a colour gives a default-made Color instead of a failure.
qvs::Color moreCellColor(const char* hex) { return ColorExtension::colorWithHexString(hex).value_or(qvs::Color()); }

// Hairlines are one pixel: 1 point on a scale-1 screen, half a point otherwise.
double moreCellHairline() { return qvs::Screen::main().scale() == 1 ? 1.0 : 0.5; }

std::shared_ptr<qvs::Layer> moreCellBox(const Rect& frame, const char* hex) {
    auto layer = std::make_shared<qvs::Layer>();
    layer->setAnchorPoint({0, 0});
    layer->setFrame(frame);
    layer->setBackgroundColor(moreCellColor(hex));
    return layer;
}
}  // namespace

QVSTableViewMoreCell::QVSTableViewMoreCell(std::string reuseIdentifier)
    : TableViewCell(qvs::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    setFrame({0, 0, kDefaultWidth, kHeight});
    setBackgroundColor(qvs::Color::clearColor());
    setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    const double w = frame().width(), h = frame().height();
    buildEndView(w, h);
    buildCardEndView(w, h);

    // The 64-point picture is taller than the 44-point row: its y is (44 - 64) / 2 = -10, so it
    // reaches 10 points past the row above and below.
    loadingView = std::make_shared<qvs::ImageView>(
        Rect{(w - kLoadingSize) / 2, (h - kLoadingSize) / 2, kLoadingSize, kLoadingSize});
    FrameAnimation::setUp(*loadingView, FrameAnimation::namedFrames(kLoadingPattern, 1, 12), kLoadingCycle);
    loadingView->setHidden(true);
    addSubview(loadingView);
}

QVSTableViewMoreCell::~QVSTableViewMoreCell() = default;

// Used by both end looks. On a 44-point row the top lands at 22 - 10 = 12, and text wider than 88
// points is shrunk to fit.
std::shared_ptr<qvs::Label> QVSTableViewMoreCell::makeEndLabel(double x, double h) {
    auto text = std::make_shared<qvs::Label>();
    text->setFrame({x, h / 2 - 10, kMoreCellLabelWidth, kMoreCellLabelHeight});
    text->setFont(qvs::Font::systemFont(kMoreCellFontSize));
    text->setTextColor(moreCellColor("#a0a0a0"));
    text->setText(kEndText);
    text->setAdjustsFontSizeToFitWidth(true);
    return text;
}

void QVSTableViewMoreCell::addHairline(qvs::View& onto, double x, double y, double length) {
    onto.layer().addSublayer(moreCellBox({x, y, length, moreCellHairline()}, "#a1a1a1"));
}

void QVSTableViewMoreCell::buildEndView(double w, double h) {
    backgroundView = std::make_shared<qvs::View>(Rect{0, 0, w, h});
    addSubview(backgroundView);
    const double screenWidth = qvs::Screen::main().bounds().width();
    label = makeEndLabel((screenWidth - kMoreCellLabelWidth) / 2, h);
    backgroundView->addSubview(label);
    // 5.5 below the label's top, which is 17.5 on a 44-point row. The left line runs from x 42.5
    // to 106.5 and the right one mirrors it from the other edge.
    const double lineY = label->frame().y() + 5.5;
    addHairline(*backgroundView, 42.5, lineY, kMoreCellLineLength);
    addHairline(*backgroundView, w - 42.5 - kMoreCellLineLength, lineY, kMoreCellLineLength);
    backgroundView->setHidden(true);
}

void QVSTableViewMoreCell::buildCardEndView(double w, double h) {
    backgroundView2 = std::make_shared<qvs::View>(Rect{0, 0, w, h});
    backgroundView2->setBackgroundColor(qvs::Color::whiteColor());
    addSubview(backgroundView2);
    qvs::Layer& card = backgroundView2->layer();
    // The order is the stacking order: fill first, then the two side lines, then the bottom
    // picture. The sides stop at h - 7 = 37, where the 5-point picture takes over down to 42, the
    // same end as the fill.
    card.addSublayer(moreCellBox({55, 0, 255, h - 2}, "#f5f5f5"));
    card.addSublayer(moreCellBox({55, 0, 0.5, h - 7}, "#a0a0a0"));
    card.addSublayer(moreCellBox({309.5, 0, 0.5, h - 7}, "#a0a0a0"));
    auto edge = std::make_shared<qvs::Layer>();
    edge->setAnchorPoint({0, 0});
    edge->setFrame({55, h - 7, 255, 5});
    edge->setContents(qvs::Image::named(kCardEdgePicture));
    card.addSublayer(edge);

    const double screenWidth = qvs::Screen::main().bounds().width();
    auto cardLabel = makeEndLabel((screenWidth - kMoreCellLabelWidth) / 2 + kMoreCellCardShift, h);
    backgroundView2->addSubview(cardLabel);
    const double lineY = cardLabel->frame().y() + 5.5;
    addHairline(*backgroundView2, 82.5, lineY, kMoreCellCardLineLength);
    addHairline(*backgroundView2, w - 32.5 - kMoreCellCardLineLength, lineY, kMoreCellCardLineLength);
    backgroundView2->setHidden(true);
}

// Styles 1 to 3 each set all three views, so a reused row keeps nothing of its earlier look.
void QVSTableViewMoreCell::setMoreCellStyle(long style) {
    switch (style) {
    case Loading:
        FrameAnimation::play(*loadingView, true);
        backgroundView->setHidden(true);
        backgroundView2->setHidden(true);
        break;
    case CardEnd:
        backgroundView2->setHidden(false);
        backgroundView->setHidden(true);
        FrameAnimation::play(*loadingView, false);
        break;
    case End:
        backgroundView->setHidden(false);
        FrameAnimation::play(*loadingView, false);
        backgroundView2->setHidden(true);
        break;
    default:
        break;
    }
}

void QVSTableViewMoreCell::setLoadingAnimation(bool on) { FrameAnimation::play(*loadingView, on); }
