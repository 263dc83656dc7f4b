#pragma once
// Lets the signed-in user pick any number of top-level operation items from a grid of picture
// buttons, three to a row. "保存" refills the caller's list in place (catalogue order), tells
// the delegate and pops; "取消" pops and leaves the list alone. Chosen ids that the grid does
// not show are kept by a save: the screen cannot show them, so it must not lose them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/basicUI/QVSBasicViewController.h"
#include "business/reference/QVSItemBean.h"

class QVSProjectItemBean;

namespace qvs {
class ScrollView;
}

class QVSMineSelectItemViewControllerDelegate {
public:
    virtual ~QVSMineSelectItemViewControllerDelegate() = default;
    virtual void QVSMineSelectItemViewControllerSelectFinish() = 0;
};

class QVSMineSelectItemViewController : public QVSBasicViewController {
public:
    static constexpr char kCancelText[] = "取消";
    static constexpr char kSaveText[] = "保存";
    static constexpr char kDoctorTitle[] = "擅长项目";
    static constexpr char kItemPictureFormat[] = "select_%d";
    static constexpr char kCheckPicture[] = "selected_icon_mine.png";
    static constexpr char kNormalColor[] = "#ffac96";
    static constexpr char kSelectedColor[] = "#fdcabd";
    static constexpr long kButtonTagBase = 1000;
    static constexpr long kCheckTag = 9999;
    static constexpr double kButtonSize = 65;
    static constexpr double kFirstRowY = 60;
    static constexpr double kRowStep = 105;
    static constexpr double kFirstColumnX = 28;
    static constexpr double kColumnStep = 99;

    void viewDidLoad() override;
    void initViewInterface();
    void btnClick(qvs::Button& button);
    void saveClick(qvs::View& sender);

    int userType = 0;  // 1 ordinary user, 3 doctor
    QVSItemList selectItem;
    std::string content;
    QVSMineSelectItemViewControllerDelegate* delegate = nullptr;  // not owned

    const std::vector<std::shared_ptr<QVSProjectItemBean>>& selectItems() const { return selectItems_; }
    const std::shared_ptr<qvs::ScrollView>& scrollView() const { return scrollView_; }
    // The grid button of catalogue index i; null outside the grid.
    qvs::Button* itemButton(long index) const;

private:
    void setItemButtonSelected(qvs::Button& button, bool selected);

    std::vector<std::shared_ptr<QVSProjectItemBean>> selectItems_;
    std::shared_ptr<qvs::ScrollView> scrollView_;
};
