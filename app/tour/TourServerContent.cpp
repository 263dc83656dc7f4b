/*
 * Fetches live and community content through the shared business objects and gives it back as
 * ordinary return values. Each public function hands askTwice() a lambda that sends one request
 * and a test for a usable result. The request's callbacks fill a shared answer while askTwice()
 * runs the main run loop, until the answer is marked as answered or the wait ends. The callbacks
 * store the value before they set that mark, because the waiting side takes the value once it sees
 * it.
 */
#include "app/tour/TourServerContent.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "app/tour/TourAnswer.h"
#include "app/tour/TourScenes.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "platform/foundation/RunLoop.h"

namespace {

// Asks up to twice; `ask` sends the request whose callbacks fill the answer it is given.
template <typename Result>
Result askTwice(const std::function<void(TourAnswerPtr<Result>)>& ask, const std::function<bool(const Result&)>& good) {
    Result result{};
    // The test runs before each attempt, so a usable first result ends the loop. A failure, a
    // timeout and a reply that is merely empty all lead to the second attempt. The empty starting
    // value must fail the test, or nothing would be sent.
    for (int attempt = 0; attempt < 2 && !good(result); ++attempt) {
        // Each attempt has its own answer, kept alive by the callbacks, so a late reply to the
        // first request cannot change the result of the second.
        auto answer = std::make_shared<TourAnswer<Result>>();
        ask(answer);
        qvs::RunLoop::main().runUntil([&answer] { return answer->answered; }, kTourReplyWait, qvs::RunLoop::ManualTime::Holds);
        result = answer->value;
    }
    return result;
}

}  // namespace

namespace tourServerContent {

std::shared_ptr<QVSLiveDetailBean> record(long aid) {
    using Record = std::shared_ptr<QVSLiveDetailBean>;
    return askTwice<Record>(
        [aid](TourAnswerPtr<Record> answer) {
            QVSLiveBiz::shareInstance().getLiveDetail(
                nlohmann::json{{"aid", aid}, {"page", 1}}, 0,
                [answer](long, const Record& detail) {
                    answer->value = detail;
                    answer->answered = true;
                },
                [answer](long, const QVSNetworkError*) { answer->answered = true; });
        },
        [](const Record& detail) { return detail != nullptr; });
}

std::shared_ptr<QVSDiscussBean> mostDiscussedPost() {
    using Post = std::shared_ptr<QVSDiscussBean>;
    return askTwice<Post>(
        [](TourAnswerPtr<Post> answer) {
            auto params = std::make_shared<nlohmann::json>(nlohmann::json{{"type", 0}, {"page", 1}});
            QVSDiscussBiz::shareInstance().requestDiscuss(
                params, 0,
                [answer](long, const QVSDiscussBiz::DiscussList& posts) {
                    // The comparison is strict, so the first of equal posts wins: counts of 3, 7
                    // and 7 pick the second post. A missing count is taken as 0, and the first
                    // non-null post is accepted whatever its count.
                    for (const auto& post : posts)
                        if (post && (!answer->value ||
                                     post->comment_num.value_or(0) > answer->value->comment_num.value_or(0)))
                            answer->value = post;
                    answer->answered = true;
                },
                [answer](long, const QVSNetworkError*) { answer->answered = true; });
        },
        [](const Post& post) { return post != nullptr; });
}

std::vector<std::string> postTexts(std::size_t most) {
    using Texts = std::vector<std::string>;
    return askTwice<Texts>(
        [most](TourAnswerPtr<Texts> answer) {
            auto params = std::make_shared<nlohmann::json>(nlohmann::json{{"type", 0}, {"page", 1}});
            QVSDiscussBiz::shareInstance().requestDiscuss(
                params, 0,
                [answer, most](long, const QVSDiscussBiz::DiscussList& posts) {
                    for (const auto& post : posts) {
                        if (!post) continue;
                        // The limit counts texts, not posts: with `most` at 3, two complete posts
                        // give both texts of the first and the title of the second.
                        for (const auto& text : {post->title, post->content})
                            if (text && !text->empty() && answer->value.size() < most) answer->value.push_back(*text);
                    }
                    answer->answered = true;
                },
                [answer](long, const QVSNetworkError*) { answer->answered = true; });
        },
        [](const Texts& texts) { return !texts.empty(); });
}

}  // namespace tourServerContent
