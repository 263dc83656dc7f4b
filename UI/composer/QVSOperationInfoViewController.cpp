/*
 * Shows the hospital, doctor and price of postBean as three rows, and refreshes them when a
 * chooser reports a result. The row texts live in dataSource_, where index 0 is the hospital, 1
 * the doctor and 2 the price. The same number is the table row, the type given to the chooser and
 * the "type" in its notification, so the three must stay in step. A tapped row opens a chooser
 * over the form, and its finish notification comes back to selectFinish(). hospitalBean_ remembers
 * the hospital the form last showed, which is how a change of hospital is noticed.
 */
#include "UI/composer/QVSOperationInfoViewController.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/composer/QVSOperationInfoCell.h"
#include "UI/composer/QVSOperationInfoSelectViewController.h"
#include "UI/composer/QVSOprInfoStepTwoController.h"
#include "UI/diary/DiaryListSupport.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/AttributedLabel.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertView.h"

using qvs::Color;
using qvs::Rect;

namespace {

// The picture and the note have fixed left edges, while the list takes the width of the view and
// the skip button is centred in it.
constexpr double kOprFormGoldLeft = 107;
constexpr double kOprFormGoldTop = 79;
constexpr double kOprFormGoldSize = 105;
constexpr double kOprFormNoteLeft = 90;
constexpr double kOprFormNoteGap = 9;
constexpr double kOprFormNoteWidth = 146;
constexpr double kOprFormNoteHeight = 35;
constexpr double kOprFormListGap = 30;
constexpr double kOprFormBottom = 46;
constexpr double kOprFormNextWidth = 49;
constexpr double kOprFormSkipWidth = 70;
constexpr double kOprFormSkipHeight = 16;
constexpr char kOprFormNoteText[] = "填好医院、医生、价格信息可奖励";
constexpr char kOprFormRewardText[] = " 5个美分";

bool oprFormHasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// The same hospital: the same id, and for typed hospitals (id 0) the same name.
bool oprFormSameHospital(const std::shared_ptr<QVSHospitalBean>& a, const std::shared_ptr<QVSHospitalBean>& b) {
    if (!a || !b) return !a && !b;
    const long idA = a->hospitalId.value_or(0);
    const long idB = b->hospitalId.value_or(0);
    if (idA != idB) return false;
    return idA != 0 || a->hospitalName.value_or("") == b->hospitalName.value_or("");
}

}  // namespace

QVSOperationInfoViewController::QVSOperationInfoViewController() = default;

// The table and the alert are shared objects that can outlive the form, for instance while a view
// still holds them, so the plain pointers back to the form are taken out of them here.
QVSOperationInfoViewController::~QVSOperationInfoViewController() {
    qvs::NotificationCenter::defaultCenter().removeObserver(this);
    if (alert_) alert_->setDelegate(nullptr);
    if (selectTable_) {
        selectTable_->setDataSource(nullptr);
        selectTable_->setDelegate(nullptr);
    }
}

// Stores a factory that builds a new form for each call and captures nothing, so it can run at any
// later time. With isUpdateInfo set, neither step builds a skip button, and step two sends the
// change itself instead of opening the record page.
void QVSOperationInfoViewController::installOpeners() {
    DiaryListSupport::pendingScreens().operationInfoEditor = [](std::shared_ptr<QVSLivePostBean> post) {
        auto form = std::make_shared<QVSOperationInfoViewController>();
        form->postBean = std::move(post);
        form->isNewRecord = true;
        form->isUpdateInfo = true;
        return std::static_pointer_cast<qvs::ViewController>(form);
    };
}

// Creates an empty bean when none was given, so the code after it can read postBean. A missing or
// empty name and a price of 0 are shown as kEmptyValue.
void QVSOperationInfoViewController::fillDataSource() {
    if (!postBean) postBean = std::make_shared<QVSLivePostBean>();
    const auto& hospital = postBean->hospitalBean;
    const auto& doctor = postBean->doctorBean;
    const bool named = hospital && oprFormHasText(hospital->hospitalName);
    dataSource_ = {named ? *hospital->hospitalName : QVSOperationInfoCell::kEmptyValue,
                   doctor && oprFormHasText(doctor->doctorName) ? *doctor->doctorName
                                                                : QVSOperationInfoCell::kEmptyValue,
                   postBean->price != 0 ? std::to_string(postBean->price) : QVSOperationInfoCell::kEmptyValue};
    // A hospital without a name counts as none, so the doctor row stays closed until a named one
    // is chosen.
    hospitalBean_ = named ? hospital : nullptr;
}

