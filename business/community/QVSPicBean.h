#pragma once
// One picture as the server describes it: {"url", "w", "h", "status", "desc"}. Posts, floors
// and diary records keep lists of them; the photo upload answers with one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class QVSPicBean;

// Mutable lists that a record shares with the screens that show and edit it.
using QVSPicList = std::shared_ptr<std::vector<std::shared_ptr<QVSPicBean>>>;
using QVSUrlList = std::shared_ptr<std::vector<std::string>>;

class QVSPicBean {
public:
    // Plain init: every object field holds nothing, every scalar 0.
    QVSPicBean() = default;
    // alloc + initWithDic().
    explicit QVSPicBean(const nlohmann::json* dic);

    // "url" (nothing when missing), "w" and "h" (0), "status" (0), "desc" (""). Null counts as
    // missing; nothing or a value that is not an object gives the defaults.
    void initWithDic(const nlohmann::json* dic);

    // One bean per element of a "photoes" array, in order (an empty list for anything else).
    static QVSPicList picBeans(const nlohmann::json* photoes);
    // The full-size address of each, and its thumbnail of the given width ("260"), at the
    // same index; a picture without an address gives "".
    static QVSUrlList bigUrls(const QVSPicList& beans);
    static QVSUrlList smallUrls(const QVSPicList& beans, std::string_view width);

    std::optional<std::string> picurl;  // full-size address
    float width = 0;                    // pixels
    float height = 0;
    std::int32_t status = 0;
    std::optional<std::string> desc;  // caption
};
