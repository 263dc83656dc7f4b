#pragma once
// The one-field chooser: one text field with "取消" and "保存" in the bar. Kinds 0 to 2 fill the
// diary being composed (hospital, doctor, price) and slide up in a private container; kinds 3
// to 6 (nickname, own hospital, address, hospital name) are pushed by the profile screens.
// Hospital and doctor names get suggestions from the local tables, looked up off the main
// thread at every change of the text; only the latest look-up's rows are shown.
//
// A saved value goes out as kQVSOperationInfoSelectViewControllerFinish {"type", "value"}
// and then to the delegate. Kinds 4 and 6 report "name:id" (the reader splits at the last
// colon, so a name holding a colon stays whole).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/basicUI/QVSBasicViewController.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/panels/AlertView.h"

namespace qvs {
class TableView;
struct Notification;
}  // namespace qvs

class QVSDoctorBean;
class QVSHospitalBean;
class QVSLivePostBean;

inline constexpr char kQVSOperationInfoSelectViewControllerFinish[] = "kQVSOperationInfoSelectViewControllerFinish";

class QVSOperationInfoSelectViewControllerDelegate {
public:
    virtual ~QVSOperationInfoSelectViewControllerDelegate() = default;
    virtual void QVSOperationInfoSelectViewControllerSelectFinish(long type, const std::string& data) = 0;
};

class QVSOperationInfoSelectViewController : public QVSBasicViewController,
                                             public qvs::TableViewDataSource,
                                             public qvs::TableViewDelegate,
                                             public qvs::TextFieldDelegate,
                                             public qvs::AlertViewDelegate {
public:
    // Field kinds.
    enum Kind : long { Hospital = 0, Doctor = 1, Price = 2, Nickname = 3, OwnHospital = 4, Address = 5, HospitalName = 6 };

    static constexpr double kBandHeight = 47;
    static constexpr double kButtonWidth = 33;
    static constexpr int kNicknameLimit = 10;
    static constexpr int kDoctorLimit = 10;
    static constexpr int kHospitalLimit = 18;

    QVSOperationInfoSelectViewController();
    ~QVSOperationInfoSelectViewController() override;

    long type = 0;
    std::shared_ptr<QVSLivePostBean> postBean;
    std::shared_ptr<QVSHospitalBean> hospitalBean;
    bool isPop = false;
    std::optional<std::string> placeholder;
    QVSOperationInfoSelectViewControllerDelegate* delegate = nullptr;

    // The bar title of a kind; empty outside 0 to 6.
    static std::string titleForType(long type);
    // Whether a kind lists suggestions.
    static bool hasSuggestions(long type);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // "取消" and the end of a save.
    void dismiss();
    // "保存".
    void nextBtnClick();
    // The field's text changed by typing.
    void changeField();
    void keyboardWillShow(const qvs::Notification& notification);

    // ---- Parts, for the containers and drivers ----
    const std::shared_ptr<qvs::TextField>& inputField() const { return inputField_; }
    const std::shared_ptr<qvs::TableView>& resultTable() const { return resultTable_; }
    const std::vector<std::shared_ptr<QVSHospitalBean>>& hospitalRows() const { return hospitals_; }
    const std::vector<std::shared_ptr<QVSDoctorBean>>& doctorRows() const { return doctors_; }
    const std::shared_ptr<QVSHospitalBean>& selectedHopitalBean() const { return selectedHopitalBean_; }
    const std::shared_ptr<QVSDoctorBean>& selectedDoctorBean() const { return selectedDoctorBean_; }

    // ---- Table ----
    long numberOfRowsInSection(qvs::TableView& tableView, long section) override;
    std::shared_ptr<qvs::TableViewCell> cellForRowAtIndexPath(qvs::TableView& tableView,
                                                              const qvs::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(qvs::TableView&, const qvs::IndexPath&) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;

private:
    void buildInterface();
    void clearRows();
    long rowCount() const;
    void reloadRows();
    // The saved value, or the refusal's message.
    struct Checked {
        bool accepted = false;
        std::string message;
        std::string value;
    };
    Checked check(const std::string& text) const;
    void writePostBean(const std::string& text);
    void refuse(const std::string& message);
    void slideAway();

    std::shared_ptr<qvs::TextField> inputField_;
    std::shared_ptr<qvs::TableView> resultTable_;
    std::shared_ptr<qvs::View> backgroundImage_;
    std::shared_ptr<qvs::Button> cancelButton_;
    std::vector<std::shared_ptr<QVSHospitalBean>> hospitals_;
    std::vector<std::shared_ptr<QVSDoctorBean>> doctors_;
    std::shared_ptr<QVSHospitalBean> selectedHopitalBean_;
    std::shared_ptr<QVSDoctorBean> selectedDoctorBean_;
    // Each change of the text starts a new generation; older look-ups are dropped on arrival.
    std::shared_ptr<unsigned long> lookupGeneration_ = std::make_shared<unsigned long>(0);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<qvs::AlertView> alert_;
};
