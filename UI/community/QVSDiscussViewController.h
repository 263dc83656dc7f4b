#pragma once
// The community tab (tab 2): the bar "社区" with "发帖", and the three post lists "全部", "最新"
// and "精华" in the paged container. The lists keep their own refresh times, so the tab
// container's owner sends this screen nothing on selection.

#include <memory>

#include "UI/basicUI/QVSBasicViewController.h"

namespace qvs {
class Button;
}
class QVSDisgussTabViewController;
class QVSScrollViewController;

class QVSDiscussViewController : public QVSBasicViewController {
public:

    QVSDiscussViewController();
    ~QVSDiscussViewController() override;

    void viewDidLoad() override;
    // "发帖": the composer for a signed-in user, else the login prompt for posting.
    void sendClick(qvs::Button& sender);

    std::shared_ptr<QVSDisgussTabViewController> allViewController;
    std::shared_ptr<QVSDisgussTabViewController> newViewController;
    std::shared_ptr<QVSDisgussTabViewController> goodViewController;
    std::shared_ptr<QVSScrollViewController> scrollViewController;

    const std::shared_ptr<qvs::Button>& sendButton() const { return sendButton_; }

private:
    std::shared_ptr<QVSDisgussTabViewController> makeList(long type, const char* title, double x, double width);

    std::shared_ptr<qvs::Button> sendButton_;
};
