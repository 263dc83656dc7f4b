#include "platform/ui/web/CountedElement.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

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
#include "platform/ui/web/WebPageMarkup.h"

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
std::size_t spanOf(const litehtml::element& cell, const char* name) {
    const char* value = cell.get_attr(name);
    return std::size_t(WebPageMarkup::tableSpan(name, value ? value : ""));
}

bool isTable(const litehtml::element& el) {
    return el.get_display() == litehtml::display_table || el.get_display() == litehtml::display_inline_table;
}

bool isRowGroup(const litehtml::element& el) {
    auto display = el.get_display();
    return display == litehtml::display_table_row_group || display == litehtml::display_table_header_group ||
           display == litehtml::display_table_footer_group;
}

// Calls `visit` with each descendant of `from`, depth first, going into those it returns true
// for; on its own stack, whatever the depth.
template <class Visit>
void walkBelow(const litehtml::element& from, Visit&& visit) {
    std::vector<const litehtml::element*> open{&from};
    while (!open.empty()) {
        const litehtml::element* el = open.back();
        open.pop_back();
        for (std::size_t i = 0, n = el->get_children_count(); i < n; ++i) {
            auto child = el->get_child(int(i));
            if (child && visit(*child)) open.push_back(child.get());
        }
    }
}

// Calls `found` with each of the descendants of `from` laid out as `display`, looking inside row
// groups (at any depth) and nowhere else, as the engine looks for a table's rows and a row's
// cells.
template <class Found>
void eachInsideGroups(const litehtml::element& from, litehtml::style_display display, Found&& found) {
    walkBelow(from, [&](const litehtml::element& el) {
        if (el.get_display() != display) return isRowGroup(el);
        found(el);
        return false;
    });
}

// The cells of the grid the engine will build for `table`: its rows times the widest row,
// widened by the columns that cells spanning down from the rows above push aside. An upper
// bound, read from the elements before the engine allocates anything.
std::size_t gridCells(const litehtml::element& table) {
    std::size_t rows = 0, widest = 0, pushed = 0;
    eachInsideGroups(table, litehtml::display_table_row, [&](const litehtml::element& row) {
        ++rows;
        std::size_t width = 0;
        eachInsideGroups(row, litehtml::display_table_cell, [&](const litehtml::element& cell) {
            std::size_t span = spanOf(cell, "colspan");
            width += span;
            if (spanOf(cell, "rowspan") > 1) pushed += span;
        });
        widest = std::max(widest, width);
    });
    return rows * (widest + pushed);
}

// The engine wraps each run of table parts standing where their kind cannot (a cell outside a
// row, a row outside a row group, a row group outside a table) in the parts they lack, up to
// three boxes deep, and each run of other children of a table's part in the part it expects (a
// word in a row in a cell): every time it finds the run among the parent's children and moves
// the children after it, one by one for the children of a table's part. Thousands of runs under
// one parent cost the square of their number before anything is laid out (7,900 cells between
// words: a second and a quarter), so that work is counted from the styled elements before the
// engine does it, as children moved, this many a step.
constexpr std::size_t kMovedChildrenPerStep = 64;

bool isTablePart(litehtml::style_display display) {
    return display == litehtml::display_table_cell || display == litehtml::display_table_row ||
           display == litehtml::display_table_row_group || display == litehtml::display_table_header_group ||
           display == litehtml::display_table_footer_group;
}

// The display the engine wants of the children of an element laid out as `display`; display_none
// for an element that is no table's part, whose children may be anything.
litehtml::style_display childDisplayOf(litehtml::style_display display) {
    switch (display) {
    case litehtml::display_table:
    case litehtml::display_inline_table: return litehtml::display_table_row_group;
    case litehtml::display_table_row_group:
    case litehtml::display_table_header_group:
    case litehtml::display_table_footer_group: return litehtml::display_table_row;
    case litehtml::display_table_row: return litehtml::display_table_cell;
    default: return litehtml::display_none;
    }
}

// The boxes the engine stacks up around a run of table parts of `display` that stand outside
// their parent's kind: a cell gets a row, a row group and a table.
std::size_t boxesAbove(litehtml::style_display display) {
    switch (display) {
    case litehtml::display_table_cell: return 3;
    case litehtml::display_table_row: return 2;
    default: return 1;
    }
}

