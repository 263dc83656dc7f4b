#pragma once
// Asks the server, while a user is signed in, how many unread messages there are, and posts a
// non-zero count as QVSGETMESSAGECOUNTNOTIFICATION (the mine tab's badge). No timer: after each
// answer the next question is a delayed call on the main loop, 30, 60 or 120 seconds by a
// position that backs off while nothing is unread and returns to 30 as soon as something is.
// A refused reply ends the poll until the next start. Main thread only.

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Object: the count (a number, never 0).
inline constexpr char QVSGETMESSAGECOUNTNOTIFICATION[] = "QVSGETMESSAGECOUNTNOTIFICATION";

class QVSGetMessageCountHandler {
public:
    static QVSGetMessageCountHandler& shareInstance();

    // Start or restart: cancelHandler(), then ask at once.
    void getUserMessageCount();
    // Asks once; the answer schedules the next question. The delayed call's action.
    void getMessageCount();
    // Stop: position back to 0, the pending question cancelled; answers to questions already
    // sent are dropped.
    void cancelHandler();

    // The delays in seconds: 30, 60, 120.
    const std::vector<long> timeArray;
    // The position in timeArray whose delay the next wait uses.
    long index = 0;

    // Tests: stops the poll.
    void resetForTesting() { cancelHandler(); }

private:
    QVSGetMessageCountHandler();
    void answered(std::uint64_t generation, bool hasCount, const nlohmann::json* count);

    // Bumped by cancelHandler(): an answer counts only for the start that asked.
    std::uint64_t generation_ = 0;
};
