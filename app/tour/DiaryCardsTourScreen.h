#pragma once
// A demo of the diary card views for the tour: the first diaries of the diary list as cards, one
// stacked under the other in a scroll view, and under them the related-diary box of the first
// diary. Against a server without diaries it shows an empty page.

#include <memory>
#include <vector>

#include "UI/basicUI/QVSBasicViewController.h"

namespace qvs {
class ScrollView;
}
class QVSLiveBean;
class QVSLiveCell;
class QVSLiveReleateView;

class DiaryCardsTourScreen : public QVSBasicViewController {
public:
    static constexpr int kCards = 3;

    DiaryCardsTourScreen();
    ~DiaryCardsTourScreen() override;

    void viewDidLoad() override;
    // Whether the list and then the related diaries have answered (either way).
    bool isSettled() const { return settled_; }
    qvs::ScrollView& scrollView() const { return *scroll_; }
    long cardCount() const { return static_cast<long>(cards_.size()); }

private:
    void showLives(const std::vector<std::shared_ptr<QVSLiveBean>>& lives);
    void showRelated(const std::vector<std::shared_ptr<QVSLiveBean>>& related, const std::shared_ptr<QVSLiveBean>& of);

    bool settled_ = false;
    double bottom_ = 0;
    std::shared_ptr<qvs::ScrollView> scroll_;
    std::vector<std::shared_ptr<QVSLiveCell>> cards_;
    std::shared_ptr<QVSLiveReleateView> related_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
