/*
 * Requests feed pages and the banner, turns their "listData" into cards and keeps accepted replies
 * as files for the next start. Both requests go through cardsReply, which adds saving to the base
 * class's list checks. The cache path reads such a file back and unpacks the same envelope itself,
 * answering with code 1 where the server path answers with 0.
 */
#include "business/home/QVSHomePageBiz.h"

#include <nlohmann/json.hpp>

#include "basicframework/DictionaryExtension.h"
#include "basicframework/QVSDBFramework/QVSJsonListCache.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "business/home/QVSHomePageRequest.h"
#include "business/home/QVSMainPageBean.h"
#include "platform/foundation/LooseRead.h"

using nlohmann::json;

namespace {

const QVSJsonListCache& homeFiles()
{
    // Built on first use; the file types double as the keys under which the names are found.
    static const QVSJsonListCache files("homepage", {{QVSHomePageBiz::kFeedFile, "homepage.json"},
                                                     {QVSHomePageBiz::kAdvFile, "homeadv.json"}});
    return files;
}

// A missing key reads as 0, which is also the value of kFeedFile and of a successful "code".
long integerOf(const json& dictionary, const char* key)
{
    const json* value = DictionaryExtension::objectForKey(dictionary, key);
    return value ? qvs::looseInteger(*value) : 0;
}

}  // namespace

QVSHomePageBiz& QVSHomePageBiz::shareInstance()
{
    // Never deleted, so the callbacks that capture this stay valid whenever they run.
    static QVSHomePageBiz* instance = new QVSHomePageBiz;  // lives until the process ends
    return *instance;
}

void QVSHomePageBiz::requestHomePage(QVSPagedParams params, CardsBlock success, QVSFailBlock fail)
{
    const json sent = params ? *params : json();
    // Decided when the request is made, so a later change of "page" by the screen has no effect on
    // it. Page 1 gives 0, the feed file; page 3 gives -1 and nothing is saved.
    long keepAs = integerOf(sent, "page") == 1 ? kFeedFile : -1;
    // fail is copied into both blocks. Moving it into one could empty it for the other, as the
    // order in which arguments are evaluated is not fixed.
    QVSHomePageRequest().requestHomePage(sent, cardsReply(params, keepAs, std::move(success), fail),
                                         reportingFailure(fail));
}

void QVSHomePageBiz::requestAdv(const json&, CardsBlock success, QVSFailBlock fail)
{
    QVSHomePageRequest().requestAdv(cardsReply(nullptr, kAdvFile, std::move(success), fail), reportingFailure(fail));
}

// Two lambdas share the pointer cell current: the outer one stores the reply there, and the inner
// one, run by the list checks, reads it to save the whole document.
QVSResponseBlock QVSHomePageBiz::cardsReply(QVSPagedParams params, long keepAs, CardsBlock success, QVSFailBlock fail)
{
    // The list form hands on only "listData"; the whole reply is what the file keeps.
    auto current = std::make_shared<const json*>(nullptr);
    // The type is 0 for every page, so a further feed page without JSON is a failure here and not
    // a quiet end of the paging.
    auto checked = guardedListReply(
        0, std::move(params),
        [this, current, keepAs, success = std::move(success)](const json& listData) {
            // Reached only after the checks, so a refused reply does not replace the kept copy.
            if (keepAs >= 0 && *current)
                homeFiles().saveLater(QVSNetworkEngine::sharedReply(**current), static_cast<int>(keepAs));
            if (success)
                success(0, cards(listData));
        },
        std::move(fail));
    return [current, checked = std::move(checked)](const json* reply, const qvs::HttpResponse* response) {
        *current = reply;
        // Runs the checks and the continuation before returning. The cell is cleared afterwards
        // because the reply is only borrowed for this call.
        checked(reply, response);
        *current = nullptr;
    };
}

void QVSHomePageBiz::requestHomePageCache(const json& params, const CacheBlock& success)
{
    const long type = integerOf(params, "type");
    // A type without a file reads as no file: the reading thread answers it as it does the others.
    const int file = type == kFeedFile || type == kAdvFile ? static_cast<int>(type) : -1;
    // success came by reference and the read finishes later, so the lambda holds its own copy.
    homeFiles().readLater(file, [this, success](const json& document) {
        const json* kept = document.is_object() ? &document : nullptr;
        if (!kept) {
            if (success)
                success(1, std::nullopt);
            return;
        }
        // A copy without "code" reads as 0 and is used.
        if (integerOf(*kept, "code") != 0)
            return;
        const json* obj = DictionaryExtension::objectForKey(*kept, "obj");
        const json* listData = obj ? DictionaryExtension::objectForKey(*obj, "listData") : nullptr;
        // A copy without a usable list gives an empty vector, which the caller can tell from the
        // nullopt of no copy.
        if (success)
            success(1, cards(listData && listData->is_array() ? *listData : json::array()));
    });
}

json QVSHomePageBiz::getHomePageDataInFile(long type)
{
    // nullptr becomes JSON null, the same answer as for a copy that is not an object.
    if (type != kFeedFile && type != kAdvFile)
        return nullptr;
    json kept = homeFiles().read(static_cast<int>(type));
    return kept.is_object() ? kept : json();
}

bool QVSHomePageBiz::saveHomeInFile(const std::string& text, long type)
{
    if (type != kFeedFile && type != kAdvFile)
        return false;
    return homeFiles().save(text, static_cast<int>(type));
}

std::shared_ptr<QVSMainPageBean> QVSHomePageBiz::convertMainPageBean(const json& card)
{
    return std::make_shared<QVSMainPageBean>(&card);
}

QVSHomePageBiz::Cards QVSHomePageBiz::cards(const json& listData)
{
    Cards cards;
    // Cards keep the order of the list, one per element, with no filtering.
    for (const auto& card : listData)
        cards.push_back(convertMainPageBean(card));
    return cards;
}
