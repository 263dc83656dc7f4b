/*
 * Builds and fills a header block for diary and community cells in one of four layouts. The typed
 * constructor creates the parts of one layout and leaves the pointers of the others null;
 * refreshView() then reads a dictionary, sets texts and pictures, and lays the parts out again. In
 * the author and record layouts lower parts are placed from the measured frames of upper ones, so
 * texts must be filled from top to bottom. Each refresh ends by setting the view's own height, and
 * first tests a pointer that its layout owns, so a refresh for a foreign type changes nothing.
 * Taps on the item icon go to the delegate.
 */
#include "UI/diary/QVSUserInfoView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "UI/basicUI/VexRichLabel.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DateExtension.h"
#include "basicframework/DictionaryExtension.h"
#include "basicframework/ObjectExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "basicframework/StringExtension.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextFrame.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextLine.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {

constexpr char kUserInfoGrey[] = "#a0a0a0";
constexpr char kUserInfoPainGrey[] = "#787878";
constexpr char kUserInfoLineColor[] = "#e6e6e6";
// Room kept at the right of the name for the item icon or the floor text.
constexpr double kUserInfoNameRightInset = 55;
// Space under the avatar. As built, the avatar ends at 15 + 57 = 72, so the author line becomes 87
// points high.
constexpr double kUserInfoAvatarMargin = 15;
constexpr double kUserInfoLevelGap = 9;
constexpr double kUserInfoPainIconSize = 17;
// Icon types of the badge markup (see StringExtension::stringVexRichLabelWithType).
constexpr int kUserInfoOwnerIconType = 6;

// A string that cannot be read as a colour gives a default Color instead of failing.
qvs::Color userInfoColor(const char* hex) { return ColorExtension::colorWithHexString(hex).value_or(qvs::Color()); }

const nlohmann::json* userInfoValue(const nlohmann::json& info, const char* key) {
    return DictionaryExtension::objectForKey(info, key);
}

// Reads a value as text, with an empty string for a missing key. JSON booleans do not count as
// numbers in nlohmann::json, so they come out empty too.
std::string userInfoText(const nlohmann::json& info, const char* key) {
    const nlohmann::json* value = userInfoValue(info, key);
    // Only texts and numbers read as text; a dictionary or array given by mistake shows nothing.
    if (!value || !(value->is_string() || value->is_number())) return {};
    return ObjectExtension::asNSString(value).value_or("");
}

// Anchoring at the top left corner makes the position mean that corner, so the refresh methods can
// move a layer with setPosition() alone, whatever its size.
std::shared_ptr<qvs::Layer> userInfoLayer(qvs::Point position, qvs::Size size) {
    auto layer = std::make_shared<qvs::Layer>();
    layer->setAnchorPoint({0, 0});
    layer->setBounds({0, 0, size.width, size.height});
    layer->setPosition(position);
    return layer;
}

// The icon type of an approval badge: 1 crown, 2 the app's own emblem, 3 specialist.
std::optional<int> userInfoBadgeType(long renzhen) {
    // Any other value means no badge, and nameMarkup() then adds no icon for it.
    switch (renzhen) {
    case 1: return 3;
    case 2: return 2;
    case 3: return 7;
    default: return std::nullopt;
    }
}

std::shared_ptr<qvs::Label> userInfoLabel(const Rect& frame, double fontSize, const qvs::Color& color) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setBackgroundColor(qvs::Color::whiteColor());
    label->setTextAlignment(qvs::TextAlignment::Left);
    label->setTextColor(color);
    label->setFont(qvs::Font::systemFont(fontSize));
    return label;
}

// Parses the markup into the label and fits its height at the given frame's width.
void userInfoFillRich(VexRichLabel& label, const std::string& markup, const Rect& frame) {
    // The frame goes first because the text wraps at its width. Its height may be 0, since
    // sizeToFit() replaces it.
    label.setFrame(frame);
    label.setComponentsAndPlainText(VexRichLabel::extractTextStyle(markup));
    label.sizeToFit();
}

