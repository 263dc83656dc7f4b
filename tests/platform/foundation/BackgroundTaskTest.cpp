// Work a person started, counted from its beginning until any copy ends it or the last copy
// goes, and the task current while requests are queued for it.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "platform/foundation/BackgroundTask.h"

namespace qvs {
namespace {

TEST(BackgroundTaskTest, ATaskCountsUntilAnyCopyEndsItOrTheLastCopyGoes) {
    const std::size_t before = BackgroundTask::running();
    const struct {
        const char* name;
        std::function<void(std::optional<BackgroundTask>& task, std::optional<BackgroundTask>& copy)> finish;
    } ways[] = {
        {"ended by itself", [](auto& task, auto&) { task->end(); }},
        {"ended by a copy", [](auto&, auto& copy) { copy->end(); }},
        {"ended twice", [](auto& task, auto& copy) { task->end(), copy->end(), task->end(); }},
        {"every copy gone", [](auto& task, auto& copy) { task.reset(), copy.reset(); }},
        {"the last copy gone on another thread",
         [](auto& task, auto& copy) {
             task.reset();
             std::thread([last = std::move(*copy)] {}).join();
             copy.reset();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        std::optional<BackgroundTask> task = BackgroundTask::begin();
        std::optional<BackgroundTask> copy = *task;
        EXPECT_EQ(BackgroundTask::running(), before + 1) << "copies share one task";
        EXPECT_TRUE(copy->isRunning());
        way.finish(task, copy);
        EXPECT_EQ(BackgroundTask::running(), before);
        for (const auto* left : {&task, &copy})
            if (*left) EXPECT_FALSE((*left)->isRunning());
    }
    // A copy that outlives an ended task counts nothing when it goes.
    {
        auto task = BackgroundTask::begin();
        auto copy = task;
        task.end();
    }
    EXPECT_EQ(BackgroundTask::running(), before);
    // No task: nothing counts, nothing ends.
    BackgroundTask none;
    none.end();
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.isRunning());
    EXPECT_EQ(BackgroundTask::running(), before);
}

TEST(BackgroundTaskTest, AScopeMakesItsTaskCurrentAndScopesNest) {
    EXPECT_FALSE(BackgroundTask::current());
    auto outer = BackgroundTask::begin();
    auto inner = BackgroundTask::begin();
    {
        BackgroundTask::Scope first(outer);
        {
            BackgroundTask::Scope second(inner);
            BackgroundTask::current().end();  // the innermost is current
            EXPECT_FALSE(inner.isRunning());
            EXPECT_TRUE(outer.isRunning());
            BackgroundTask::Scope none{BackgroundTask()};
            EXPECT_FALSE(BackgroundTask::current());
        }
        BackgroundTask::current().end();  // the outer one again
        EXPECT_FALSE(outer.isRunning());
    }
    EXPECT_FALSE(BackgroundTask::current());
}

}  // namespace
}  // namespace qvs