void QVSOperationInfoViewController::viewDidLoad() {
    // Runs first because the table asks for its rows from dataSource_ as soon as it has its data
    // source.
    fillDataSource();
    naviTitle = "手术信息(1/2)";
    backBtn = DiaryListSupport::makeBackButton(*this);
    nextButton_ = std::make_shared<qvs::Button>(Rect{0, 0, kOprFormNextWidth, QVSNavigationBar::barHeight()});
    nextButton_->setTitle(std::string("下一步"), qvs::ControlState::Normal);
    nextButton_->titleLabel()->setFont(qvs::Font::systemFont(16));
    nextButton_->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Right);
    nextButton_->addTarget(this, [this](qvs::Control& sender) {
        sender.setAlpha(1);
        nextBtnClick();
    }, qvs::ControlEvent::TouchUpInside);
    rightView = nextButton_;

    // Added before the other views, so it lies beneath them.
    auto background = std::make_shared<qvs::View>(view()->bounds());
    if (qvs::ImagePtr picture = qvs::Image::named(kBackgroundPicture))
        background->setBackgroundColor(Color::pattern(picture));
    view()->addSubview(background);

    QVSBasicViewController::viewDidLoad();
    buildHead();

    const Rect bounds = view()->bounds();
    // The distances add up from the top: 79 + 105 + 9 + 35 + 30 = 258. In a view 568 high the list
    // is 568 - 46 - 258 = 264 high and ends at 522, just where the skip button begins.
    const double listTop = kOprFormGoldTop + kOprFormGoldSize + kOprFormNoteGap + kOprFormNoteHeight + kOprFormListGap;
    // This cell is never put in the table, it only measures. It has to exist before the table gets
    // its delegate, since heightForRowAtIndexPath() uses it without a null check.
    calCell_ = std::make_shared<QVSOperationInfoCell>(qvs::TableViewCellStyle::Default,
                                                      QVSOperationInfoCell::kReuseIdentifier);
    selectTable_ = std::make_shared<qvs::TableView>(
        Rect{0, listTop, bounds.width(), bounds.height() - kOprFormBottom - listTop});
    selectTable_->setScrollEnabled(false);
    selectTable_->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    selectTable_->setBackgroundColor(Color::clearColor());
    selectTable_->setDataSource(this);
    selectTable_->setDelegate(this);
    view()->addSubview(selectTable_);

    if (!isUpdateInfo) {
        skipButton_ = std::make_shared<qvs::Button>(Rect{(bounds.width() - kOprFormSkipWidth) / 2,
                                                         bounds.height() - kOprFormBottom, kOprFormSkipWidth,
                                                         kOprFormSkipHeight});
        skipButton_->setTitle(std::string("跳过此步"), qvs::ControlState::Normal);
        skipButton_->titleLabel()->setFont(qvs::Font::systemFont(16));
        skipButton_->setTitleColor(ColorExtension::fromHexValue(0x787878), qvs::ControlState::Normal);
        skipButton_->addTarget(this, [this](qvs::Control&) { skipClick(); }, qvs::ControlEvent::TouchUpInside);
        view()->addSubview(skipButton_);
    }
    addNavigationBar();
    // The list lies below the bar: it takes none of the inset the bar gives the screen's lists.
    selectTable_->setContentInset({0, 0, 0, 0});
    selectTable_->setContentOffset({0, 0});

    // Registered under this, the same key the destructor passes to removeObserver(). The closure
    // holds a plain pointer to the form, so it must not stay registered after the form is gone.
    qvs::NotificationCenter::defaultCenter().addObserver(
        kQVSOperationInfoSelectViewControllerFinish, [this](const qvs::Notification& n) { selectFinish(n); }, this);
}

void QVSOperationInfoViewController::buildHead() {
    auto gold = std::make_shared<qvs::ImageView>(
        Rect{kOprFormGoldLeft, kOprFormGoldTop, kOprFormGoldSize, kOprFormGoldSize});
    gold->setImage(qvs::Image::named("gold_real.png"));
    view()->addSubview(gold);

    qvs::ParagraphStyle paragraph;
    paragraph.alignment = qvs::TextAlignment::Center;
    paragraph.lineSpacing = 6;
    qvs::TextAttributes plain;
    plain.font = qvs::Font::systemFont(12);
    plain.foregroundColor = ColorExtension::fromHexValue(0x585858);
    plain.paragraphStyle = paragraph;
    // The reward text starts from a copy of the plain style and changes only the colour, so font,
    // centring and line spacing stay the same in both parts.
    qvs::TextAttributes reward = plain;
    reward.foregroundColor = ColorExtension::fromHexValue(0xfb7c6b);
    qvs::AttributedString text(kOprFormNoteText, plain);
    text.append(kOprFormRewardText, reward);
    auto note = std::make_shared<qvs::AttributedLabel>(
        Rect{kOprFormNoteLeft, gold->frame().maxY() + kOprFormNoteGap, kOprFormNoteWidth, kOprFormNoteHeight});
    note->setNumberOfLines(2);
    note->setAttributedText(std::move(text));
    view()->addSubview(note);
}

// ---- Table ----

long QVSOperationInfoViewController::numberOfRowsInSection(qvs::TableView&, long) {
    return static_cast<long>(dataSource_.size());
}

