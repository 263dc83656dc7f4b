#pragma once
// Reading of the server's reply envelope {"code", "obj", "message"}.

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
    // Cuts the reply's list page ("obj"'s "listData") to qvs::limits::kMaxListItems items, as a
    // reply is parsed and as a kept one is read back: every list screen reads its items there.
    static void boundListItems(nlohmann::json& reply);
};
