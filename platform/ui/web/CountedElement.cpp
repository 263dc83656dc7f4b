#include "platform/ui/web/CountedElement.h"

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

#include "platform/ui/web/StyleMatchBudget.h"

namespace qvs {
namespace {

// A rule applied copies its declarations (at most a couple of KB) into the element's style.
constexpr std::size_t kStepsPerAppliedRule = 8;
// A long attribute value or :not() argument is compared or read again on every test.
constexpr std::size_t kBytesPerStep = 32;

// The engine's element class `Base`, counting: every compound selector tested against it, the
// children it walks for sibling and nth-child selectors, and the rules it takes.
template <class Base>
class CountedElement final : public Base {
public:
    CountedElement(const std::shared_ptr<litehtml::document>& document, StyleMatchBudget& budget)
        : Base(document), budget_(budget) {}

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
    StyleMatchBudget& budget_;
};

template <class Base>
litehtml::element::ptr make(const std::shared_ptr<litehtml::document>& document, StyleMatchBudget& budget) {
    return std::make_shared<CountedElement<Base>>(document, budget);
}

}  // namespace

litehtml::element::ptr countedElement(const char* tag, const std::shared_ptr<litehtml::document>& document,
                                      StyleMatchBudget& budget) {
    using Maker = litehtml::element::ptr (*)(const std::shared_ptr<litehtml::document>&, StyleMatchBudget&);
    // The engine's own choice of class per tag.
    static constexpr std::pair<const char*, Maker> kinds[] = {
        {"br", make<litehtml::el_break>},   {"p", make<litehtml::el_para>},      {"img", make<litehtml::el_image>},
        {"table", make<litehtml::el_table>}, {"td", make<litehtml::el_td>},       {"th", make<litehtml::el_td>},
        {"link", make<litehtml::el_link>},  {"title", make<litehtml::el_title>}, {"a", make<litehtml::el_anchor>},
        {"tr", make<litehtml::el_tr>},      {"style", make<litehtml::el_style>}, {"base", make<litehtml::el_base>},
        {"body", make<litehtml::el_body>},  {"div", make<litehtml::el_div>},     {"script", make<litehtml::el_script>},
        {"font", make<litehtml::el_font>},
    };
    if (!tag) return nullptr;
    // A list item's class has no header here.
    if (std::strcmp(tag, "li") == 0) return nullptr;
    for (const auto& [name, maker] : kinds)
        if (std::strcmp(tag, name) == 0) return maker(document, budget);
    return make<litehtml::html_tag>(document, budget);
}

}  // namespace qvs
