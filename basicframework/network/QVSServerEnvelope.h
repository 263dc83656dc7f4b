#pragma once
// Reading of the server's reply envelope {"code", "obj", "message"}.

#include <cstddef>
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
    // Parses a reply, or a kept one read back, keeping of every list it carries at most what a
    // screen shows of it: the table in QVSServerEnvelope.cpp names each list the app reads and
    // its bound; a list it does not name keeps qvs::limits::kMaxListItems, an object
    // kMaxObjectMembers. The items past a bound are skipped as the text is parsed, at any depth
    // (each floor's replies inside a page of floors): a reply of thousands never becomes
    // thousands of values. `path` is the API path the reply answers: a catalogue's lists have
    // bounds of their own; any other path (or none) reads as an ordinary reply. Discarded
    // (is_discarded()) when the text does not parse.
    static nlohmann::json parseBoundingLists(std::string_view text, std::string_view path = {});

    // The bounds of the table that the screens lean on.
    // A record, a post and a comment are written with at most nine photos, and a floor or a
    // post shows nine.
    static constexpr std::size_t kMaxPhotos = 9;
    // The photos taken before the operation: the operation steps keep four.
    static constexpr std::size_t kMaxBeforePhotos = 4;
    // A floor shows the first five replies the server sends with it; its "more" row and count
    // come from its "commentNum", and the floor page pages through all of them.
    static constexpr std::size_t kMaxFloorReplies = 5;
    // Members of one object: the API's have a few dozen.
    static constexpr std::size_t kMaxObjectMembers = 1000;
};
