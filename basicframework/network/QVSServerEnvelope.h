#pragma once
// Reading of the server's reply envelope {"code", "obj", "message"}.

#include <cstddef>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/JsonReading.h"

struct QVSServerEnvelope {
    // Not an object at all: no JSON (a page of HTML), a bare null, a list, a number.
    bool missing = true;
    // An object whose "code" is not an integer (a text, a list...): not an envelope we can trust.
    bool malformed = false;
    // "code" as an integer; a missing "code" reads 0.
    long code = 0;
    const nlohmann::json* obj = nullptr;      // nullptr when the reply has no "obj"
    const nlohmann::json* message = nullptr;  // nullptr when the reply has no "message"

    static QVSServerEnvelope read(const nlohmann::json* reply);
    // Parses a reply, or a kept one read back, keeping of every list it carries at most what a
    // screen shows of it: the table in QVSServerEnvelope.cpp names each list the app reads and
    // its bound (the photos and a floor's replies by QVSContentLimits, as the screens have them);
    // a list it does not name keeps qvs::limits::kMaxListItems, an object kMaxObjectMembers. The
    // items past a bound are skipped as the text is parsed, at any depth (each floor's replies
    // inside a page of floors): a reply of thousands never becomes thousands of values. The whole
    // document is held to a budget besides (valueBudget(), and a reply's bytes of text), which
    // the lists kept within their bounds cannot pass unless they nest where no honest reply does:
    // a reply past it is not parsed further, and reads as over its budget. `path` is the API path
    // the reply answers: a catalogue's lists, and its budget, are its own; any other path (or
    // none) reads as an ordinary reply. Discarded (is_discarded()) when the text does not parse or
    // is over its budget; `outcome` says which.
    static nlohmann::json parseBoundingLists(std::string_view text, std::string_view path = {},
                                             qvs::JsonOutcome* outcome = nullptr);
    // The values a reply to `path` may keep (see parseBoundingLists).
    static std::size_t valueBudget(std::string_view path = {});

    // Members of one object: the API's have a few dozen.
    static constexpr std::size_t kMaxObjectMembers = 1000;
    // The values an ordinary reply keeps. The largest honest ones, a page of 20 records, hold
    // under 1,000 (some 45 a record); a page at the list bound of records whose photos, photos
    // before and items are each at their own bound holds some 15,000. Twice that: a reply's
    // document is at most a few MB, and lists nested where no honest reply has them (60 in 60 in
    // 60...) pass it within their first 100 KB.
    static constexpr std::size_t kMaxReplyValues = 32768;
    // The values one element of a catalogue's list may keep: its honest ones have four (an object
    // and its id, name and flag, or a node and its id, name and sub-list); twice that.
    static constexpr std::size_t kMaxCatalogueItemValues = 8;
};