// The name markup in `frame`, on no more lines than fit in `room` points: the nickname is another
// user's text, and a long one would grow the label over whatever follows the author line. A name
// that fits is laid out as before, with no line limit; a longer one shows the lines that fit, the
// last ending in an ellipsis. Each try lays out only the start of the text those lines hold.
void userInfoFillName(VexRichLabel& label, const std::string& markup, const Rect& frame, double room) {
    // Parsed once and reused, because the tries below fill the label again and again with the same
    // structure.
    const auto structure = VexRichLabel::extractTextStyle(markup);
    // Lays the name out under a line limit, where 0 means no limit. The frame is set afresh on
    // each call because the sizeToFit() of the previous try has changed it.
    auto fill = [&](int lines) {
        label.setNumberOfLine(lines);
        label.setLineBreakMode(static_cast<int>(lines == 0 ? qvs::LineBreakMode::CharWrap : qvs::LineBreakMode::TruncateTail));
        label.setFrame(frame);
        label.setComponentsAndPlainText(structure);
        label.sizeToFit();
        // A limit of one line still measures every line: the label keeps the first one's height.
        const auto& text = label.textFrame();
        if (lines == 1 && label.totalLines() > 1 && text && !text->lines().empty()) {
            // The bottom of the first line is its baseline plus its descent, rounded up, with 2
            // points to spare: a baseline at 14.2 and a descent of 3.6 give 18 + 2 = 20. The min()
            // below lets this only shorten the label, never stretch it.
            const double first = std::ceil(text->lineOrigins()[0].y + text->lines()[0]->descent()) + 2;
            const Rect fitted = label.frame();
            label.setFrame({fitted.x(), fitted.y(), fitted.width(), std::min(fitted.height(), first)});
        }
    };
    // Every line adds its height and the 5 points between lines: a few tries reach the room.
    constexpr int kMostTries = 64;
    // Starts at 1 so that one line is shown even when that line alone is taller than the room;
    // refreshAuthorLine() then cuts the frame.
    int fitting = 1;
    // Raises the limit one line at a time. With a room of 61 and heights of 20, 45 and 70 for one,
    // two and three lines, a long name passes at 1 and 2, breaks at 3 and ends up with two lines.
    for (int lines = 1; lines <= kMostTries; ++lines) {
        fill(lines);
        // Both tests are needed: the whole name must be within the limit, and its height within
        // the room. Only then is it laid out again without a limit.
        if (label.totalLines() <= lines && label.frame().height() <= room) return fill(0);
        if (label.frame().height() > room) break;
        fitting = lines;
    }
    // After a break the label still holds the layout that was too tall, so it is filled once more
    // with the last limit that fitted.
    fill(fitting);
}

}  // namespace

// The order is that of the pain levels, with level 1 at index 0; painIndex() makes the matching
// index. The array is built on the first call and shared by all views.
const std::array<std::string, QVSUserInfoView::kPainCount>& QVSUserInfoView::painTexts() {
    static const std::array<std::string, kPainCount> texts{"基本不疼", "有一点疼", "感到疼痛", "明显疼痛", "真的好疼"};
    return texts;
}

// Creates no parts and leaves type_ at -1. Every part pointer stays null, so each refresh method
// returns at its first test.
QVSUserInfoView::QVSUserInfoView(const Rect& frame) : View(frame) {}

// The type decides which parts exist for the life of the view; no later call adds any. An unknown
// type is still kept in type_, but gets no parts.
QVSUserInfoView::QVSUserInfoView(const Rect& frame, long type) : View(frame), type_(type), hasPainTexts_(true) {
    setBackgroundColor(qvs::Color::whiteColor());
    switch (type) {
    case DiaryAuthor:
    case FloorAuthor: buildAuthorLine(type); break;
    case RecordTitle: buildRecordTitle(); break;
    case PostTitle: buildPostTitle(); break;
    default: break;
    }
}

QVSUserInfoView::~QVSUserInfoView() = default;

std::shared_ptr<qvs::ImageView> QVSUserInfoView::makePositionView(const Rect& frame) {
    auto icon = std::make_shared<qvs::ImageView>(frame);
    icon->setUserInteractionEnabled(true);
    // The handler holds a plain this, not a share of the view, so the icon must not deliver taps
    // after the view is gone. A shared pointer here would make the view and its icon keep each
    // other alive.
    auto tap = std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer& r) { iconTapped(r); });
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    icon->addGestureRecognizer(tap);
    return icon;
}

