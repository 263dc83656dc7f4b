#include "business/user/QVSMyLikeHandler.h"

#include "business/user/QVSUserBiz.h"
#include "platform/foundation/RunLoop.h"

QVSMyLikeHandler& QVSMyLikeHandler::defaultHandler()
{
    static QVSMyLikeHandler* handler = new QVSMyLikeHandler;
    return *handler;
}

std::string QVSMyLikeHandler::likeKey(long id) { return std::to_string(id); }

bool QVSMyLikeHandler::isLike(std::optional<long> id) const
{
    if (!id)
        return false;
    std::lock_guard lock(lock_);
    auto it = likeDic_.find(likeKey(*id));
    return it != likeDic_.end() && it->second != 0;
}

void QVSMyLikeHandler::like(std::optional<long> id, long status)
{
    if (!id)
        return;
    std::lock_guard lock(lock_);
    likeDic_[likeKey(*id)] = status;
}

void QVSMyLikeHandler::updateMyLike(std::function<void()> applied)
{
    cancelMyLike();
    requestLikes(std::move(applied));
    if (!timer_)
        timer_ = qvs::RunLoop::main().scheduleRepeating(kRefreshInterval, [this] { requestLikes(); }, this,
                                                        "requestLikes");
}

void QVSMyLikeHandler::requestLikes(std::function<void()> applied)
{
    std::uint64_t generation;
    {
        std::lock_guard lock(lock_);
        generation = generation_;
    }
    QVSUserBiz::shareInstance().requestMyLikes(
        [this, generation, applied = std::move(applied)](long, const std::map<std::string, long>& likes) {
            if (replaceLikes(generation, likes) && applied)
                applied();
        },
        // A failed refresh keeps what the cache holds; the timer tries again.
        [](long, const QVSNetworkError*) {});
}

void QVSMyLikeHandler::cancelMyLike()
{
    if (timer_) {
        qvs::RunLoop::main().cancel(*timer_);
        timer_.reset();
    }
    std::lock_guard lock(lock_);
    likeDic_.clear();
    ++generation_;
}

bool QVSMyLikeHandler::replaceLikes(std::uint64_t generation, std::map<std::string, long> likes)
{
    std::lock_guard lock(lock_);
    // An answer to a refresh sent before the last logout belongs to a user who is gone.
    if (generation != generation_)
        return false;
    likeDic_ = std::move(likes);
    return true;
}

std::map<std::string, long> QVSMyLikeHandler::likeDic() const
{
    std::lock_guard lock(lock_);
    return likeDic_;
}
