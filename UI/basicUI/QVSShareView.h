#pragma once
// The share sheet of the detail pages: five targets (WeChat friend, WeChat moments, Weibo, QQ
// friend, QZone) over a dark mask. A target asks the delegate to share to that platform and
// closes the sheet; the cancel button, a tap or a drag on the mask close it without asking.
// Showing and closing only add the sheet to and take it from the screen's view.

#include <memory>
#include <string>

#include "platform/ui/view/View.h"

class QVSShareContent;

class QVSShareViewDelegate {
public:
    virtual ~QVSShareViewDelegate() = default;
    // The platform type of the SDK the reader chose.
    virtual void QVSShareViewContentWithType(int platType) = 0;
};

class QVSShareView : public qvs::View {
public:
    static constexpr double kSheetHeight = 277;
    static constexpr double kTargetSize = 63;
    static constexpr double kCancelSize = 30;
    static constexpr int kTargetCount = 5;

    // Use make(): the mask's gestures need the sheet as a shared object.
    QVSShareView();
    static std::shared_ptr<QVSShareView> make();

    // The platform type of the SDK for a target button's tag (anything unknown: QZone).
    static int platTypeForTag(long tag);

    // Puts the mask and then the sheet on top of `view` at once; `content` is not used.
    void showInView(qvs::View& view, const std::shared_ptr<QVSShareContent>& content);
    void cancelShareView();
    // A target button's touch-up-inside.
    void shareButtonOnClick(qvs::View& sender);

    // Not retained.
    QVSShareViewDelegate* delegate = nullptr;
    const std::shared_ptr<qvs::View>& maskView() const { return maskView_; }
    // Declared for callers; nothing sets or reads them.
    std::shared_ptr<QVSShareContent> shareContent;
    std::string didShareMessage;

private:
    void build();

    std::shared_ptr<qvs::View> maskView_;
};