void QVSUserInfoView::buildAuthorLine(long type) {
    const double w = frame().width(), h = frame().height();
    const qvs::Color grey = userInfoColor(kUserInfoGrey);

    headerBackgroundView_ = std::make_shared<qvs::View>(Rect{0, 0, w, h});
    headerBackgroundView_->setBackgroundColor(qvs::Color::whiteColor());
    addSubview(headerBackgroundView_);

    userHeaderView_ = std::make_shared<qvs::ImageView>(Rect{10, 15, 57, 57});
    userHeaderView_->setUserInteractionEnabled(true);
    userHeaderView_->setContentMode(qvs::ContentMode::ScaleAspectFill);
    userHeaderView_->setBackgroundColor(qvs::Color::whiteColor());
    // Half the height of the 57 point square, 28.5, makes the avatar round. Clipping to the bounds
    // is what cuts the picture to that shape.
    userHeaderView_->layer().setCornerRadius(userHeaderView_->frame().height() / 2);
    userHeaderView_->setClipsToBounds(true);
    headerBackgroundView_->addSubview(userHeaderView_);

    const double nameX = userHeaderView_->frame().maxX() + 10;
    // The name starts at 10 + 57 + 10 = 77 and stops 55 short of the right edge, so a 320 point
    // view leaves it 188. The height stays 0 until a refresh measures the text.
    userNameLabel_ = std::make_shared<VexRichLabel>(Rect{nameX, 26, w - kUserInfoNameRightInset - nameX, 0});
    userNameLabel_->setUserInteractionEnabled(false);
    userNameLabel_->setNumberOfLine(0);
    userNameLabel_->setLineBreakMode(static_cast<int>(qvs::LineBreakMode::CharWrap));
    userNameLabel_->setBackgroundColor(qvs::Color::clearColor());
    userNameLabel_->setTextAlignment(static_cast<int>(qvs::TextAlignment::Left));
    userNameLabel_->setTextColor(qvs::Color::blackColor());
    userNameLabel_->setFont(qvs::Font::systemFont(15));
    headerBackgroundView_->addSubview(userNameLabel_);

    // Age and place are worked out but not shown; the age label's place sets the level line's.
    ageLabel_ = userInfoLabel({nameX, userNameLabel_->frame().maxY() + kUserInfoLevelGap, 40, 12}, 12, grey);
    locationLabel_ = userInfoLabel({ageLabel_->frame().maxX(), ageLabel_->frame().y(), 0, 12}, 12, grey);
    locationLabel_->setNumberOfLines(1);

    // This place is provisional, at x = 77 + 40 + 0 + 9 = 126; the first refresh moves the level
    // line to the left edge of the name.
    levelLabel_ = std::make_shared<VexRichLabel>(
        Rect{locationLabel_->frame().maxX() + kUserInfoLevelGap, locationLabel_->frame().y(), 90, 12});
    levelLabel_->setBackgroundColor(qvs::Color::clearColor());
    levelLabel_->setUserInteractionEnabled(false);
    levelLabel_->setTextAlignment(static_cast<int>(qvs::TextAlignment::Left));
    levelLabel_->setTextColor(grey);
    levelLabel_->setFont(qvs::Font::systemFont(12));
    headerBackgroundView_->addSubview(levelLabel_);

    // An author line has either the floor text or the item icon. The pointer of the other stays
    // null, and later code tests for that.
    if (type == FloorAuthor) {
        floorLabel_ = userInfoLabel({w - 62, 24, 50, 13}, 12, grey);
        floorLabel_->setTextAlignment(qvs::TextAlignment::Right);
        headerBackgroundView_->addSubview(floorLabel_);
    } else {
        positionView_ = makePositionView({w - kUserInfoNameRightInset, 26, 37, 37});
        headerBackgroundView_->addSubview(positionView_);
    }

    const double hairline = 0.5;
    underline_ = userInfoLayer({16, h - 1}, {w - 32, hairline});
    underline_->setBackgroundColor(userInfoColor(kUserInfoLineColor));
    headerBackgroundView_->layer().addSublayer(underline_);
}