std::shared_ptr<qvs::TableViewCell> QVSOperationInfoViewController::cellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QVSOperationInfoCell>(
        tableView.dequeueReusableCell(QVSOperationInfoCell::kReuseIdentifier));
    // The cast gives null when the table has no cell to reuse, and also when the cell is of
    // another type. A new cell is made in both cases.
    if (!cell)
        cell = std::make_shared<QVSOperationInfoCell>(qvs::TableViewCellStyle::Default,
                                                      QVSOperationInfoCell::kReuseIdentifier);
    cell->refreshCell(dataSource_[indexPath.row], indexPath.row);
    return cell;
}

std::optional<double> QVSOperationInfoViewController::heightForRowAtIndexPath(qvs::TableView&,
                                                                             const qvs::IndexPath& indexPath) {
    // Measures with the same text and row that refreshCell() gets, so the height fits what the
    // cell shows.
    return calCell_->calculateHeight(dataSource_[indexPath.row], indexPath.row);
}

// The doctor row needs a named hospital first, otherwise only a message appears. The hospital and
// price rows open their chooser without a condition.
void QVSOperationInfoViewController::didSelectRowAtIndexPath(qvs::TableView&, const qvs::IndexPath& indexPath) {
    if (indexPath.row == 1 && (!hospitalBean_ || !oprFormHasText(hospitalBean_->hospitalName))) {
        alert_ = std::make_shared<qvs::AlertView>("", kRefuseDoctorMessage, nullptr, "确定", std::vector<std::string>{});
        alert_->show();
        return;
    }
    if (indexPath.row >= 0 && indexPath.row <= 2) openChooser(indexPath.row);
}

// The chooser gets the same postBean, not a copy, so what it saves there is what selectFinish()
// reads afterwards. Only the doctor chooser is also given the hospital.
void QVSOperationInfoViewController::openChooser(long type) {
    auto chooser = std::make_shared<QVSOperationInfoSelectViewController>();
    chooser->postBean = postBean;
    chooser->type = type;
    if (type == QVSOperationInfoSelectViewController::Doctor) chooser->hospitalBean = hospitalBean_;
    auto container = std::make_shared<QVSNavigationController>(chooser);
    const Rect bounds = view()->bounds();
    // Starts just below the visible area and slides up: in a view 568 high, from y 568 to y 0. The
    // closure holds the container, which keeps it alive for the animation.
    container->view()->setFrame({0, bounds.height(), bounds.width(), bounds.height()});
    view()->addSubview(container->view());
    addChildViewController(container);
    qvs::View::animate(kSlideSeconds, [container, bounds] {
        container->view()->setFrame({0, 0, bounds.width(), bounds.height()});
    });
}

// ---- Results ----

void QVSOperationInfoViewController::selectFinish(const qvs::Notification& notification) {
    const nlohmann::json& info = notification.userInfo;
    // A notification without an integer "type" is ignored, so a type sent as the text "1" changes
    // nothing.
    if (!info.is_object() || !info.contains("type") || !info["type"].is_number_integer()) return;
    const long type = info["type"].get<long>();
    if (type < 0 || type > 2) return;  // a chooser of another screen
    const auto value = info.value("value", nlohmann::json());
    dataSource_[type] = value.is_string() ? value.get<std::string>() : std::string();
    // Lists the rows to redraw. A price gives row 2 alone, while a new hospital that clears the
    // doctor gives rows 0 and 1.
    std::vector<qvs::IndexPath> changed{{0, type}};
    // hospitalBean_ still holds the hospital shown before, and postBean already holds the new one.
    // Choosing the same hospital again therefore keeps the doctor.
    if (type == QVSOperationInfoSelectViewController::Hospital && postBean) {
        // A doctor belongs to the hospital she was chosen for: another hospital clears her.
        if (!oprFormSameHospital(hospitalBean_, postBean->hospitalBean) &&
            (postBean->doctorBean || oprFormHasText(postBean->doctorName) ||
             dataSource_[1] != QVSOperationInfoCell::kEmptyValue)) {
            postBean->doctorBean.reset();
            postBean->doctorName.reset();
            dataSource_[1] = QVSOperationInfoCell::kEmptyValue;
            changed.push_back({0, 1});
        }
    }
    // Must come after the comparison above: taken over earlier, the old and the new hospital would
    // be the same object and the doctor would never be cleared.
    if (postBean) hospitalBean_ = postBean->hospitalBean;
    if (selectTable_) selectTable_->reloadRowsAtIndexPaths(changed, qvs::TableViewRowAnimation::Fade);
}

// Step two works on the same bean and takes over both flags, which decide there what finishing
// does.
void QVSOperationInfoViewController::nextBtnClick() {
    auto step = std::make_shared<QVSOprInfoStepTwoController>();
    step->postBean = postBean;
    step->isUpdateInfo = isUpdateInfo;
    step->isNewRecord = isNewRecord;
    DiaryListSupport::pushOnRoot(*this, step);
}

// Goes past step two straight to the record page. The bean is handed on as it is, with whatever
// was already chosen on this form.
void QVSOperationInfoViewController::skipClick() {
    QVSOprInfoStepTwoController::pushSendingRecordPage(*this, postBean, QVSOprInfoStepTwoController::kSendRecordOnly);
}
