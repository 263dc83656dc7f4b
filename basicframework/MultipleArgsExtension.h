#pragma once
// Performing a named call with several arguments. The call happens only when the receiver
// has the selector and the selector takes arguments; otherwise nothing is called. The call
// gets exactly as many arguments as the selector takes: further elements are left out and
// missing ones are null. The call's own result is not handed back.

#include <initializer_list>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

class QVSSelectorTable;

namespace MultipleArgsExtension {

// The elements of the array, in order, are the arguments; a value that is not an array
// gives none (all null).
void performSelectorWithMultiObjectArray(const QVSSelectorTable& receiver, std::string_view selector,
                                         const nlohmann::json& arguments);
// The listed values are the arguments.
void performSelectorWithMultiObjects(const QVSSelectorTable& receiver, std::string_view selector,
                                     std::initializer_list<nlohmann::json> arguments);

}  // namespace MultipleArgsExtension
