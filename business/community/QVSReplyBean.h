#pragma once
// One comment floor under a post or a diary record, with its sub-comments. Screens also
// build floors in code for what the user has just sent.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "business/community/QVSPicBean.h"

namespace qvs {
class Image;
}
class QVSReplyCommentBean;
class QVSUserInfoBean;

class QVSReplyBean {
public:
    QVSReplyBean() = default;
    explicit QVSReplyBean(const nlohmann::json* dic);

    // Numbers 0 when missing ("status" nothing), content "", an empty picture list, a
    // commenter of defaults; counters from "commentNum". A liked floor shows at least 1 like.
    void initWithDic(const nlohmann::json* dic);
    // After publishing: overwrites only the fields whose keys the reply holds (counters at its
    // top level), then reads the like state again for the current cid.
    void refreshFromDic(const nlohmann::json* dic);

    std::optional<long> aid;  // the post or diary record commented on
    std::optional<long> cid;
    std::optional<long> comment_num;  // sub-comments
    std::optional<long> ding_num;
    std::optional<std::string> content;
    std::optional<long> create_time;
    std::shared_ptr<QVSUserInfoBean> userInfo;
    std::optional<long> status;
    std::optional<long> userid;
    std::optional<long> floor;  // 1 for the first
    QVSPicList pics;
    bool isLike = false;
    // Set when the floors are built.
    std::shared_ptr<std::vector<std::shared_ptr<QVSReplyCommentBean>>> replys;
    bool isOnefloor = false;
    // Set by screens on the floors of what the user has just sent.
    std::shared_ptr<std::vector<std::shared_ptr<qvs::Image>>> jusnowPics;
    bool isJustnowSend = false;
    bool _isSending = false;
    std::optional<std::string> serverContent;
    std::optional<long> type;
};
