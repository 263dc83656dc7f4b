#pragma once
// One post of the community: list rows, the head post of a post page, the posts of personal
// pages and of the home feed. Also the row of the post table, whose columns are the fields
// of its bean table.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "basicframework/QVSBean.h"
#include "business/community/QVSPicBean.h"

class QVSBeanClass;
class QVSExtandBean;
class QVSUserInfoBean;

class QVSDiscussBean : public QVSBean {
public:
    static constexpr std::string_view beanClassName = "QVSDiscussBean";
    static const QVSBeanClass& staticBeanClass();
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }

    // Plain init: every field holds nothing, flags are false.
    QVSDiscussBean() = default;
    // alloc + initWithDic().
    explicit QVSDiscussBean(const nlohmann::json* dic);

    // Fills every field read from a post object; missing keys and nulls give the defaults
    // (numbers 0, content and summery five spaces also when blank, title and mark "", flags
    // 0, three empty picture lists, an author of defaults). A liked post shows at least 1 like.
    void initWithDic(const nlohmann::json* dic);
    // After publishing: overwrites only the fields whose keys the reply holds (counters at its
    // top level); new pictures get full-size addresses in every list.
    void refreshWithDic(const nlohmann::json* dic);

    // Columns of the post table, in order ("_ID" is the row's key).
    std::optional<long> ID;
    std::optional<long> aid;
    std::optional<long> comment_num;
    std::optional<long> comment_time;
    std::optional<std::string> content;
    std::optional<long> create_time;
    std::optional<long> ding_num;
    std::optional<long> display;
    std::optional<long> hightlight;  // highlighted post
    std::optional<long> istop;       // pinned post
    std::optional<std::string> personHeadDataBo;
    std::optional<long> status;
    std::optional<std::string> title;
    std::optional<long> userid;  // author
    std::optional<long> view_num;
    std::optional<std::string> photo;
    std::optional<std::string> mark;  // tags
    std::optional<long> type;         // the list the post came from; set by the community service

    // Not stored in the table.
    std::optional<long> score;
    std::optional<std::string> summery;
    std::shared_ptr<QVSExtandBean> expandInfo;
    QVSPicList _bigUrlsBean;
    QVSUrlList _bigUrls;  // full-size addresses
    QVSUrlList _picUrls;  // what list rows show: thumbnails, or full size for special posts
    std::shared_ptr<QVSUserInfoBean> _userInfo;
    bool _isLike = false;
    bool _isSending = false;  // a just-written post being published
    std::optional<std::string> _serverContent;
};