// The boxes the engine stacks up inside a table's part of `display` around a run of children
// that are not its parts: a word in a table gets a row group, a row and a cell.
std::size_t boxesBelow(litehtml::style_display display) {
    switch (display) {
    case litehtml::display_table:
    case litehtml::display_inline_table: return 3;
    case litehtml::display_table_row: return 1;
    default: return 2;
    }
}

struct TableWrapping {
    std::size_t moved = 0;  // children the engine moves
    std::size_t boxes = 0;  // boxes it makes
};

// What the engine will do wrapping the table parts under `root` (upper bounds).
TableWrapping wrappingTableParts(const litehtml::element& root) {
    TableWrapping wrapping;
    std::vector<const litehtml::element*> open{&root};
    while (!open.empty()) {
        const litehtml::element& parent = *open.back();
        open.pop_back();
        const std::size_t count = parent.get_children_count();
        const litehtml::style_display wanted = childDisplayOf(parent.get_display());
        std::size_t wraps = 0, strays = 0;
        litehtml::style_display run = litehtml::display_none;
        for (std::size_t i = 0; i < count; ++i) {
            auto child = parent.get_child(int(i));
            if (!child) continue;
            open.push_back(child.get());
            if (child->is_white_space()) continue;  // taken into the run around it
            const litehtml::style_display display = child->get_display();
            if (wanted != litehtml::display_none) {
                const bool stray = display != wanted &&
                                   !(wanted == litehtml::display_table_row_group && display == litehtml::display_table_caption);
                const bool wrapped = stray && run != litehtml::display_inline;
                strays += stray;
                wraps += wrapped;
                if (wrapped) wrapping.boxes += boxesBelow(parent.get_display());
                run = stray ? litehtml::display_inline : litehtml::display_none;
            } else if (isTablePart(display)) {
                if (display != run) {
                    wraps += 3;
                    wrapping.boxes += boxesAbove(display);
                }
                run = display;
            } else {
                run = litehtml::display_none;
            }
        }
        wrapping.moved += (wraps + strays) * (count + 1);
    }
    return wrapping;
}

// The elements the engine makes of `text` as ::before or ::after content: one for each space
// or tab, one for each word between them.
std::size_t wordsAndSpaces(std::string_view text) {
    std::size_t count = 0;
    bool inWord = false;
    for (char c : text) {
        const bool space = c == ' ' || c == '\t';
        count += space || !inWord;
        inWord = !space;
    }
    return count;
}

// The elements the engine makes of the content a rule's declarations (`style`, as the engine
// keeps them) give the ::before or ::after of `element`: the words and spaces of its quoted
// texts, of the attributes it names in attr() and of the rest (an upper bound).
std::size_t generatedElements(std::string_view style, const litehtml::element& element) {
    std::size_t count = 0;
    for (std::size_t at = style.find("content"); at != std::string_view::npos; at = style.find("content", at + 1)) {
        std::size_t end = style.find(';', at);
        std::string_view value = style.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        count += wordsAndSpaces(value);
        for (std::size_t call = value.find("attr("); call != std::string_view::npos; call = value.find("attr(", call + 1)) {
            std::size_t close = value.find(')', call);
            std::string name(value.substr(call + 5, close == std::string_view::npos ? std::string_view::npos : close - call - 5));
            name.erase(0, name.find_first_not_of(" \t"));
            name.erase(name.find_last_not_of(" \t") + 1);
            if (const char* attribute = element.get_attr(name.c_str())) count += wordsAndSpaces(attribute);
        }
    }
    return count;
}

// Whether the element counts its own work: every element of the page's markup does, and so do
// the boxes the engine wraps around table parts that stand outside a table, once the root has
// made them counted; text, ::before and ::after do not.
struct Counted {
    virtual ~Counted() = default;
};

bool isCounted(const litehtml::element& el) { return dynamic_cast<const Counted*>(&el) != nullptr; }

// The grid cells of `el`, when it is a table, and of the tables under it that count nothing
// themselves (a ::before laid out as one) with no counted element between: the engine builds
// those grids too, and lays them out whenever it lays `el` out.
std::size_t ownedGridCells(const litehtml::element& el) {
    std::size_t cells = isTable(el) ? gridCells(el) : 0;
    walkBelow(el, [&](const litehtml::element& below) {
        if (isCounted(below)) return false;
        if (isTable(below)) cells += gridCells(below);
        return true;
    });
    return cells;
}

