#include "platform/ui/web/CountedElement.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <litehtml/el_anchor.h>
#include <litehtml/el_base.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_image.h>
#include <litehtml/el_link.h>
#include <litehtml/el_para.h>
#include <litehtml/el_script.h>
#include <litehtml/el_style.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_title.h>
#include <litehtml/el_tr.h>

#include "platform/ui/web/ListItemElement.h"
#include "platform/ui/web/PageBudget.h"

namespace qvs {
namespace {

// A rule applied copies its declarations (at most a couple of KB) into the element's style.
constexpr std::size_t kStepsPerAppliedRule = 8;
// A long attribute value or :not() argument is compared or read again on every test.
constexpr std::size_t kBytesPerStep = 32;
// Floats an element holds, counted as one layout step each time a line or a box is placed
// beside them (most such looks are answered from the engine's cache, so a float costs far less
// than an element laid out: a page of 8,000 floats reaches the budget in about the time nested
// tables do).
constexpr std::size_t kFloatsPerStep = 256;
// The engine builds a table's grid, every row as wide as the widest, before laying it out (a
// row of one cell spanning 30,000,000 columns asks for gigabytes), and walks all of it on every
// layout of the table: a cell of the grid costs its memory once, counted as this many steps, and
// one step on each layout.
constexpr std::size_t kStepsPerGridCell = 8;
// A colspan or rowspan read as the engine reads it, held where sums of them cannot overflow.
constexpr long kLargestSpan = 1 << 20;

std::size_t spanOf(const litehtml::element& cell, const char* name) {
    const char* value = cell.get_attr(name);
    long span = value ? std::strtol(value, nullptr, 10) : 1;
    return std::size_t(std::clamp(span, 1L, kLargestSpan));
}

bool isTable(const litehtml::element& el) {
    return el.get_display() == litehtml::display_table || el.get_display() == litehtml::display_inline_table;
}

bool isRowGroup(const litehtml::element& el) {
    auto display = el.get_display();
    return display == litehtml::display_table_row_group || display == litehtml::display_table_header_group ||
           display == litehtml::display_table_footer_group;
}

// The cells of the grid the engine will build for `table`: its rows (in row groups or not) times
// the widest row, widened by the columns that cells spanning down from the rows above push
// aside. An upper bound, read from the elements before the engine allocates anything.
std::size_t gridCells(const litehtml::element& table) {
    std::size_t rows = 0, widest = 0, pushed = 0;
    auto row = [&](const litehtml::element& tr) {
        ++rows;
        std::size_t width = 0;
        for (std::size_t i = 0, n = tr.get_children_count(); i < n; ++i) {
            auto cell = tr.get_child(int(i));
            if (!cell || cell->get_display() != litehtml::display_table_cell) continue;
            std::size_t span = spanOf(*cell, "colspan");
            width += span;
            if (spanOf(*cell, "rowspan") > 1) pushed += span;
        }
        widest = std::max(widest, width);
    };
    for (std::size_t i = 0, n = table.get_children_count(); i < n; ++i) {
        auto child = table.get_child(int(i));
        if (!child) continue;
        if (child->get_display() == litehtml::display_table_row) row(*child);
        if (!isRowGroup(*child)) continue;
        for (std::size_t j = 0, m = child->get_children_count(); j < m; ++j) {
            auto tr = child->get_child(int(j));
            if (tr && tr->get_display() == litehtml::display_table_row) row(*tr);
        }
    }
    return rows * (widest + pushed);
}

// The engine's element class `Base`, counting on the page's style budget every compound selector
// tested against it, the children it walks for sibling and nth-child selectors and the rules it
// takes, and on its layout budget every time it is laid out, with the children it walks then
// (the text's words among them, which the engine makes itself). A table lays each cell out
// several times to size its columns, so nested tables, floats or inline blocks multiply the
// layouts of what is inside them: the count, not the page's size, says what a layout costs. The
// floats an element holds are looked over again for every line and box placed beside them (a
// few thousand floats cost seconds), so each of those walks is counted too.
template <class Base>
class CountedElement final : public Base {
public:
    CountedElement(const std::shared_ptr<litehtml::document>& document, PageBudget& style, PageBudget& layout)
        : Base(document), budget_(style), layout_(layout) {}

    using Base::select;
    int select(const litehtml::css_element_selector& selector, bool applyPseudo) override {
        std::size_t steps = 1 + selector.m_attrs.size();
        for (const auto& attr : selector.m_attrs) steps += attr.val.size() / kBytesPerStep;
        budget_.spend(steps);
        return Base::select(selector, applyPseudo);
    }

    litehtml::element::ptr find_adjacent_sibling(const litehtml::element::ptr& el, const litehtml::css_selector& selector,
                                                 bool applyPseudo, bool* isPseudo) override {
        budget_.spend(this->get_children_count());
        return Base::find_adjacent_sibling(el, selector, applyPseudo, isPseudo);
    }
    litehtml::element::ptr find_sibling(const litehtml::element::ptr& el, const litehtml::css_selector& selector,
                                        bool applyPseudo, bool* isPseudo) override {
        budget_.spend(this->get_children_count());
        return Base::find_sibling(el, selector, applyPseudo, isPseudo);
    }
    bool is_nth_child(const litehtml::element::ptr& el, int num, int off, bool ofType) const override {
        budget_.spend(this->get_children_count());
        return Base::is_nth_child(el, num, off, ofType);
    }
    bool is_nth_last_child(const litehtml::element::ptr& el, int num, int off, bool ofType) const override {
        budget_.spend(this->get_children_count());
        return Base::is_nth_last_child(el, num, off, ofType);
    }
    bool is_only_child(const litehtml::element::ptr& el, bool ofType) const override {
        budget_.spend(this->get_children_count());
        return Base::is_only_child(el, ofType);
    }