void QVSUserInfoView::buildRecordTitle() {
    const double w = frame().width(), h = frame().height();
    titleBackgroundView_ = std::make_shared<qvs::View>(Rect{0, 0, w, h});
    titleBackgroundView_->setBackgroundColor(qvs::Color::whiteColor());
    addSubview(titleBackgroundView_);

    titleLabel_ = userInfoLabel({10, 20, w - 72, 0}, 16, qvs::Color::blackColor());
    titleLabel_->setNumberOfLines(0);
    titleBackgroundView_->addSubview(titleLabel_);

    descriptionLabel_ = userInfoLabel({titleLabel_->frame().x(), titleLabel_->frame().maxY() + 11, 0, 14}, 14,
                                      userInfoColor(kUserInfoPainGrey));
    descriptionLabel_->setNumberOfLines(1);
    titleBackgroundView_->addSubview(descriptionLabel_);

    // The description has no width yet, so these positions only hold until refreshRecordTitle()
    // has measured its text and moves the icons behind it.
    const Rect d = descriptionLabel_->frame();
    for (int i = 0; i < kPainCount; ++i) {
        descriptionViews_[i] = userInfoLayer({d.maxX() + 8 + kUserInfoPainIconSize * i, d.y() - 1},
                                             {kUserInfoPainIconSize, kUserInfoPainIconSize});
        titleBackgroundView_->layer().addSublayer(descriptionViews_[i]);
    }

    positionView_ = makePositionView({w - kUserInfoNameRightInset, 22, 37, 37});
    titleBackgroundView_->addSubview(positionView_);
}

void QVSUserInfoView::buildPostTitle() {
    const double w = frame().width();
    // Leaves room for the two marks: at 320 points the title ends at 10 + 226 = 236, and the first
    // mark starts at 253. refreshPostTitle() widens it when neither mark shows.
    titleLabel_ = userInfoLabel({10, 20, w - 94, 0}, 16, qvs::Color::blackColor());
    titleLabel_->setNumberOfLines(0);
    addSubview(titleLabel_);

    goodLayer_ = userInfoLayer({w - 67, 15}, {25, 25});
    goodLayer_->setContents(qvs::Image::named(kGoodPicture));
    layer().addSublayer(goodLayer_);
    topLayer_ = userInfoLayer({w - 32, 15}, {25, 25});
    topLayer_->setContents(qvs::Image::named(kTopPicture));
    layer().addSublayer(topLayer_);
}

// The layout is picked by the argument, not by type_, so callers must pass the type given at
// creation to have the view filled.
void QVSUserInfoView::refreshView(long type, const nlohmann::json& info) {
    switch (type) {
    case DiaryAuthor:
    case FloorAuthor: refreshAuthorLine(type, info); break;
    case RecordTitle: refreshRecordTitle(info); break;
    case PostTitle: refreshPostTitle(info); break;
    default: break;
    }
}

std::string QVSUserInfoView::nameMarkup(const nlohmann::json& info) {
    // The nickname is the user's own text: escaped, so that it cannot add links or pictures.
    std::string markup = QVSTypeConverter::markupText(userInfoText(info, QVSUserInfoUserName));
    // The icons are appended after the nickname has been escaped, so their own markup stays
    // active. The order is nickname, badge, owner icon; an icon whose markup cannot be made is
    // left out together with its space.
    if (auto badge = userInfoBadgeType(ObjectExtension::asInteger(userInfoValue(info, QVSUserInfoRenzhen))))
        if (auto img = StringExtension::stringVexRichLabelWithType(*badge, qvs::Size{15, 15})) markup += " " + *img;
    if (ObjectExtension::asBool(userInfoValue(info, QVSUserInfoOneFloor)))
        if (auto img = StringExtension::stringVexRichLabelWithType(kUserInfoOwnerIconType, qvs::Size{30, 15}))
            markup += " " + *img;
    return markup;
}

