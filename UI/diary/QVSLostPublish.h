#pragma once
// A publish whose answer never came back readable (the transfer broke off or timed out, or the
// reply could not be read) may have been stored all the same. Before it goes out again the list
// it would show in is read: an entry with the same text, dated by the day it was sent for or
// stamped since it was sent, is the stored one, so a resend never stores it twice. A clear
// refusal (the server's code, an error status) stored nothing and is simply sent again.

#include <cstddef>
#include <optional>
#include <string>

#include "basicframework/network/QVSNetworkBlocks.h"

class QVSLostPublish {
public:
    // How far the server's clock may be behind the phone's.
    static constexpr long kClockSkewSeconds = 600;
    // Pages of a list a lookup reads at most before it gives up.
    static constexpr int kLookupPages = 30;

    // The publish goes out now with `content`; `date` is the day it is dated by, when it has one.
    void sending(std::string content, std::optional<long long> date = std::nullopt);
    // It failed: unknown from now on when the answer was lost rather than refused.
    void failed(long code, const QVSNetworkError* error);
    // Known now (found, or looked for and not there): a resend publishes at once.
    void settle() { unknown_ = false; }
    bool unknown() const { return unknown_; }

    // A listed entry with this text and creation time is the one sent.
    bool isIt(const std::optional<std::string>& content, std::optional<long> created) const;
    // Created before the send could have arrived: in a list newest first, nothing after it is it.
    bool predates(std::optional<long> created) const;
    // Whether the lookup reads the page after `page`, which held `count` entries.
    static bool readsOn(int page, bool hasNext, std::size_t count) {
        return hasNext && count > 0 && page < kLookupPages;
    }

private:
    bool unknown_ = false;
    std::string content_;
    std::optional<long long> date_;
    long long sentAt_ = 0;
};
