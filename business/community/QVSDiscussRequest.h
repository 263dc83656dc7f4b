#pragma once
// The server paths of the community: post lists, a post's head record, comment floors, the
// author's floors, sub-comments, the jump to one comment, and the writes on posts, comments
// and replies. QVSDiscussBiz makes one per call; each method builds one engine call and hands
// the engine's two results back unchanged.
//
// Ids are read from the parameters as longs ("aid", "cid", "userid"), the page as an int; a
// missing one reads 0. GETs carry the ids in the path and send no query; form POSTs send an
// empty form; no request adds headers.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "basicframework/network/QVSBasicRequest.h"
#include "basicframework/network/QVSNetworkBlocks.h"

class QVSDiscussRequest : public QVSBasicRequest {
public:
    using Params = nlohmann::json;

    // Seconds before the retired comment deletion answers.
    static constexpr double kDeleteCommentDelay = 3;

    // "type" 0 all posts, 1 newest, 2 highlighted (any other type asks for the empty path),
    // "page".
    void requestDiscuss(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // The author's floors: "aid" (post), "userid" (author), "page".
    void requestDiscussOwner(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // All floors: "aid" (post or diary record), "page".
    void requestDiscussComments(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // "aid".
    void requestDiscussHeadPost(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // Sub-comments of a floor: "cid" (the floor's comment), "page".
    void requestDetailComments(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // The page of floors holding one comment: "aid", "cid".
    void requestMyCommentSkip(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);

    // POST JSON with the parameters as the body: a post {"title", "content", "photoes"?}, a
    // comment {"aid", "content", "photoes"?} ("aid" also gives the path).
    void requestSendPost(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestSendComment(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // A reply to a floor: "cid" (the floor's comment), "content", "userid" (the user replied
    // to, 0 for none). Body {"content", "touser": {"userid"}}, "touser" only for a user.
    void requestSendReplyComment(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);

    // Form POSTs with an empty form: a post ("aid"), a comment or sub-comment ("cid").
    void requestDiscussDelete(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestDeleteReplyComment(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // Retired: sends nothing; after kDeleteCommentDelay seconds of the main loop `success` gets
    // no reply. `fail` is never called.
    void requestDeleteComment(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);

private:
    void get(const std::string& path, QVSResponseBlock success, QVSErrorBlock fail);
    void postJson(const std::string& path, const Params& body, QVSResponseBlock success, QVSErrorBlock fail);
    void postForm(const std::string& path, QVSResponseBlock success, QVSErrorBlock fail);
};
