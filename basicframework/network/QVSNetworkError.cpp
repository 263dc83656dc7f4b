/*
 * Holds an error's details, replacing user info that is not a JSON object with an empty one.
 */
#include "basicframework/network/QVSNetworkError.h"

#include <nlohmann/json.hpp>

QVSNetworkError::QVSNetworkError(std::string domain, long code, const nlohmann::json& userInfo)
    : domain_(std::move(domain)),
      code_(code),
      userInfo_(std::make_shared<const nlohmann::json>(userInfo.is_object() ? userInfo : nlohmann::json::object())) {}

std::string QVSNetworkError::description() const {
    // Invalid UTF-8 is replaced in the dump, where the default handler would throw.
    return (domain_.empty() ? std::string("(no domain)") : domain_) + " " + std::to_string(code_) + " " +
           userInfo_->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
