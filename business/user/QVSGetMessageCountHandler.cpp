#include "business/user/QVSGetMessageCountHandler.h"

#include <nlohmann/json.hpp>

#include "basicframework/ObjectExtension.h"
#include "business/user/QVSUserBiz.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

using nlohmann::json;

namespace {
constexpr char kGetMessageCountAction[] = "getMessageCount";
}

QVSGetMessageCountHandler::QVSGetMessageCountHandler() : timeArray{30, 60, 120} {}

QVSGetMessageCountHandler& QVSGetMessageCountHandler::shareInstance()
{
    static QVSGetMessageCountHandler* handler = new QVSGetMessageCountHandler;
    return *handler;
}

void QVSGetMessageCountHandler::getUserMessageCount()
{
    cancelHandler();
    getMessageCount();
}

void QVSGetMessageCountHandler::getMessageCount()
{
    const std::uint64_t generation = generation_;
    // A refused reply calls neither block: the poll then rests until the next start.
    QVSUserBiz::shareInstance().requestUserMessageCount(
        json::object(), [this, generation](long, const json* count) { answered(generation, true, count); },
        [this, generation](long, const QVSNetworkError*) { answered(generation, false, nullptr); });
}

void QVSGetMessageCountHandler::cancelHandler()
{
    index = 0;
    qvs::RunLoop::main().cancelPrevious(this, kGetMessageCountAction);
    ++generation_;
}

void QVSGetMessageCountHandler::answered(std::uint64_t generation, bool hasCount, const json* count)
{
    // Stopped or restarted since this question was sent: its chain has ended.
    if (generation != generation_)
        return;
    if (hasCount && ObjectExtension::asInteger(count) != 0) {
        qvs::NotificationCenter::defaultCenter().post(QVSGETMESSAGECOUNTNOTIFICATION, *count);
        index = 0;
    } else {
        ++index;
    }
    if (index < 0 || index >= static_cast<long>(timeArray.size()))
        index = 0;
    qvs::RunLoop::main().postDelayed(static_cast<double>(timeArray[static_cast<std::size_t>(index)]),
                                     [this] { getMessageCount(); }, this, kGetMessageCountAction);
}
