#pragma once
// One sub-comment under a comment floor. Carries no like state.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

class QVSUserInfoBean;

class QVSReplyCommentBean {
public:
    QVSReplyCommentBean() = default;
    explicit QVSReplyCommentBean(const nlohmann::json* dic);

    // Numbers 0 when missing ("status" and "type" nothing), texts "", users of defaults. The
    // shown content is the reply-to markup when a replied-to user is named; serverContent
    // keeps the plain text.
    void initWithDic(const nlohmann::json* dic);

    std::optional<long> aid;
    std::optional<long> cid;
    std::optional<long> comment_num;
    std::optional<long> ding_num;
    std::optional<std::string> serverContent;  // the text as sent
    std::optional<std::string> content;        // the text shown
    std::optional<long> create_time;
    std::optional<long> parentId;  // the floor's comment id
    std::optional<long> floor;
    std::shared_ptr<QVSUserInfoBean> userInfo;    // the writer
    std::shared_ptr<QVSUserInfoBean> toUserInfo;  // the user replied to
    std::optional<long> status;
    std::optional<long> type;
    std::optional<long> userid;
    bool isonefloor = false;  // the first sub-comment of its floor
    bool _isSending = false;
};
