#pragma once
// One entry of the user's comments: the comment the user wrote and what it answers, an entry
// (replyType 1 a diary record, 2 a post) or another comment (3 under a post, 4 under a
// diary record).

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

class QVSUserInfoBean;

class QVSMyReplyBean {
public:
    QVSMyReplyBean() = default;
    explicit QVSMyReplyBean(const nlohmann::json* dic);

    // "type" and the "comment" object; then "toArticle" or "toComment" by the type. For other
    // types toaid, tocid, userInfo and replyTitle stay holding nothing.
    void initWithDic(const nlohmann::json* dic);

    std::optional<long> replyType;
    std::optional<std::string> content;     // the user's comment
    std::optional<std::string> replyTitle;  // the answered entry's title or comment's text
    std::optional<long> replyTime;
    std::shared_ptr<QVSUserInfoBean> userInfo;  // the answered entry's or comment's author
    std::optional<long> aid;
    std::optional<long> cid;
    std::optional<long> toaid;
    std::optional<long> tocid;
};
