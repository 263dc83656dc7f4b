#pragma once
// Edits one text in a bordered area under the bar, with "取消" and "保存" and a counter of what
// may still be typed. The input type fixes the title, the area's size, the keyboard and the
// limit; the editor refuses any change past the limit, so the counter never goes below zero.
// "保存" hands the text as typed to the delegate and pops; the editor never talks to the
// server. An introduction (type 7) may not be blank; a phone number (type 3) and an e-mail
// address (type 4) must look like one when given.

#include <memory>
#include <optional>
#include <string>

#include "UI/basicUI/QVSBasicViewController.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/panels/AlertView.h"

namespace qvs {
class Label;
}

class QVSHospitalInputViewControllerDelegate {
public:
    virtual ~QVSHospitalInputViewControllerDelegate() = default;
    virtual void QVSHospitalInputViewDidSave(const std::string& text, long type) = 0;
};

class QVSHospitalInputViewController : public QVSBasicViewController,
                                       public qvs::TextViewDelegate,
                                       public qvs::AlertViewDelegate {
public:
    enum InputType : long {
        HospitalName = 0, HospitalIntro = 1, Name = 2, Phone = 3, Email = 4, Feedback = 5, Plain = 6, PersonIntro = 7
    };
    static constexpr char kCancelText[] = "取消";
    static constexpr char kSaveText[] = "保存";
    static constexpr char kCountFormat[] = "还可以输入%d字";
    static constexpr char kBlankIntro[] = "简介不能为空";
    static constexpr char kBadPhone[] = "您输入的手机号码不正确";
    static constexpr char kBadEmail[] = "您输入的邮箱不正确";
    static constexpr char kConfirmText[] = "确定";
    static constexpr std::uint32_t kBorderColor = 0xc8c7cc;
    static constexpr std::uint32_t kCountColor = 0x787878;
    static constexpr double kSteadyHeight = 114.528;

    explicit QVSHospitalInputViewController(long inputType);
    ~QVSHospitalInputViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setPlacehoder(std::string text) { placehoder = std::move(text); }
    void setDelegte(QVSHospitalInputViewControllerDelegate* delegate) { delegte = delegate; }

    void saveButtonClick();
    void goBack();

    bool textViewShouldChangeTextInRange(qvs::TextView& view, qvs::TextRange range,
                                         std::string_view replacement) override;
    void textViewDidChange(qvs::TextView& view) override;

    // 200 for the long texts (types 1, 5, 7), 18 for the others.
    static long maxLengthFor(long inputType);
    // The bar title of a type; nothing for type 6.
    static std::optional<std::string> titleFor(long inputType);
    // A plain e-mail address: one "@", a name before it, a dotted domain after it, no spaces.
    static bool isEmailAddress(std::string_view text);

    long inputType;
    std::optional<std::string> placehoder;
    QVSHospitalInputViewControllerDelegate* delegte = nullptr;  // the screen beneath, not owned
    long textMaxLength;
    std::shared_ptr<qvs::TextView> inputTextView;
    std::shared_ptr<qvs::Label> countLabel;
    std::shared_ptr<qvs::View> boxView;
    double currentTextHeight_over = 0;
    double currentTextOffset = 0;

    // The refusal shown by the last save, for tests; null when none.
    const std::shared_ptr<qvs::AlertView>& alert() const { return alert_; }

private:
    bool isLongText() const;
    void refreshCount();
    void keepScrollSteady();
    void refuse(const char* message);

    std::shared_ptr<qvs::AlertView> alert_;
};
