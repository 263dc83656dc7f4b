#pragma once
// The error a request engine hands to a failure callback: a transport failure, an HTTP status
// from 400 to 599 (code = status, userInfo = the response's header fields), the server's
// status-208 reply (no domain, code 0, userInfo {"error": the server's text}), or any other
// unexpected status (code = status).

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

class QVSNetworkError {
public:
    QVSNetworkError(std::string domain, long code, const nlohmann::json& userInfo);

    const std::string& domain() const { return domain_; }
    long code() const { return code_; }
    // An object; the text to show the user, when there is one, is under "error".
    const nlohmann::json& userInfo() const { return *userInfo_; }
    // A readable description for logs and tests.
    std::string description() const;

private:
    std::string domain_;
    long code_;
    std::shared_ptr<const nlohmann::json> userInfo_;
};
