// Server replies, parsed with their lists bounded as the engine parses them (which must read
// exactly the texts a whole parse reads): the envelope, every reply form of the business services, the bean decoders
// of every family (diary, community, user, home, reference) over "obj", over each element of
// "listData" and over each element of an "obj" list, and the screens' reads of what a list reply
// writes back into their paged-request dictionary. The reply is read as the app reads it, then
// written to the caches the app keeps replies in and read back from them; then the same again
// with values of the wrong kind swapped in throughout the reply.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "basicframework/QVSBeanConverter.h"
#include "basicframework/QVSDBFramework/QVSCacheManager.h"
#include "basicframework/QVSDBFramework/QVSJsonListCache.h"
#include "basicframework/QVSDBFramework/QVSDiscussService.h"
#include "basicframework/QVSDBFramework/QVSLiveService.h"
#include "basicframework/network/QVSServerEnvelope.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/community/QVSExtandBean.h"
#include "business/community/QVSPicBean.h"
#include "business/community/QVSReplyBean.h"
#include "business/community/QVSReplyCommentBean.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/diary/QVSSerieDay.h"
#include "business/frame/QVSBasicBiz.h"
#include "business/home/QVSHomePageBiz.h"
#include "business/home/QVSMainPageBean.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "business/reference/QVSItemBean.h"
#include "business/reference/QVSProjectItemBean.h"
#include "business/user/QVSAppUpdateBean.h"
#include "business/user/QVSMyMessageBean.h"
#include "business/user/QVSMyReplyBean.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/TypeSwap.h"
#include "platform/foundation/JsonReading.h"

using nlohmann::json;

