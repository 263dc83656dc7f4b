#pragma once
// The reply shapes the app reads, built from the rows: authors, pictures, series ("group"),
// records and posts ("article"), floors and sub-comments, messages and replies. Picture
// addresses are kept as names and made absolute here, so the data outlives a change of port.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace qvs::sample {

class SampleDatabase;

class SampleShapes {
public:
    SampleShapes(SampleDatabase& db, std::string baseURL) : db_(db), baseURL_(std::move(baseURL)) {}

    // A stored picture reference (a name of ours, or an outside address) as an address.
    std::string pictureUrl(const std::string& stored) const;
    // The stored form of an address the client sends back: a name of ours, an outside http
    // address kept as it is; nothing for anything else.
    static std::optional<std::string> pictureRef(const std::string& url);
    // The stored picture list (JSON text of [{"name","w","h"}]) as picture objects.
    nlohmann::json pictures(const std::string& stored) const;
    // Picture objects from the client, checked, in their stored form (JSON text); refuses bad ones.
    static std::string storedPictures(const nlohmann::json* photoes, std::size_t maxCount);

    nlohmann::json user(long long userid, bool own = false) const;
    nlohmann::json group(long long gid) const;
    // A diary record in the article shape, with its "beautify" part.
    nlohmann::json record(long long aid) const;
    nlohmann::json post(long long aid) const;
    nlohmann::json card(long long aid) const;  // {"group", "article"}
    nlohmann::json recordPage(long long aid, std::optional<long long> viewer) const;
    nlohmann::json seriesHead(long long gid) const;
    nlohmann::json floor(long long cid, bool withSubComments) const;
    nlohmann::json subComment(long long cid) const;
    nlohmann::json message(long long msgId) const;
    nlohmann::json myReply(long long cid) const;
    nlohmann::json person(long long userid) const;

    // Whether the viewer may see the record (private records only their author).
    bool recordVisible(long long aid, std::optional<long long> viewer) const;

private:
    SampleDatabase& db_;
    std::string baseURL_;
};

}  // namespace qvs::sample
