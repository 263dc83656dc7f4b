#pragma once
// The mobile web pages the sample server serves: the user agreement, the privacy policy and a
// page for each record, post and diary book, as plain HTML with a little CSS of their own.

#include <string>

#include <nlohmann/json.hpp>

namespace qvs::sample {

struct SamplePages {
    static std::string escapeHtml(const std::string& text);
    // The product's web site as the sample texts name it; replies name the server's own pages
    // instead, so that their links open here.
    static constexpr char kProductSite[] = "http://www.quvessa.cn";
    static std::string addressedAt(std::string text, const std::string& webURL);
    // A whole page: the head with its style sheet, the title as the first heading, the body.
    static std::string page(const std::string& title, const std::string& body);
    static std::string agreement();
    static std::string privacy();
    // A record of a diary (its day, text and pictures), a post, and a diary book's records.
    static std::string record(const nlohmann::json& record);
    static std::string post(const nlohmann::json& post);
    static std::string series(const nlohmann::json& head, const std::vector<nlohmann::json>& records);
};

}  // namespace qvs::sample
