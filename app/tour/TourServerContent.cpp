#include "app/tour/TourServerContent.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "platform/foundation/RunLoop.h"

namespace {

// Asks up to twice; `ask` calls its argument with true once its reply (or failure) is in and
// the result is kept. A reply that comes after the wait finds its state still alive.
template <typename Result>
Result askTwice(const std::function<void(std::shared_ptr<Result>, std::shared_ptr<bool>)>& ask,
                const std::function<bool(const Result&)>& good) {
    Result result{};
    for (int attempt = 0; attempt < 2 && !good(result); ++attempt) {
        auto kept = std::make_shared<Result>();
        auto answered = std::make_shared<bool>(false);
        ask(kept, answered);
        qvs::RunLoop::main().runUntil([&] { return *answered; }, 5, qvs::RunLoop::ManualTime::Holds);
        result = *kept;
    }
    return result;
}

}  // namespace

namespace tourServerContent {

std::shared_ptr<QVSLiveDetailBean> record(long aid) {
    using Record = std::shared_ptr<QVSLiveDetailBean>;
    return askTwice<Record>(
        [aid](std::shared_ptr<Record> kept, std::shared_ptr<bool> answered) {
            QVSLiveBiz::shareInstance().getLiveDetail(
                nlohmann::json{{"aid", aid}, {"page", 1}}, 0,
                [kept, answered](long, const Record& detail) {
                    *kept = detail;
                    *answered = true;
                },
                [answered](long, const QVSNetworkError*) { *answered = true; });
        },
        [](const Record& detail) { return detail != nullptr; });
}

std::shared_ptr<QVSDiscussBean> mostDiscussedPost() {
    using Post = std::shared_ptr<QVSDiscussBean>;
    return askTwice<Post>(
        [](std::shared_ptr<Post> kept, std::shared_ptr<bool> answered) {
            auto params = std::make_shared<nlohmann::json>(nlohmann::json{{"type", 0}, {"page", 1}});
            QVSDiscussBiz::shareInstance().requestDiscuss(
                params, 0,
                [kept, answered](long, const QVSDiscussBiz::DiscussList& posts) {
                    for (const auto& post : posts)
                        if (post && (!*kept || post->comment_num.value_or(0) > (*kept)->comment_num.value_or(0)))
                            *kept = post;
                    *answered = true;
                },
                [answered](long, const QVSNetworkError*) { *answered = true; });
        },
        [](const Post& post) { return post != nullptr; });
}

std::vector<std::string> postTexts(std::size_t most) {
    using Texts = std::vector<std::string>;
    return askTwice<Texts>(
        [most](std::shared_ptr<Texts> kept, std::shared_ptr<bool> answered) {
            auto params = std::make_shared<nlohmann::json>(nlohmann::json{{"type", 0}, {"page", 1}});
            QVSDiscussBiz::shareInstance().requestDiscuss(
                params, 0,
                [kept, answered, most](long, const QVSDiscussBiz::DiscussList& posts) {
                    for (const auto& post : posts) {
                        if (!post) continue;
                        for (const auto& text : {post->title, post->content})
                            if (text && !text->empty() && kept->size() < most) kept->push_back(*text);
                    }
                    *answered = true;
                },
                [answered](long, const QVSNetworkError*) { *answered = true; });
        },
        [](const Texts& texts) { return !texts.empty(); });
}

}  // namespace tourServerContent
