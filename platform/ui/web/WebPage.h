#pragma once
// One web page laid out and drawn: the bounded markup (WebPageMarkup) handed to litehtml, whose
// boxes are drawn with the app's own text layout (Pango, the app's fonts and colour emoji) and
// Canvas. Pictures come from the owner: the page asks for each address once and, until the
// owner hands the picture in, lays it out at the size its attributes give. Lengths are points
// (one CSS pixel is one point, as on the phone). Reading a page's style and laying it out each
// cost at most a fixed budget (PageBudget), on every pass, whichever thread runs it: a page
// past one shows nothing and says so (overBudget), as does a page the engine gives up on
// (engineFailed). A page may be read and first laid out on a worker thread, being that thread's
// until it hands the page over; abandon() alone may be called meanwhile, from any thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/InputLimits.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace qvs {

class Canvas;

// The steps reading a page's style and laying it out may each take on one pass: the app's own
// limits, or smaller ones where many pages are tried one after another.
struct WebPageBudgets {
    std::size_t styleSteps = limits::kMaxPageStyleSteps;
    std::size_t layoutSteps = limits::kMaxPageLayoutSteps;
};

class WebPage {
public:
    // Asked once per picture address (absolute) the page shows.
    using ImageRequest = std::function<void(const std::string& url)>;

    struct DrawnText {
        std::string text;
        Rect rect;  // in page coordinates
    };

    using Budgets = WebPageBudgets;

    // An empty page of this address, to load().
    WebPage(std::string url, ImageRequest requestImage, Budgets budgets = {});
    // A page read from `html`.
    WebPage(std::string_view html, std::string url, ImageRequest requestImage, Budgets budgets = {});
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Reads the page from its markup (any bytes), once.
    void load(std::string_view html);
    // Stops a load() or layout() under way on another thread at its next step, leaving the page
    // empty: a newer page or the view's end no longer wants it.
    void abandon();
    // Whether the page's style or layout asked for more work than its budget, so that it shows
    // nothing.
    bool overBudget() const;
    // Whether the layout engine gave up on the page (it threw), so that it shows nothing.
    bool engineFailed() const;
    // The style steps and the layout steps the last load() or layout() took.
    std::size_t styleSteps() const;
    std::size_t layoutSteps() const;

    // Lays the page out for a view `width` points wide and `height` high (the viewport);
    // returns the page's size (at least the width).
    Size layout(double width, double height);
    Size size() const { return size_; }
    // Hands in the picture of an address the page asked for; lay out again afterwards.
    void setImage(const std::string& url, ImagePtr image);
    // Draws the part of the page in `clip` (page coordinates) at the canvas's origin.
    void draw(Canvas& canvas, const Rect& clip);
    // The absolute address of the link under the point, if any.
    std::optional<std::string> linkAt(Point point) const;
    // The <title>.
    const std::string& title() const;
    // The texts and where the last draw() put them, in order.
    const std::vector<DrawnText>& drawnText() const;
    // Where the last draw() put the picture of an address.
    std::vector<Rect> drawnImages(const std::string& url) const;

    struct Impl;

private:
    template <class Step>
    void guarded(Step&& step) const;

    std::unique_ptr<Impl> impl_;
    Size size_;
};

}  // namespace qvs
