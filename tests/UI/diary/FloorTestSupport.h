#pragma once
// Floors and replies as the server sends them, and a signed-in reader, for the floor cell and
// the record page tests.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "business/community/QVSDiscussBiz.h"
#include "business/community/QVSReplyBean.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"

namespace qvs::test {

inline nlohmann::json floorUser(long id, const std::string& nickname) {
    return {{"userid", id}, {"nickname", nickname}, {"headUrl", "http://127.0.0.1:1/h.jpg"}, {"age", 26},
            {"city", "杭州"}, {"province", "浙江"}, {"sex", 1}, {"type", 1}};
}

inline nlohmann::json floorReplyJson(long cid, long userId, const std::string& nickname, const std::string& text) {
    return {{"cid", cid}, {"content", text}, {"createTime", 1'700'000'000}, {"user", floorUser(userId, nickname)}};
}

// One floor as the comment lists send it; `pictures` are {width, height} pairs.
inline nlohmann::json floorJson(long cid, long floor, long userId, const std::string& text,
                                const std::vector<std::pair<int, int>>& pictures = {}, int replies = 0,
                                long commentNum = -1) {
    nlohmann::json pics = nlohmann::json::array();
    for (std::size_t i = 0; i < pictures.size(); ++i)
        pics.push_back({{"url", "http://127.0.0.1:1/p" + std::to_string(i) + ".jpg"},
                        {"w", pictures[i].first},
                        {"h", pictures[i].second}});
    nlohmann::json subs = nlohmann::json::array();
    for (int i = 0; i < replies; ++i)
        subs.push_back(floorReplyJson(cid * 100 + i, 900 + i, "回复者" + std::to_string(i), "第" + std::to_string(i) + "条回复"));
    return {{"cid", cid},
            {"aid", 77},
            {"floor", floor},
            {"content", text},
            {"createTime", 1'700'000'000},
            {"commentNum", {{"dingNum", 0}, {"commentNum", commentNum >= 0 ? commentNum : replies}}},
            {"user", floorUser(userId, "楼层作者" + std::to_string(userId))},
            {"photoes", pics},
            {"subComments", subs}};
}

// A floor with its replies, as the comment lists build it.
inline std::shared_ptr<QVSReplyBean> floorBean(const nlohmann::json& dic) {
    auto floor = QVSDiscussBiz::convertReplyBean(dic);
    floor->replys = std::make_shared<QVSDiscussBiz::ReplyCommentList>();
    if (dic.contains("subComments"))
        for (const auto& sub : dic["subComments"]) floor->replys->push_back(QVSDiscussBiz::convertReplyCommentBean(sub));
    return floor;
}

inline bool signInReader(long id, const std::string& nickname = "读者") {
    nlohmann::json user = floorUser(id, nickname);
    return QVSUserDataCenter::shareInstance().storeUserInfo(std::make_shared<QVSUserInfoBean>(&user));
}

// A value of the wrong kind reads as the field's default, as a missing one does; scalars read
// loosely ("hasNext" 1 or "1" is a further page), a null, a list or a dictionary never does.
struct MistypedHasNext {
    const char* name;
    nlohmann::json hasNext;
    bool pagesOn;
};
inline const MistypedHasNext kMistypedHasNext[] = {
    {"true", true, true},        {"number 1", 1, true},      {"fraction", 2.5, true},
    {"text 1", "1", true},        {"number 0", 0, false},     {"text 0", "0", false},
    {"word", "abc", false},       {"null", nullptr, false},   {"list", nlohmann::json::array({1}), false},
    {"empty list", nlohmann::json::array(), false}, {"dictionary", nlohmann::json{{"a", 1}}, false},
};

}  // namespace qvs::test
