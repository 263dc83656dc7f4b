#include "platform/ui/web/ListItemElement.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace qvs {
namespace {

constexpr long kLargestStart = 1'000'000'000;

}  // namespace

ListItemElement::ListItemElement(const std::shared_ptr<litehtml::document>& document) : html_tag(document) {}

int ListItemElement::render(int x, int y, int maxWidth, bool secondPass) {
    // The marker reads its number from an attribute. The first item laid out numbers all the
    // items of its list in one walk, so that a long list costs its length and not its square.
    if (m_list_style_type >= litehtml::list_style_type_armenian && !numbered_) {
        if (auto list = parent()) {
            const char* start = list->get_attr("start");
            // Any number a page writes; held where counting on from it cannot overflow.
            long number = std::clamp(start ? std::strtol(start, nullptr, 10) : 1, -kLargestStart, kLargestStart);
            for (std::size_t i = 0, n = list->get_children_count(); i < n; ++i) {
                auto* item = dynamic_cast<ListItemElement*>(list->get_child(int(i)).get());
                if (!item) continue;
                if (!item->numbered_) item->set_attr("list_index", std::to_string(number).c_str());
                item->numbered_ = true;
                ++number;
            }
        }
        numbered_ = true;
    }
    return html_tag::render(x, y, maxWidth, secondPass);
}

}  // namespace qvs