void QVSUserInfoView::refreshAuthorLine(long type, const nlohmann::json& info) {
    // The avatar exists in both author layouts and in no other, so it tells whether this view can
    // take the data.
    if (!userHeaderView_) return;
    if (titleBackgroundView_) titleBackgroundView_->setHidden(true);
    if (headerBackgroundView_->isHidden()) headerBackgroundView_->setHidden(false);

    qvs::setImageWithURL(*userHeaderView_, userInfoText(info, QVSUserInfoHeader), qvs::Image::named(kAvatarPlaceholder));

    const double w = frame().width();
    // The height comes from the avatar alone, not from the texts. A name starting at y = 26
    // therefore has 87 - 26 = 61 points of room, which is the limit passed to userInfoFillName().
    const double height = userHeaderView_->frame().maxY() + kUserInfoAvatarMargin;
    const Rect name = userNameLabel_->frame();
    const double nameWidth = w - kUserInfoNameRightInset - (userHeaderView_->frame().maxX() + 10);
    userInfoFillName(*userNameLabel_, nameMarkup(info), {name.x(), name.y(), nameWidth, 0}, height - name.y());
    // A single line taller than the room (a wall of stacked marks) is cut at the line's bottom.
    userNameLabel_->setFrame({name.x(), name.y(), nameWidth, std::min(userNameLabel_->frame().height(), height - name.y())});

    // Whole years to today; "0" (or nothing) reads as 1970, like any other date.
    const auto birth = qvs::Date{std::chrono::duration<double>(
        static_cast<double>(ObjectExtension::asInteger(userInfoValue(info, QVSUserInfoAge))))};
    ageLabel_->setText(std::to_string(DateExtension::getAge(birth)) + "岁");
    // Must follow the final frame of the name, since the age label hangs 9 points below it. The
    // place and level labels then take their y from this one, although it is not shown itself.
    ageLabel_->setFrame({ageLabel_->frame().x(), userNameLabel_->frame().maxY() + kUserInfoLevelGap,
                         ageLabel_->frame().width(), ageLabel_->frame().height()});

    locationLabel_->setText(userInfoText(info, QVSUserInfoLocation));
    locationLabel_->sizeToFit();
    // sizeToFit() gives the width of the place text; the y and the height of 12 are set again to
    // keep it in line with the age label.
    locationLabel_->setFrame(
        {locationLabel_->frame().x(), ageLabel_->frame().y(), locationLabel_->frame().width(), 12});

    // The level markup is built by the app from the level letters (QVSTypeConverter::getLevelString).
    const Rect level{userNameLabel_->frame().x(), ageLabel_->frame().y(), 90, 0};
    userInfoFillRich(*levelLabel_, userInfoText(info, QVSUserInfoLevel), level);
    // sizeToFit() may have changed the width too, so the full 90 points are restored and only the
    // measured height is kept.
    levelLabel_->setFrame({level.x(), level.y(), 90, levelLabel_->frame().height()});

    // The floor label is tested as well as the type, because a view created as DiaryAuthor passes
    // the avatar test above but has no floor label.
    if (type == FloorAuthor && floorLabel_) floorLabel_->setText(userInfoText(info, QVSUserInfoFloor));
    if (type == DiaryAuthor) setBodyPosition(ObjectExtension::asInteger(userInfoValue(info, QVSUserInfoPosition)));

    setFrame({frame().x(), frame().y(), w, height});
    // The line follows the new height and keeps its x: at a height of 87 it lies at 86.5, with its
    // half point just inside the view.
    const qvs::Point at = underline_->position();
    underline_->setPosition({at.x, height - 0.5});
}

int QVSUserInfoView::painIndex(long level) {
    // No level: nothing lit (the texts run from level 1).
    if (level == 0) return -1;
    // Cast to unsigned, a negative level becomes a huge number, so one comparison catches both
    // ends: -1 and 6 give index 0, while 5 passes and gives 4.
    if (static_cast<unsigned long>(level) > static_cast<unsigned long>(kPainCount)) return 0;
    return static_cast<int>(level) - 1;
}

