#pragma once
// What a record or post head lays itself out from: the record-info dictionary (plain values
// under the record-info keys: title block and author line dictionaries of user-info keys,
// operation info, text, tags, time, the before-operation photo addresses, the doctor's comment
// and the day numbers) with the pictures beside it (server picture beans or local pictures),
// and what the conversion decided about the head: whether there are comments, and whether the
// signed-in user wrote the post (then "删除" replaces "举报").

#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "business/community/QVSPicBean.h"
#include "platform/graphics/Image.h"

inline constexpr char _kQVSLiveDetailInfoTitleDic_[] = "_kQVSLiveDetailInfoTitleDic_";
inline constexpr char _kQVSLiveDetailInfoUserDic_[] = "_kQVSLiveDetailInfoUserDic_";
inline constexpr char _kQVSLiveDetailInfoPicArray_[] = "_kQVSLiveDetailInfoPicArray_";
inline constexpr char _kQVSLiveDetailInfoOprDic_[] = "_kQVSLiveDetailInfoOprDic_";
inline constexpr char _kQVSLiveDetailInfoContent_[] = "_kQVSLiveDetailInfoContent_";
inline constexpr char _kQVSLiveDetailInfoTagArray_[] = "_kQVSLiveDetailInfoTagArray_";
inline constexpr char _kQVSLiveDetailInfoTime_[] = "_kQVSLiveDetailInfoTime_";
inline constexpr char _kQVSLiveDetailInfoOprImgArray_[] = "_kQVSLiveDetailInfoOprImgArray_";
inline constexpr char _kQVSLiveDetailInfoOprCommentDic_[] = "_kQVSLiveDetailInfoOprCommentDic_";
inline constexpr char _kQVSLiveDetailInfoOprArray_[] = "_kQVSLiveDetailInfoOprArray_";

class QVSLiveDetailInfo {
public:
    QVSLiveDetailInfo();
    ~QVSLiveDetailInfo();
    QVSLiveDetailInfo(const QVSLiveDetailInfo& other);
    QVSLiveDetailInfo& operator=(const QVSLiveDetailInfo& other);

    // The plain values, an object.
    nlohmann::json& dic() { return *dic_; }
    const nlohmann::json& dic() const { return *dic_; }
    // Whether the record-info key is written (pictures count under _kQVSLiveDetailInfoPicArray_
    // and local before-photos under _kQVSLiveDetailInfoOprImgArray_ once set).
    bool has(const char* key) const;

    // _kQVSLiveDetailInfoPicArray_: server pictures, or pictures of a post being sent.
    QVSPicList picBeans;
    std::vector<qvs::ImagePtr> picImages;
    bool hasPicArray = false;
    // _kQVSLiveDetailInfoOprImgArray_ as pictures (a record composed just now).
    std::vector<qvs::ImagePtr> oprImages;

    // Set from the comment count when the bean carries one.
    std::optional<bool> hasComment;
    // Post mode: set when the post is neither pinned nor recommended and the signed-in user
    // and the author are both known; true when they are the same person.
    std::optional<bool> isOwnPost;

private:
    std::unique_ptr<nlohmann::json> dic_;
};
