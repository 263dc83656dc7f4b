#pragma once
// What the tests of QVSLiveBiz share: the user services' fixture (loopback server, manual
// clock, clean liked ids, a record of callbacks and toasts) with the diary's reply shapes and
// success blocks that keep the ids of the beans they got.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "tests/business/user/UserBizTestFixture.h"

namespace qvs::test {

// A record card of a list: series `aid + 100`, record `aid`.
inline nlohmann::json liveCard(long aid) {
    return {{"group", {{"gid", aid + 100}, {"title", "双眼皮"}}}, {"article", {{"aid", aid}, {"content", "第一天"}}}};
}

inline nlohmann::json liveCards(std::initializer_list<long> aids) {
    nlohmann::json cards = nlohmann::json::array();
    for (long aid : aids) cards.push_back(liveCard(aid));
    return cards;
}

// {"code": 0, "obj": {"listData", "hasNext"}}; a null hasNext is left out.
inline nlohmann::json listEnvelope(const nlohmann::json& listData, const nlohmann::json& hasNext = true) {
    nlohmann::json obj = {{"listData", listData}};
    if (!hasNext.is_null()) obj["hasNext"] = hasNext;
    return {{"code", 0}, {"obj", obj}};
}

class LiveBizTest : public UserBizTest {
protected:
    QVSLiveBiz& liveBiz() { return QVSLiveBiz::shareInstance(); }

    // Success blocks: record the call and the record ids ("aid") of the beans, in order.
    QVSLiveBiz::LiveListBlock keepLives() {
        return [this](long code, const std::vector<std::shared_ptr<QVSLiveBean>>& lives) {
            keepIds(code, lives);
        };
    }
    QVSLiveBiz::LiveSerieListBlock keepRecords() {
        return [this](long code, const std::vector<std::shared_ptr<QVSLiveSerieBean>>& records) {
            keepIds(code, records);
        };
    }
    QVSLiveBiz::CachedLiveListBlock keepCached() {
        return [this](long code, const std::vector<std::shared_ptr<QVSLiveBean>>* lives) {
            cachedNothing = lives == nullptr;
            keepIds(code, lives ? *lives : std::vector<std::shared_ptr<QVSLiveBean>>{});
        };
    }
    // The "obj" a write answered; nullopt when it had none.
    QVSLiveBiz::ObjBlock keepObj() {
        return [this](long code, const nlohmann::json* obj) {
            seen.events.push_back("success");
            seen.code = code;
            result = obj ? std::optional<nlohmann::json>(*obj) : std::nullopt;
        };
    }

    // run() with the kept results emptied first.
    void runLive(const std::function<void()>& operation, bool callbackExpected = true) {
        ids.clear();
        result.reset();
        cachedNothing = false;
        run(operation, callbackExpected);
    }

    // The params a list keeps for its life.
    static QVSPagedParams paged(nlohmann::json params) { return std::make_shared<nlohmann::json>(std::move(params)); }

    std::vector<long> ids;
    bool cachedNothing = false;
    std::optional<nlohmann::json> result;

private:
    template <class Bean>
    void keepIds(long code, const std::vector<std::shared_ptr<Bean>>& beans) {
        seen.events.push_back("success");
        seen.code = code;
        ids.clear();
        for (const auto& bean : beans) ids.push_back(bean->aid.value_or(-1));
    }
};

}  // namespace qvs::test
