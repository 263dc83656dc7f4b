#pragma once
// One entry of the user's messages: a system message (type 1), a comment on one of the user's
// entries (2 on a diary record, 3 on a post), a reply to one of the user's comments (4 under a
// post, 6 under a diary record) or a diary record the system shares with the user (5).

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

class QVSUserInfoBean;

class QVSMyMessageBean {
public:
    QVSMyMessageBean() = default;
    explicit QVSMyMessageBean(const nlohmann::json* dic);

    // Always "msgId", "msgType", "createTime" and "formUser"; then the nested object of the
    // type. Fields of other types stay holding nothing. Accepts nothing or a non-object.
    void initWithDic(const nlohmann::json* dic);

    std::optional<long> type;
    std::optional<long> msgid;
    std::shared_ptr<QVSUserInfoBean> userInfo;  // who it comes from
    std::optional<std::string> content;         // the new comment, the system text or the shared title
    std::optional<long> aid;
    std::optional<long> cid;
    std::optional<long> scid;                   // the user's own comment that was answered
    std::optional<std::string> scontent;
    std::optional<long> time;
};
