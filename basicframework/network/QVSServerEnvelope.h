#pragma once
// Reading of the server's reply envelope {"code", "obj", "message"}.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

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
    // Parses a reply, or a kept one read back, keeping at most qvs::limits::kMaxListItems items of
    // its list page ("obj"'s "listData"), where every list screen reads its items. The items past
    // the bound are skipped as the text is parsed: a reply of thousands never becomes thousands
    // of values. Discarded (is_discarded()) when the text does not parse.
    static nlohmann::json parseBoundingList(std::string_view text);
};
