#pragma once
// The panel that drops over the diary tab's list to filter it by operation item: one pink
// button with its caption per category and "查看全部" below them. It only reports the choice
// to its delegate (the item's index, -1 for "查看全部", -2 for a tap outside the panel);
// showing, hiding and filtering are the host's.

#include <memory>
#include <vector>

#include "platform/ui/view/View.h"

class QVSProjectItemBean;
class QVSSelectItemView;

class QVSSelectItemViewDelegate {
public:
    virtual ~QVSSelectItemViewDelegate() = default;
    // Nothing: the delegate does not answer, and the pop-over stays as it is.
    virtual bool respondsToSelectFinish() const { return true; }
    virtual void selectFinish(QVSSelectItemView& view, long index) = 0;
};

class QVSSelectItemView : public qvs::View {
public:
    static constexpr long kAllIndex = -1;
    static constexpr long kBackgroundIndex = -2;
    static constexpr double kPanelHeight = 366;
    static constexpr int kColumns = 4;

    // An empty, plain view; make() builds the whole pop-over.
    explicit QVSSelectItemView(const qvs::Rect& frame);
    static std::shared_ptr<QVSSelectItemView> make(const qvs::Rect& frame,
                                                   const std::vector<std::shared_ptr<QVSProjectItemBean>>& items);

    void btnClick(qvs::View& sender);
    void btnHeightLight(qvs::View& sender);
    void btnUnHeightLight(qvs::View& sender);
    void allBtnClick(qvs::View& sender);
    void backgroundClick(qvs::View& tapped);

    // Not retained.
    QVSSelectItemViewDelegate* delegate = nullptr;
    const std::shared_ptr<qvs::View>& panel() const { return panel_; }
    const std::shared_ptr<qvs::View>& backgroundView() const { return backgroundView_; }

private:
    void build(const std::vector<std::shared_ptr<QVSProjectItemBean>>& items);
    void report(long index);

    std::shared_ptr<qvs::View> backgroundView_;
    std::shared_ptr<qvs::View> panel_;
};
