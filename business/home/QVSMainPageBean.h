#pragma once
// One card of the home feed, or one entry of its banner: a community post (type 1), a diary
// record (2), a web link (3) or a whole diary series (4). Only the fields of the card's own
// type are filled; a card of any other type keeps just its type, picture and title.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class QVSDiscussBean;
class QVSLiveBean;
class QVSLiveSerieHeadBean;

class QVSMainPageBean {
public:
    enum Type : long { Post = 1, DiaryRecord = 2, WebLink = 3, DiarySeries = 4 };

    // alloc + initWithDic(); nothing gives a card of type 0 with the defaults.
    explicit QVSMainPageBean(const nlohmann::json* dic = nullptr);

    // Fills every field from a card object; missing keys and nulls give the defaults.
    void initWithDic(const nlohmann::json* dic);

    long type = 0;
    std::optional<long> aid;  // types 1 and 2: the post's or the record's id (0 when missing)
    std::shared_ptr<QVSDiscussBean> disscussInfo;           // type 1, from "article"
    std::shared_ptr<QVSLiveBean> liveInfo;                  // type 2, from "group" and "article"
    std::shared_ptr<QVSLiveSerieHeadBean> liveHeaderInfo;   // type 4, from the whole card
    std::optional<std::string> link;                        // type 3: the page to open
    std::string url;                                        // the picture
    std::string title;
    // The banner cards; the home tab fills only the first feed card's.
    std::vector<std::shared_ptr<QVSMainPageBean>> advArray;
};
