/*
 * Walks a view tree depth first and gathers one line of text per sign of waiting, a parent's
 * before its subviews'. The recursion appends to a single list that the per-root probe owns and
 * returns. The application probe runs that probe on each window in turn, joins the lists, and adds
 * the network indicator last.
 */
#include "app/LoadingProbe.h"

#include "UI/basicUI/QVSPageLoadingView.h"
#include "UI/basicUI/QVSTableViewMoreCell.h"
#include "UI/basicUI/QVSTableViewRefreshHeader.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/Window.h"

namespace {

// The texts screens put up while they wait.
constexpr const char* kWaitingTexts[] = {"加载中", "正在加载"};

void collect(const qvs::View& view, std::vector<std::string>& found) {
    // Returning here drops the whole subtree: a subview may be unhidden with an alpha of 1 and
    // still not show, because its parent does not.
    if (view.isHidden() || view.alpha() <= 0.01) return;
    if (auto* wheel = dynamic_cast<const qvs::ActivityIndicatorView*>(&view); wheel && wheel->isAnimating())
        found.push_back("a spinning activity indicator");
    // The composite indicators count once, not again for their pictures and texts.
    if (dynamic_cast<const QVSPageLoadingView*>(&view)) return found.push_back("the page loading box");
    // A header at rest does not return, so its subviews are searched like those of a plain view.
    if (auto* header = dynamic_cast<const QVSTableViewRefreshHeader*>(&view); header && header->isRefreshing)
        return found.push_back("a list refreshing");
    if (auto* row = dynamic_cast<const QVSTableViewMoreCell*>(&view); row && row->isLoading)
        return found.push_back("a list loading its next page");
    if (auto* label = dynamic_cast<const qvs::Label*>(&view)) {
        for (const char* text : kWaitingTexts)
            if (label->text().find(text) != std::string::npos) found.push_back("the text \"" + label->text() + "\"");
    }
    for (const auto& subview : view.subviews())
        if (subview) collect(*subview, found);
}

}  // namespace

std::vector<std::string> visibleLoadingIndicators(const qvs::View& root) {
    std::vector<std::string> found;
    collect(root, found);
    return found;
}

std::vector<std::string> appLoadingIndicators() {
    auto& app = qvs::Application::shared();
    std::vector<std::string> found;
    for (qvs::Window* window : app.windows()) {
        if (!window) continue;
        auto more = visibleLoadingIndicators(*window);
        found.insert(found.end(), more.begin(), more.end());
    }
    // This one is a flag of the application, not a view, so no walk of the windows would find it.
    if (app.isNetworkActivityIndicatorVisible()) found.push_back("the network activity indicator");
    return found;
}
