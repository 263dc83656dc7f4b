#pragma once
// A clear view over a link of a text that draws the link itself (in its colour, wrapped with its
// line): it only takes the tap and hands on the link's address. A link that wraps has one on
// each of its lines.

#include <functional>
#include <string>

#include "platform/ui/view/View.h"

class QVSLinkTapTarget : public qvs::View {
public:
    using Tapped = std::function<void(const std::string& url)>;

    QVSLinkTapTarget(const qvs::Rect& frame, std::string url, Tapped tapped);

    const std::string& url() const { return url_; }

private:
    std::string url_;
};
