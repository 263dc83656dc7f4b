#include "tools/sample-server/SampleHostilePages.h"

namespace qvs::sample {

std::string SampleHostilePages::deepSelectors(const std::string& text) {
    constexpr int kDepth = 48;
    std::string style;
    for (int compounds : {8, 24}) {
        style += "span";
        for (int i = 1; i < compounds; ++i) style += " div";
        style += "{color:red}";
    }
    std::string page = "<html><head><meta charset=\"utf-8\"><title>用户协议</title><style>" + style + "</style></head><body>";
    for (int i = 0; i < kDepth; ++i) page += "<div>";
    page += text;
    for (int i = 0; i < kDepth; ++i) page += "</div>";
    return page + "</body></html>";
}

std::string SampleHostilePages::classRules(int rules, int paragraphs) {
    std::string page = "<html><head><meta charset=\"utf-8\"><title>隐私政策</title><style>";
    for (int i = 0; i < rules; ++i) page += ".c" + std::to_string(i) + "{color:red}";
    page += "</style></head><body>";
    for (int i = 0; i < paragraphs; ++i)
        page += "<p class=\"c" + std::to_string(i * 11 % rules) + "\">第" + std::to_string(i + 1) + "条</p>";
    return page + "</body></html>";
}

}  // namespace qvs::sample