void QVSUserInfoView::refreshRecordTitle(const nlohmann::json& info) {
    // The background is tested rather than titleLabel_, because the post layout has a title label
    // too but none of the other parts used here.
    if (!titleBackgroundView_) return;
    if (headerBackgroundView_) headerBackgroundView_->setHidden(true);
    if (titleBackgroundView_->isHidden()) titleBackgroundView_->setHidden(false);

    const double w = frame().width();
    const Rect title = titleLabel_->frame();
    // The width is set back before measuring so that the text wraps at w - 72. After sizeToFit()
    // the same width is restored and only the height is taken over.
    titleLabel_->setFrame({title.x(), title.y(), w - 72, 0});
    titleLabel_->setText(userInfoText(info, QVSUserInfoTitle));
    titleLabel_->sizeToFit();
    titleLabel_->setFrame({title.x(), title.y(), w - 72, titleLabel_->frame().height()});

    const int index = painIndex(ObjectExtension::asInteger(userInfoValue(info, QVSUserInfoDeepCount)));
    // An index of -1 must not reach the array, so level 0 shows the prefix alone. Level 3 gives
    // index 2 and the text "今日感到疼痛".
    descriptionLabel_->setText(kTodayPrefix + (index >= 0 ? painTexts()[index] : std::string()));
    descriptionLabel_->sizeToFit();
    descriptionLabel_->setFrame({descriptionLabel_->frame().x(), titleLabel_->frame().maxY() + 11,
                                 descriptionLabel_->frame().width(), 14});

    const Rect d = descriptionLabel_->frame();
    const auto lit = qvs::Image::named(kPainLitPicture), unlit = qvs::Image::named(kPainPicture);
    // The row starts 8 points after the fitted text, with 17 points per icon and no gaps. Icons up
    // to the index are lit: index 2 lights three, and -1 lights none.
    for (int i = 0; i < kPainCount; ++i) {
        descriptionViews_[i]->setPosition({d.maxX() + 8 + kUserInfoPainIconSize * i, d.y() - 1});
        descriptionViews_[i]->setContents(i <= index ? lit : unlit);
    }

    setBodyPosition(ObjectExtension::asInteger(userInfoValue(info, QVSUserInfoPosition)));

    // For a title from y = 20 to 40, the description runs from 51 to 65 and the view becomes 85
    // high. The background is resized along with it.
    const double height = d.maxY() + 20;
    setFrame({frame().x(), frame().y(), w, height});
    titleBackgroundView_->setFrame({0, 0, w, height});
}

void QVSUserInfoView::refreshPostTitle(const nlohmann::json& info) {
    // Only the post layout creates the two mark layers, and it creates them together, so testing
    // one covers both.
    if (!topLayer_) return;
    topLayer_->setHidden(!ObjectExtension::asBool(userInfoValue(info, QVSUserInfoIsTop)));
    goodLayer_->setHidden(!ObjectExtension::asBool(userInfoValue(info, QVSUserInfoIsGood)));

    const double w = frame().width();
    // The marks must be switched before this line, as the width depends on them. A single visible
    // mark still costs the room of both: at 320 points the title gets 226 instead of 310.
    const double width = topLayer_->isHidden() && goodLayer_->isHidden() ? w - 10 : w - 94;
    const Rect title = titleLabel_->frame();
    titleLabel_->setFrame({title.x(), title.y(), width, 0});
    titleLabel_->setText(userInfoText(info, QVSUserInfoTitle));
    titleLabel_->sizeToFit();
    titleLabel_->setFrame({title.x(), title.y(), width, titleLabel_->frame().height()});

    setFrame({frame().x(), frame().y(), w, titleLabel_->frame().maxY() + 19});
}

// Without an item icon, as in the floor and post layouts, the call does nothing. Otherwise the
// item's position completes the picture name, so position 3 loads "icon_3.png".
void QVSUserInfoView::setBodyPosition(long itemId) {
    if (!positionView_) return;
    positionView_->setImage(qvs::Image::named(kItemIconPrefix +
                                              std::to_string(QVSTypeConverter::getProjectItemByID(itemId)) + ".png"));
}

// The item icon is deliberately not among these keys' results; asking for it gives null, and
// setViewFrame() handles that key itself.
std::shared_ptr<qvs::View> QVSUserInfoView::getSubView(const std::string& key) const {
    if (key == QVSUserInfoHeader) return userHeaderView_;
    if (key == QVSUserInfoUserName) return userNameLabel_;
    if (key == QVSUserInfoAge) return ageLabel_;
    if (key == QVSUserInfoLocation) return locationLabel_;
    if (key == QVSUserInfoLevel) return levelLabel_;
    return nullptr;
}

// A later refresh overrides part of this. The name keeps its x and y but gets a new width and
// height, the age and place keep only their x and size rules, and the level line is placed wholly
// from the other labels. The avatar and icon frames stay as set, and the avatar's bottom then
// decides the view's height.
void QVSUserInfoView::setViewFrame(const std::string& key, const Rect& frame) {
    std::shared_ptr<qvs::View> view = key == QVSUserInfoPosition ? positionView_ : getSubView(key);
    if (view) view->setFrame(frame);
}

void QVSUserInfoView::setHeaderRadius(double radius) {
    if (userHeaderView_) userHeaderView_->layer().setCornerRadius(radius);
}

// The delegate is optional, so a tap without one is dropped.
void QVSUserInfoView::iconTapped(qvs::GestureRecognizer&) {
    if (delegate) delegate->topItemClick();
}
