/*
 * Builds the argument list for a named call from a JSON array or an initializer list, then calls
 * the function the receiver's table holds for the selector. Both entry points share one template
 * that works on an iterator pair.
 */
#include "basicframework/MultipleArgsExtension.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "basicframework/QVSSelectorTable.h"

namespace MultipleArgsExtension {

namespace {

template <class Iterator>
void perform(const QVSSelectorTable& receiver, std::string_view selector, Iterator first, Iterator last)
{
    const auto* function = receiver.find(selector);
    std::size_t count = QVSSelectorTable::argumentCount(selector);
    if (!function || count == 0)
        return;
    std::vector<nlohmann::json> arguments;
    arguments.reserve(count);
    // Stops at whichever ends first: for a selector taking two arguments, three given values pass
    // the first two, and a single value is followed by a null.
    for (; first != last && arguments.size() < count; ++first)
        arguments.push_back(*first);
    arguments.resize(count);  // missing arguments are null
    (*function)(arguments);
}

}  // namespace

void performSelectorWithMultiObjectArray(const QVSSelectorTable& receiver, std::string_view selector,
                                         const nlohmann::json& arguments)
{
    // Static, so that the reference below can bind to it or to the argument without copying an
    // array.
    static const nlohmann::json none = nlohmann::json::array();
    const nlohmann::json& list = arguments.is_array() ? arguments : none;
    perform(receiver, selector, list.begin(), list.end());
}

void performSelectorWithMultiObjects(const QVSSelectorTable& receiver, std::string_view selector,
                                     std::initializer_list<nlohmann::json> arguments)
{
    perform(receiver, selector, arguments.begin(), arguments.end());
}

}  // namespace MultipleArgsExtension
