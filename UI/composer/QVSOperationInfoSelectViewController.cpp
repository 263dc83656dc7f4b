/*
 * Edits one value in a text field and reports it on saving. The public fields, above all the type,
 * must be set before the view loads, since the title, keyboard and suggestion table are chosen
 * then. Typing runs changeField(), which looks up names on a work queue and brings the rows back
 * to the main run loop; tapping a row fills the field and remembers its record. Saving passes
 * through check(), writePostBean(), the notification and the delegate, and ends in dismiss(). The
 * selected record, the row lists and the look-up generation are shared by these steps and have to
 * change together.
 */
#include "UI/composer/QVSOperationInfoSelectViewController.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/composer/QVSOperationInfoSelectCell.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "basicframework/StringExtension.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSDoctorBiz.h"
#include "business/reference/QVSHospitalBean.h"
#include "business/reference/QVSHospitalBiz.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/View.h"

using qvs::Rect;

namespace {

constexpr double kChooserSlideDuration = 0.3;
constexpr double kFieldLeft = 15;

std::shared_ptr<qvs::Button> chooserBarButton(const std::string& title, qvs::ContentHorizontalAlignment alignment) {
    auto button = std::make_shared<qvs::Button>(
        Rect{0, 0, QVSOperationInfoSelectViewController::kButtonWidth, QVSNavigationBar::barHeight()});
    button->setTitle(title, qvs::ControlState::Normal);
    button->titleLabel()->setFont(qvs::Font::systemFont(16));
    button->setContentHorizontalAlignment(alignment);
    return button;
}

bool chooserIsBlank(const std::string& text) { return StringExtension::trim(text).empty(); }

// "12abc" gives 12, "-5" gives -5, and text without a leading number gives 0.
long chooserIntegerValue(const std::string& text) {
    // The leading integer, as the phone reads a number from text: spaces, a sign, digits.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Stops while one more digit is still sure to fit. With a 32-bit long the bound is
        // 214748363, as 214748363 * 10 + 9 stays below the maximum; the remaining digits are
        // ignored.
        if (value > (std::numeric_limits<long>::max() - 9) / 10) break;  // held, not overflowed
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

QVSOperationInfoSelectViewController::QVSOperationInfoSelectViewController() = default;

QVSOperationInfoSelectViewController::~QVSOperationInfoSelectViewController() {
    *alive_ = false;
    // Both notification callbacks capture this object as a raw pointer, so they must be gone
    // before it is.
    qvs::NotificationCenter::defaultCenter().removeObserver(this);
    // The alert, field and table are shared objects that others may still hold, so their raw
    // pointers back to this controller are cleared.
    if (alert_) alert_->setDelegate(nullptr);
    if (inputField_) inputField_->setDelegate(nullptr);
    if (resultTable_) {
        resultTable_->setDataSource(nullptr);
        resultTable_->setDelegate(nullptr);
    }
}

std::string QVSOperationInfoSelectViewController::titleForType(long type) {
    switch (type) {
    case Hospital: return "医院";
    case Doctor: return "医生";
    case Price: return "价格";
    case Nickname: return "昵称";
    case OwnHospital: return "所在医院";
    case Address: return "地址";
    case HospitalName: return "医院名称";
    default: return "";
    }
}

bool QVSOperationInfoSelectViewController::hasSuggestions(long type) {
    return type == Hospital || type == Doctor || type == OwnHospital || type == HospitalName;
}

void QVSOperationInfoSelectViewController::viewDidLoad() {
    cancelButton_ = chooserBarButton("取消", qvs::ContentHorizontalAlignment::Left);
    cancelButton_->addTarget(this, [this](qvs::Control&) { dismiss(); }, qvs::ControlEvent::TouchUpInside);
    auto save = chooserBarButton("保存", qvs::ContentHorizontalAlignment::Right);
    save->addTarget(this, [this](qvs::Control&) { nextBtnClick(); }, qvs::ControlEvent::TouchUpInside);
    // The bar's buttons and title are assigned before the base class loads and before
    // addNavigationBar() runs. buildInterface() comes last because it uses the finished bar for
    // its offsets and layering.
    backBtn = cancelButton_;
    rightView = save;
    naviTitle = titleForType(type);

    backgroundImage_ = std::make_shared<qvs::View>(view()->bounds());
    if (qvs::ImagePtr picture = qvs::Image::named(kBackgroundPicture))
        backgroundImage_->setBackgroundColor(qvs::Color::pattern(picture));
    view()->insertSubview(backgroundImage_, 0);

    QVSBasicViewController::viewDidLoad();
    addNavigationBar();
    buildInterface();
}

void QVSOperationInfoSelectViewController::buildInterface() {
    double width = view()->frame().width();
    double bandTop = navigationBarHeight() + QVSNavigationBar::kStatusBarShift;
    auto band = std::make_shared<qvs::View>(Rect{0, bandTop, width, kBandHeight});
    band->setBackgroundColor(qvs::Color::whiteColor());
    band->layer().setBorderWidth(0.5);
    band->layer().setBorderColor(ColorExtension::colorWithHexString("#a0a0a0").value_or(qvs::Color::grayColor()));
    view()->addSubview(band);

    // Starting 0.5 down and 46 high within the 47-point band, the opaque field leaves the band's
    // top and bottom borders visible.
    inputField_ = std::make_shared<qvs::TextField>(Rect{kFieldLeft, 0.5, width - kFieldLeft, kBandHeight - 1});
    inputField_->setBackgroundColor(qvs::Color::whiteColor());
    inputField_->setClearButtonMode(qvs::TextFieldViewMode::WhileEditing);
    inputField_->setDelegate(this);
    // Despite its name the placeholder becomes real text: saving without typing submits it through
    // the same checks.
    if (placeholder) inputField_->setText(*placeholder);
    if (type == Price) inputField_->setKeyboardType(qvs::KeyboardType::NumberPad);
    band->addSubview(inputField_);
    if (navigationBar && navigationBar->titleView()) navigationBar->titleView()->setText(titleForType(type));

    // Only kinds with suggestions get a table. For price, nickname and address resultTable_ stays
    // null, which is why other methods test it.
    if (hasSuggestions(type)) {
        double top = band->frame().maxY();
        resultTable_ = std::make_shared<qvs::TableView>(Rect{0, top, width, view()->frame().height() - top});
        resultTable_->setDataSource(this);
        resultTable_->setDelegate(this);
        resultTable_->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
        resultTable_->setBackgroundColor(qvs::Color::clearColor());
        view()->insertSubviewBelow(resultTable_, navigationBar.get());
    }

    auto& center = qvs::NotificationCenter::defaultCenter();
    // Passing the field limits this to its own text changes; passing this object lets the
    // destructor remove both observers in one call.
    center.addObserver(qvs::kTextFieldTextDidChangeNotification, [this](const qvs::Notification&) { changeField(); },
                       this, inputField_.get());
    center.addObserver(qvs::kKeyboardWillChangeFrameNotification,
                       [this](const qvs::Notification& n) { keyboardWillShow(n); }, this);

    // With a known hospital its doctors are listed before anything is typed. A missing id and an
    // id of 0 both count as unknown. Unlike the look-ups in changeField(), this one runs directly
    // on the calling thread.
    if (hospitalBean && hospitalBean->hospitalId.value_or(0) != 0 && resultTable_) {
        doctors_ = QVSDoctorBiz::shareInstance().getDoctorByHospitalID(*hospitalBean->hospitalId);
        resultTable_->reloadData();
    }
}

void QVSOperationInfoSelectViewController::viewWillAppear(bool animated) {
    QVSBasicViewController::viewWillAppear(animated);
    if (cancelButton_) cancelButton_->setHidden(false);
}

void QVSOperationInfoSelectViewController::viewDidAppear(bool animated) {
    QVSBasicViewController::viewDidAppear(animated);
    if (inputField_) inputField_->becomeFirstResponder();
}

// Pads the bottom of the table by the keyboard's height so the last rows can be scrolled above it.
// A missing or non-numeric height counts as 0 and removes the padding.
void QVSOperationInfoSelectViewController::keyboardWillShow(const qvs::Notification& notification) {
    if (!resultTable_) return;
    const nlohmann::json& info = notification.userInfo;
    double height = 0;
    if (info.is_object() && info.contains(qvs::kKeyboardFrameEndUserInfoKey)) {
        const nlohmann::json& frame = info[qvs::kKeyboardFrameEndUserInfoKey];
        if (frame.is_object() && frame.value("height", nlohmann::json()).is_number())
            height = frame["height"].get<double>();
    }
    resultTable_->setContentInset({0, 0, height, 0});
}

// ---- Suggestions ----

void QVSOperationInfoSelectViewController::clearRows() {
    hospitals_.clear();
    doctors_.clear();
}

// Every kind except Doctor counts hospitals_; kinds without suggestions have no table to ask.
long QVSOperationInfoSelectViewController::rowCount() const {
    return static_cast<long>(type == Doctor ? doctors_.size() : hospitals_.size());
}

void QVSOperationInfoSelectViewController::reloadRows() {
    if (resultTable_) resultTable_->reloadData();
}

void QVSOperationInfoSelectViewController::changeField() {
    // A typed change makes the text the user's own: a record tapped earlier no longer matches it.
    selectedHopitalBean_.reset();
    selectedDoctorBean_.reset();
    clearRows();
    // Counted up even when the text is now empty, so a look-up for the earlier text is still
    // dropped. If "a" starts generation 1 and "ab" generation 2, rows for "a" arrive holding 1,
    // differ from 2 and are ignored.
    unsigned long generation = ++*lookupGeneration_;
    const std::string text = inputField_ ? inputField_->text() : std::string();
    if (text.empty() || !resultTable_) {
        reloadRows();
        return;
    }
    // The worker may finish after this controller is gone. The weak flag tells whether it still
    // exists, and the shared counter can be read without going through the object.
    std::weak_ptr<bool> alive = alive_;
    std::shared_ptr<unsigned long> latest = lookupGeneration_;
    auto landed = [this, alive, latest, generation](auto rows, auto member) {
        // Moves the result to the main run loop, where the lists and the table are used. The
        // captured object is touched only after the check below; the member pointer lets one
        // lambda fill either list.
        qvs::RunLoop::main().post([this, alive, latest, generation, rows = std::move(rows), member]() mutable {
            if (alive.expired() || *latest != generation) return;  // a newer change owns the list
            auto& list = this->*member;
            list.insert(list.end(), rows.begin(), rows.end());
            reloadRows();
        });
    };
    // A doctor look-up needs a hospital id. Without one no search starts and the list stays empty.
    if (type == Hospital || type == OwnHospital || type == HospitalName) {
        qvs::WorkQueue::global().async([text, landed] {
            landed(QVSHospitalBiz::shareInstance().getHospitalLikeName(text),
                   &QVSOperationInfoSelectViewController::hospitals_);
        });
    } else if (type == Doctor && hospitalBean && hospitalBean->hospitalId.value_or(0) != 0) {
        long hospitalId = *hospitalBean->hospitalId;
        qvs::WorkQueue::global().async([text, hospitalId, landed] {
            landed(QVSDoctorBiz::shareInstance().getDoctorLikeName(text, hospitalId),
                   &QVSOperationInfoSelectViewController::doctors_);
        });
    }
    // Shows the emptied list at once while the look-up runs; the rows that land later trigger
    // their own reload.
    reloadRows();
}

long QVSOperationInfoSelectViewController::numberOfRowsInSection(qvs::TableView&, long) { return rowCount(); }

std::shared_ptr<qvs::TableViewCell> QVSOperationInfoSelectViewController::cellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    // The cast also yields null for a cell of another class, and a new one is then built.
    auto cell = std::dynamic_pointer_cast<QVSOperationInfoSelectCell>(
        tableView.dequeueReusableCell(QVSOperationInfoSelectCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<QVSOperationInfoSelectCell>(qvs::TableViewCellStyle::Default,
                                                            QVSOperationInfoSelectCell::kReuseIdentifier, type);
    std::string name;
    bool approve = false;
    // A row past the end of its list is drawn with an empty name and no badge instead of being
    // read out of range.
    auto row = static_cast<std::size_t>(indexPath.row);
    if (type == Doctor && row < doctors_.size()) {
        name = doctors_[row]->doctorName.value_or("");
        approve = doctors_[row]->approve.value_or(0) != 0;
    } else if (type != Doctor && hasSuggestions(type) && row < hospitals_.size()) {
        name = hospitals_[row]->hospitalName.value_or("");
        approve = hospitals_[row]->approve.value_or(0) != 0;
    }
    cell->refreshCell(name, approve, indexPath.row, rowCount());
    return cell;
}

std::optional<double> QVSOperationInfoSelectViewController::heightForRowAtIndexPath(qvs::TableView&,
                                                                                    const qvs::IndexPath& indexPath) {
    return QVSOperationInfoSelectCell::calculateHeight(indexPath.row);
}

// A tap only fills the field and keeps the record; nothing is reported until the user saves. The
// record must survive setText(), because running changeField() afterwards would clear it.
void QVSOperationInfoSelectViewController::didSelectRowAtIndexPath(qvs::TableView&, const qvs::IndexPath& indexPath) {
    auto row = static_cast<std::size_t>(indexPath.row);
    if (type == Doctor) {
        if (row >= doctors_.size()) return;
        selectedDoctorBean_ = doctors_[row];
        inputField_->setText(selectedDoctorBean_->doctorName.value_or(""));
    } else {
        if (row >= hospitals_.size()) return;
        selectedHopitalBean_ = hospitals_[row];
        inputField_->setText(selectedHopitalBean_->hospitalName.value_or(""));
    }
    ++*lookupGeneration_;  // a look-up still running must not refill the list
    clearRows();
    reloadRows();
}

// ---- Saving ----

QVSOperationInfoSelectViewController::Checked QVSOperationInfoSelectViewController::check(
    const std::string& text) const {
    auto refused = [](std::string message) { return Checked{false, std::move(message), {}}; };
    // The limits are exclusive and apply to this weighted length: a nickname measuring 9 passes
    // and one measuring 10 is refused. Price and address have no checks, so even blank text is
    // accepted.
    int weighted = QVSTypeConverter::totalStringLength(text);
    switch (type) {
    case Nickname:
        // Spaces alone are no nickname either.
        if (chooserIsBlank(text)) return refused("昵称不能为空");
        if (weighted >= kNicknameLimit) return refused("昵称需小于10个字");
        break;
    case Doctor:
        if (chooserIsBlank(text)) return refused("医生姓名不能为空");
        if (weighted >= kDoctorLimit) return refused("医生姓名需小于10个字");
        break;
    case Hospital:
    case OwnHospital:
    case HospitalName:
        if (chooserIsBlank(text)) return refused("医院名称不能为空");
        if (weighted >= kHospitalLimit) return refused("医院名称需小于18个字");
        break;
    default: break;
    }
    if (type == OwnHospital || type == HospitalName) {
        // A tapped record supplies both name and id, for example "ABC:12". The same name typed by
        // hand gives "ABC:0", where 0 stands for no known record.
        std::string name = selectedHopitalBean_ ? selectedHopitalBean_->hospitalName.value_or("") : text;
        long id = selectedHopitalBean_ ? selectedHopitalBean_->hospitalId.value_or(0) : 0;
        return Checked{true, {}, name + ":" + std::to_string(id)};
    }
    // Price is reported as typed, while writePostBean() stores its leading integer: "12abc" is
    // sent out unchanged but saved as 12.
    return Checked{true, {}, text};
}

// Does nothing without a post, and kinds 3 to 6 leave the post unchanged.
void QVSOperationInfoSelectViewController::writePostBean(const std::string& text) {
    if (!postBean) return;
    switch (type) {
    case Hospital:
        postBean->hospital = text;
        if (selectedHopitalBean_) {
            postBean->hospitalBean = selectedHopitalBean_;
        } else {
            // A typed name gets a fresh record with id 0, so the id of a hospital chosen earlier
            // does not stay attached to the new name. The doctor case below works the same way.
            auto typed = std::make_shared<QVSHospitalBean>();
            typed->hospitalId = 0;
            typed->hospitalName = text;
            postBean->hospitalBean = typed;
        }
        break;
    case Doctor:
        postBean->doctorName = text;
        if (selectedDoctorBean_) {
            postBean->doctorBean = selectedDoctorBean_;
        } else {
            auto typed = std::make_shared<QVSDoctorBean>();
            typed->doctorId = 0;
            typed->doctorName = text;
            postBean->doctorBean = typed;
        }
        break;
    case Price: postBean->price = chooserIntegerValue(text); break;
    default: break;
    }
}

// A refusal returns before anything is written, leaving the screen open for correction. Otherwise
// the post is updated first, so observers and the delegate already find the new value in it.
void QVSOperationInfoSelectViewController::nextBtnClick() {
    const std::string text = inputField_ ? inputField_->text() : std::string();
    Checked checked = check(text);
    if (!checked.accepted) {
        refuse(checked.message);
        return;
    }
    writePostBean(text);
    qvs::NotificationCenter::defaultCenter().post(kQVSOperationInfoSelectViewControllerFinish, nullptr,
                                                  {{"type", type}, {"value", checked.value}});
    if (delegate) delegate->QVSOperationInfoSelectViewControllerSelectFinish(type, checked.value);
    dismiss();
}

void QVSOperationInfoSelectViewController::refuse(const std::string& message) {
    // Kept as a member so the destructor can detach itself from an alert that is still showing.
    alert_ = std::make_shared<qvs::AlertView>("", message, this, std::string("确定"), std::vector<std::string>{});
    alert_->show();
}

// A pushed screen is popped from its navigation controller; otherwise the whole container slides
// away. If the parent is not a QVSNavigationController, the first path only closes the keyboard.
void QVSOperationInfoSelectViewController::dismiss() {
    if (isPop) {
        if (inputField_) inputField_->resignFirstResponder();
        if (auto* container = dynamic_cast<QVSNavigationController*>(parentViewController()))
            container->popViewControllerAnimated(true);
        return;
    }
    slideAway();
}

void QVSOperationInfoSelectViewController::slideAway() {
    auto* container = parentViewController();
    if (!container || !container->isViewLoaded()) return;
    std::shared_ptr<qvs::View> containerView = container->view();
    if (inputField_) inputField_->resignFirstResponder();
    Rect frame = containerView->frame();
    // Moves the container down by its own height: a frame at y 0 and 568 high ends at y 568, just
    // below where it was.
    qvs::View::animate(kChooserSlideDuration,
                       [&] { containerView->setFrame({frame.x(), frame.y() + frame.height(), frame.width(), frame.height()}); },
                       [containerView, container, alive = std::weak_ptr<bool>(alive_)](bool) {
                           // The captured shared pointer keeps the view alive until the animation
                           // ends. The container is a raw pointer, so it is used only if this
                           // controller still exists after the view has been removed.
                           containerView->removeFromSuperview();
                           if (!alive.expired()) container->removeFromParentViewController();
                       });
}