    int render(int x, int y, int maxWidth, bool secondPass = false) override {
        layout_.spend(1 + this->get_children_count() + gridCells_);
        return Base::render(x, y, maxWidth, secondPass);
    }
    // The engine wraps an element of a table's part (a cell, a row...) in the parts it lacks,
    // under the element's parent, and places floated and positioned ones against it: the root
    // has none, and the engine then reads through a null parent. The root is laid out as the
    // block it is in every browser, whatever the page's style says.
    void parse_styles(bool isReparse = false) override {
        Base::parse_styles(isReparse);
        if constexpr (std::is_base_of_v<litehtml::html_tag, Base>) {
            if (this->parent()) return;
            if (this->m_display != litehtml::display_none) this->m_display = litehtml::display_block;
            this->m_float = litehtml::float_none;
            this->m_el_position = litehtml::element_position_static;
        }
    }

    // A table's grid is counted before the engine builds it, and refused past the budget.
    void init() override {
        gridCells_ = isTable(*this) ? gridCells(*this) : 0;
        layout_.spend(gridCells_ * kStepsPerGridCell);
        Base::init();
    }
    int render_inline(const litehtml::element::ptr& container, int maxWidth) override {
        layout_.spend(1 + this->get_children_count());
        return Base::render_inline(container, maxWidth);
    }

    int get_line_left(int y) override {
        spendOnFloats();
        return Base::get_line_left(y);
    }
    int get_line_right(int y, int defRight) override {
        spendOnFloats();
        return Base::get_line_right(y, defRight);
    }
    void get_line_left_right(int y, int defRight, int& left, int& right) override {
        spendOnFloats();
        Base::get_line_left_right(y, defRight, left, right);
    }
    int find_next_line_top(int top, int width, int defRight) override {
        spendOnFloats();
        return Base::find_next_line_top(top, width, defRight);
    }
    void add_float(const litehtml::element::ptr& el, int x, int y) override {
        spendOnFloats();
        Base::add_float(el, x, y);
    }
    void update_floats(int dy, const litehtml::element::ptr& parent) override {
        spendOnFloats();
        Base::update_floats(dy, parent);
    }
    int get_floats_height(litehtml::element_float floatKind = litehtml::float_none) const override {
        spendOnFloats();
        return Base::get_floats_height(floatKind);
    }
    int get_left_floats_height() const override {
        spendOnFloats();
        return Base::get_left_floats_height();
    }
    int get_right_floats_height() const override {
        spendOnFloats();
        return Base::get_right_floats_height();
    }

    void apply_stylesheet(const litehtml::css& sheet) override {
        if constexpr (std::is_base_of_v<litehtml::html_tag, Base>) {
            std::size_t before = this->m_used_styles.size();
            Base::apply_stylesheet(sheet);
            std::size_t after = this->m_used_styles.size();
            if (after > before) budget_.spend((after - before) * kStepsPerAppliedRule);
        } else {
            Base::apply_stylesheet(sheet);
        }
    }

private:
    void spendOnFloats() const {
        std::size_t floats = 0;
        if constexpr (std::is_base_of_v<litehtml::html_tag, Base>)
            floats = this->m_floats_left.size() + this->m_floats_right.size();
        if (floats > 0) layout_.spend(1 + floats / kFloatsPerStep);
    }

    PageBudget& budget_;
    PageBudget& layout_;
    std::size_t gridCells_ = 0;  // of the table's grid, when this element is a table
};

template <class Base>
litehtml::element::ptr make(const std::shared_ptr<litehtml::document>& document, PageBudget& style,
                            PageBudget& layout) {
    return std::make_shared<CountedElement<Base>>(document, style, layout);
}

}  // namespace

litehtml::element::ptr countedElement(const char* tag, const std::shared_ptr<litehtml::document>& document,
                                      PageBudget& style, PageBudget& layout) {
    using Maker =
        litehtml::element::ptr (*)(const std::shared_ptr<litehtml::document>&, PageBudget&, PageBudget&);
    // The engine's own choice of class per tag.
    static constexpr std::pair<const char*, Maker> kinds[] = {
        {"br", make<litehtml::el_break>},   {"p", make<litehtml::el_para>},      {"img", make<litehtml::el_image>},
        {"table", make<litehtml::el_table>}, {"td", make<litehtml::el_td>},       {"th", make<litehtml::el_td>},
        {"link", make<litehtml::el_link>},  {"title", make<litehtml::el_title>}, {"a", make<litehtml::el_anchor>},
        {"tr", make<litehtml::el_tr>},      {"style", make<litehtml::el_style>}, {"base", make<litehtml::el_base>},
        {"body", make<litehtml::el_body>},  {"div", make<litehtml::el_div>},     {"script", make<litehtml::el_script>},
        {"font", make<litehtml::el_font>},  {"li", make<ListItemElement>},
    };
    if (!tag) return nullptr;
    for (const auto& [name, maker] : kinds)
        if (std::strcmp(tag, name) == 0) return maker(document, style, layout);
    return make<litehtml::html_tag>(document, style, layout);
}

}  // namespace qvs
