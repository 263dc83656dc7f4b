/*
 * Carries a list's sign through one refresh. QVSStoredSign() supplies the value to send,
 * QVSReferenceTableReply() screens the reply and hands its list to the table writer on a work
 * queue, and QVSKeptSign() decides whether the new sign may be stored.
 */
#include "business/reference/QVSReferenceSync.h"

#include <string>

#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkEngine.h"
#include "business/frame/QVSBasicBiz.h"
#include "platform/foundation/LooseRead.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

using nlohmann::json;

json QVSStoredSign(std::string_view defaultsKey)
{
    auto stored = qvs::UserDefaults::standard().objectForKey(defaultsKey);
    return stored && !stored->is_null() ? *stored : json("");
}

std::optional<json> QVSKeptSign(const json* sign)
{
    if (!sign || !(sign->is_string() || sign->is_number()))
        return std::nullopt;
    // The limit counts bytes, not characters: a text of 256 bytes is kept, one of 257 is not.
    if (sign->is_string() && sign->get_ref<const std::string&>().size() > QVSMaxSignBytes)
        return std::nullopt;
    return *sign;
}

QVSResponseBlock QVSReferenceTableReply(std::function<bool(const json& list)> replaceTable, const char* signKey)
{
    // signKey stays a bare pointer until the reply arrives, so it must outlive the request; the
    // queued work then takes its own string.
    return QVSBasicBiz::uncheckedReply([replaceTable = std::move(replaceTable), signKey](const json* reply) {
        if (!reply || !reply->is_object())
            return;
        auto code = reply->find("code");
        if (code != reply->end() && qvs::looseInteger(*code) != 0)
            return;
        // The table work leaves the main thread, with the reply as parsed (not a copy of its
        // thousands of rows made here).
        qvs::WorkQueue::global().async(
            [replaceTable, key = std::string(signKey), reply = QVSNetworkEngine::sharedReply(*reply)] {
                auto list = reply->find("obj");
                if (list == reply->end() || !list->is_array() || list->empty())
                    return;
                // The sign follows the table: stored after a failed write, it would vouch for rows
                // that were not replaced.
                if (!replaceTable(*list))
                    return;
                auto sign = reply->find("sign");
                if (auto kept = QVSKeptSign(sign == reply->end() ? nullptr : &*sign))
                    qvs::UserDefaults::standard().setObject(key, *kept);
            });
    });
}