// The engine's own list of an element's children, which it keeps out of reach of other
// elements: named through a class of its own, as a pointer to the member.
struct ChildrenOf : litehtml::element {
    static constexpr litehtml::elements_vector litehtml::element::*kChildren = &ChildrenOf::m_children;
};

// The name the engine's style reads for a `display`.
std::string displayName(litehtml::style_display display) {
    std::string_view names = style_display_strings;
    for (int i = 0; i < int(display) && !names.empty(); ++i) {
        std::size_t semicolon = names.find(';');
        names.remove_prefix(semicolon == std::string_view::npos ? names.size() : semicolon + 1);
    }
    return std::string(names.substr(0, names.find(';')));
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
class CountedElement final : public Base, public Counted {
public:
    CountedElement(const std::shared_ptr<litehtml::document>& document, const PageBudgets& budgets)
        : Base(document), budget_(budgets.style), layout_(budgets.layout), elements_(budgets.elements) {}

    // A rule that gives the element ::before or ::after content has the engine make an element of
    // each of its words and spaces: counted before it does.
    int select(const litehtml::css_selector& selector, bool applyPseudo) override {
        const int match = Base::select(selector, applyPseudo);
        if (match & (litehtml::select_match_with_before | litehtml::select_match_with_after))
            elements_.spend(generatedElements(selector.m_style, *this));
        return match;
    }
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
            // Every element's style is read now; the engine wraps the table parts next.
            const TableWrapping wrapping = wrappingTableParts(*this);
            elements_.spend(wrapping.boxes);
            layout_.spend(wrapping.moved / kMovedChildrenPerStep);
        }
    }

    // A table's grid, and those of the engine's own tables under the element, are counted before
    // the engine builds them, and refused past the budget. The engine initialises the tree from
    // its root once it has wrapped the table parts that stand outside a table in the parts they
    // lack: the root first makes those boxes counted elements too.
    void init() override {
        if (!this->parent()) countBoxesOfTheEngine();
        gridCells_ = ownedGridCells(*this);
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
    // The engine's boxes around table parts are bare html_tags, laid out with no count: a page of
    // rows nested in rows, which the engine lays out as tables nested in their cells, would run
    // for minutes. Each is replaced by a counted element of the same display, which takes its
    // place among its parent's children and takes its children, before anything is laid out.
    void countBoxesOfTheEngine() {
        auto document = this->get_document();
        std::vector<litehtml::element::ptr> open{this->shared_from_this()};
        while (!open.empty()) {
            litehtml::element::ptr el = std::move(open.back());
            open.pop_back();
            auto& children = (*el).*ChildrenOf::kChildren;
            for (auto& child : children) {
                if (!child) continue;
                const litehtml::element& made = *child;
                if (typeid(made) == typeid(litehtml::html_tag)) {
                    auto counted =
                        std::make_shared<CountedElement<litehtml::html_tag>>(document, PageBudgets{budget_, layout_, elements_});
                    counted->add_style("display:" + displayName(child->get_display()), "");
                    counted->parent(el);
                    counted->parse_styles();
                    for (std::size_t i = 0, n = child->get_children_count(); i < n; ++i)
                        counted->appendChild(child->get_child(int(i)));
                    child = counted;
                }
                open.push_back(child);
            }
        }
    }

    void spendOnFloats() const {
        std::size_t floats = 0;
        if constexpr (std::is_base_of_v<litehtml::html_tag, Base>)
            floats = this->m_floats_left.size() + this->m_floats_right.size();
        if (floats > 0) layout_.spend(1 + floats / kFloatsPerStep);
    }

    PageBudget& budget_;
    PageBudget& layout_;
    PageBudget& elements_;
    std::size_t gridCells_ = 0;  // of the grids the element owns (ownedGridCells)
};

template <class Base>
litehtml::element::ptr make(const std::shared_ptr<litehtml::document>& document, const PageBudgets& budgets) {
    return std::make_shared<CountedElement<Base>>(document, budgets);
}

}  // namespace

litehtml::element::ptr countedElement(const char* tag, const std::shared_ptr<litehtml::document>& document,
                                      const PageBudgets& budgets) {
    using Maker = litehtml::element::ptr (*)(const std::shared_ptr<litehtml::document>&, const PageBudgets&);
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
    budgets.elements.count(1);
    for (const auto& [name, maker] : kinds)
        if (std::strcmp(tag, name) == 0) return maker(document, budgets);
    return make<litehtml::html_tag>(document, budgets);
}

}  // namespace qvs