namespace {

// Every decoder that can meet one dictionary of a reply.
void decodeAll(const json* value)
{
    QVSLiveBean live(value);
    QVSLiveSerieBean serie(value);
    QVSLiveSerieHeadBean head(value);
    QVSLiveDetailBean detail(value);
    QVSSerieDay day(value);
    QVSDiscussBean post(value);
    QVSReplyBean floor(value);
    QVSReplyCommentBean comment(value);
    QVSExtandBean extand(value);
    QVSPicBean picture(value);
    QVSMainPageBean card(value);
    QVSItemBean item(value);
    QVSProjectItemBean node(value);
    QVSAppUpdateBean update(value);
    QVSMyMessageBean message(value);
    QVSMyReplyBean reply(value);
    QVSUserInfoBean user(value);
    QVSPersonInfoBean person(value);
    // The person record turned into the signed-in user and back, as the profile editor does.
    (void)person.change2UserInfoBean(user);
    (void)person.getUserDic();
    (void)person.getHospitalDic();
    QVSPersonInfoBean again;
    again.initWithUserInfoBean(user);
    (void)user.encodeWithCoder();
    if (!value)
        return;
    (void)QVSLiveBiz::convertLiveSerieHeaderBean(value);
    (void)QVSLiveBiz::convertLiveDetailBean(value);
    (void)QVSLiveBiz::convertLiveBean(*value);
    (void)QVSLiveBiz::convertLiveSerieBean(*value);
    (void)QVSDiscussBiz::convertDiscussBean(*value);
    (void)QVSDiscussBiz::convertReplyBean(*value);
    (void)QVSDiscussBiz::convertReplyCommentBean(*value);
    (void)QVSHomePageBiz::shareInstance().convertMainPageBean(*value);
    // The look-up rows come through the bean converter.
    if (auto doctor = QVSBeanConverter::convertDictonary2Bean<QVSDoctorBean>(*value)) {
        (void)QVSBeanConverter::convertBean2Dictionary(*doctor, true);
        (void)doctor->getDoctorDic();
    }
    if (auto hospital = QVSBeanConverter::convertDictonary2Bean<QVSHospitalBean>(*value))
        (void)QVSBeanConverter::convertBean2Dictionary(*hospital, true);
}

void decodeList(const json& list)
{
    if (!list.is_array())
        return;
    for (const auto& element : list)
        decodeAll(&element);
}

void decodePayload(const json* obj)
{
    decodeAll(obj);
    if (!obj)
        return;
    decodeList(*obj);
    if (obj->is_object())
        if (auto list = obj->find("listData"); list != obj->end())
            decodeList(*list);
}

// The writes of an accepted first page (the list caches keep the reply whole, as the app does)
// and of the request-data cache, each read back as at the next launch.
void keepAndReadBack(const json& reply)
{
    std::string text = reply.dump(-1, ' ', false, json::error_handler_t::replace);
    QVSLiveService::shareInstance().saveLiveInFile(text, 0);
    QVSDiscussService::shareInstance().saveDiscussInFile(reply.dump(), 0);
    QVSHomePageBiz::shareInstance().saveHomeInFile(text, 0);
    auto params = std::make_shared<json>(json{{"page", 1}, {"type", 0}});
    QVSLiveBiz::shareInstance().getLiveCacheData(params, nullptr);
    QVSDiscussBiz::shareInstance().requestDiscussCacheData(params, nullptr);
    QVSHomePageBiz::shareInstance().requestHomePageCache(*params, nullptr);
    QVSJsonListCache::finishReads();  // read off the main thread: before the next input's files
    static QVSCacheManager* cache = new QVSCacheManager;
    cache->saveRequestDataToCacheWithObject(reply, "reply");
    (void)cache->getRequestDataForKey("reply");
    cache->clearMemory();
}

// What the list screens read back from their paged-request dictionary and a comment jump's
// place, as the reply left them.
void readAsScreens(const json& params, const json* obj)
{
    (void)QVSBasicBiz::hasNextPage(params);
    (void)QVSDiscussBiz::skipPlace(params);
    if (obj)
        (void)QVSDiscussBiz::skipPlace(*obj);
}

void readReply(const json* reply)
{
    auto envelope = QVSServerEnvelope::read(reply);
    if (envelope.missing && envelope.malformed)
        __builtin_trap();

    static QVSBasicBiz biz;
    auto fail = [](long, const QVSNetworkError*) {};
    bool decoded = false;
    auto accept = [&decoded](const json* obj) {
        // One decode per input is enough: every accepting form hands over the same "obj".
        if (!decoded)
            decodePayload(obj);
        decoded = true;
    };
    using Shape = QVSBasicBiz::ObjShape;
    for (auto shape : {Shape::Any, Shape::Object, Shape::Array}) {
        biz.guardedReply(accept, fail, shape)(reply, nullptr);
        biz.unguardedReply(accept, fail, shape)(reply, nullptr);
    }
    for (long type : {0L, 1L}) {
        auto params = std::make_shared<json>(json{{"page", 1}});
        biz.guardedListReply(type, params, [](const json& list) { decodeList(list); }, fail)(reply, nullptr);
        readAsScreens(*params, envelope.obj);
    }
    biz.acknowledgedReply([] {}, fail)(reply, nullptr);
    biz.quietReply([](const json*) {})(reply, nullptr);
    QVSBasicBiz::uncheckedReply([](const json*) {})(reply, nullptr);
    // Whatever the forms refused, the decoders still meet the raw reply, as the unchecked
    // operations hand it on.
    if (!decoded)
        decodePayload(reply);
    if (reply)
        keepAndReadBack(*reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input = qvs::fuzz::text(data, size);
    // As the engine parses a reply: its lists bounded, which reads the same texts as a whole parse
    // unless what it keeps passes its budget.
    qvs::JsonOutcome outcome = qvs::JsonOutcome::Parsed;
    json parsed = QVSServerEnvelope::parseBoundingLists(input, {}, &outcome);
    if (outcome != qvs::JsonOutcome::OverBudget && parsed.is_discarded() != qvs::parseJson(input).is_discarded())
        __builtin_trap();
    for (const char* catalogue : {"/api/item/all", "/api/doctor/all"}) {
        qvs::JsonOutcome own = qvs::JsonOutcome::Parsed;
        const bool discarded = QVSServerEnvelope::parseBoundingLists(input, catalogue, &own).is_discarded();
        if (own != qvs::JsonOutcome::OverBudget && outcome != qvs::JsonOutcome::OverBudget &&
            discarded != parsed.is_discarded())
            __builtin_trap();
    }
    if (parsed.is_discarded()) {
        readReply(nullptr);
        return 0;
    }
    readReply(&parsed);
    const json mistyped = qvs::fuzz::TypeSwap(input).swapped(parsed);
    readReply(&mistyped);
    return 0;
}
