/*
 * Searches a view tree and prints it, by recursive walks that visit a view before its subviews.
 * The searches pass a predicate to collect(), which gathers all matches, or to findFirst(), which
 * stops at one; the tag search is left to the view itself.
 */
#include "platform/host/ViewQuery.h"

#include <cstdio>

#include "platform/ui/view/View.h"

namespace qvs {

namespace {

// A match does not end the descent, so matches nested inside it are found too.
void collect(View& view, const std::function<bool(const View&)>& match, std::vector<View*>& out) {
    if (match(view)) out.push_back(&view);
    for (const auto& sub : view.subviews()) collect(*sub, match, out);
}

View* findFirst(View& view, const std::function<bool(const View&)>& match) {
    if (match(view)) return &view;
    for (const auto& sub : view.subviews())
        if (View* found = findFirst(*sub, match)) return found;
    return nullptr;
}

std::string number(double v) {
    // %g keeps six significant digits and drops trailing zeros: 20.0 prints as 20, 20.5 as 20.5.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

void dump(const View& view, int depth, std::string& out) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    Rect f = view.frame();
    out += view.className() + " (" + number(f.x()) + ", " + number(f.y()) + ", " + number(f.width()) + ", " +
           number(f.height()) + ")";
    std::string text = view.visibleText();
    if (!text.empty()) out += " \"" + text + "\"";
    if (view.isHidden()) out += " hidden";
    out += '\n';
    for (const auto& sub : view.subviews()) dump(*sub, depth + 1, out);
}

}  // namespace

std::vector<View*> findViews(View& root, const std::function<bool(const View&)>& match) {
    std::vector<View*> out;
    collect(root, match, out);
    return out;
}

bool isShowing(const View& view) {
    // Each alpha is tested alone, not multiplied: 0.05 inside 0.05 still counts as showing.
    for (const View* v = &view; v; v = v->superview())
        if (v->isHidden() || v->alpha() < 0.01) return false;
    return true;
}

View* findViewWithText(View& root, std::string_view text, bool partial) {
    return findFirst(root, [&](const View& v) {
        std::string shown = v.visibleText();
        // find() of an empty text succeeds even in an empty string, so the second test keeps a
        // partial search off views without text.
        bool matches = partial ? shown.find(text) != std::string::npos && !shown.empty() : shown == text;
        // A hidden match is passed over and the search goes on to later views.
        return matches && isShowing(v);
    });
}

View* findViewWithTag(View& root, long tag) { return root.viewWithTag(tag); }

std::vector<View*> findViewsOfClass(View& root, std::string_view className) {
    // Hidden views are included here, unlike in the search by text.
    return findViews(root, [&](const View& v) { return v.className() == className; });
}

std::string dumpViewTree(const View& root) {
    std::string out;
    dump(root, 0, out);
    return out;
}

}  // namespace qvs
