#pragma once
// The home tab's data: pages of the feed and the banner from the server, each turned into
// cards, and the copies of the feed's first page and of the banner kept in the documents
// folder ("homepage/homepage.json", "homepage/homeadv.json"), so that the tab can show
// something before the server answers. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "business/frame/QVSBasicBiz.h"

class QVSMainPageBean;

class QVSHomePageBiz : public QVSBasicBiz {
public:
    using Cards = std::vector<std::shared_ptr<QVSMainPageBean>>;
    using CardsBlock = std::function<void(long code, const Cards& cards)>;
    // Code 1; nothing when there is no kept copy.
    using CacheBlock = std::function<void(long code, const std::optional<Cards>& cards)>;

    // Cache file types.
    static constexpr long kFeedFile = 0;
    static constexpr long kAdvFile = 1;

    static QVSHomePageBiz& shareInstance();

    // One page of the feed ("page" of the caller's dictionary, first page 1). The reply's
    // "hasNext" is written into the dictionary before success(0, cards in "listData" order).
    // The accepted reply of page 1 is kept as the feed file.
    void requestHomePage(QVSPagedParams params, CardsBlock success, QVSFailBlock fail);
    // The banner; the parameters are not used. The accepted reply is kept as the banner file.
    void requestAdv(const nlohmann::json& params, CardsBlock success, QVSFailBlock fail);
    // The kept copy of the type ("type" 0 feed, 1 banner), read and parsed off the main thread,
    // then on the main thread: success(1, cards) for a copy whose "code" is 0, success(1,
    // nothing) when there is none, nothing at all for a copy with another code.
    void requestHomePageCache(const nlohmann::json& params, const CacheBlock& success);

    // The kept copy of the type as a dictionary, read on the calling thread; null when there is
    // none (or it is not one).
    nlohmann::json getHomePageDataInFile(long type);
    // Writes the text as the copy of the type (0 or 1); false for another type or a failed write.
    bool saveHomeInFile(const std::string& text, long type);
    std::shared_ptr<QVSMainPageBean> convertMainPageBean(const nlohmann::json& card);

private:
    QVSHomePageBiz() = default;
    // The reply form of both operations: the guarded list checks, the accepted reply kept as
    // the file of `keepAs` (none when negative), then success(0, cards).
    QVSResponseBlock cardsReply(QVSPagedParams params, long keepAs, CardsBlock success, QVSFailBlock fail);
    Cards cards(const nlohmann::json& listData);
};
