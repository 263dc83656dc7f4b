/*
 * Runs the requests of all routes through the same steps: a fault may be drawn and replace the
 * reply, the cookie's session is looked up, the handler runs, and the hostile options then distort
 * what it made. JSON routes go through serve(), which holds the database lock from the handler
 * until the body is set and wraps the value in the envelope; raw routes run without the router
 * holding it and write their own reply. Exceptions become envelopes at this level, so handlers
 * just throw. The registered handlers keep a pointer to the router, which must therefore outlive
 * the server's last request.
 */
#include "tools/sample-server/SampleRouter.h"

#include <optional>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tools/sample-server/SampleAccounts.h"
#include "tools/sample-server/SampleCall.h"
#include "tools/sample-server/SampleContext.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SampleFaults.h"
#include "tools/sample-server/SampleHostile.h"
#include "tools/sample-server/SampleHostileHeads.h"
#include "tools/sample-server/SampleHostileLists.h"
#include "tools/sample-server/SampleHostileNestedLists.h"
#include "tools/sample-server/SampleHostilePad.h"
#include "tools/sample-server/SampleHostilePictures.h"
#include "tools/sample-server/SampleHostileStalls.h"
#include "tools/sample-server/SampleHostileTexts.h"
#include "tools/sample-server/SampleMistyped.h"
#include "tools/sample-server/SamplePages.h"
#include "tools/sample-server/SampleRefusal.h"

using nlohmann::json;

namespace qvs::sample {

namespace {

// The status is 200 unless the refusal names another, so clients tell a refusal by the code in the
// envelope.
void refuse(httplib::Response& response, const SampleRefusal& refusal) {
    response.status = refusal.status;
    response.set_content(envelopeText(refusal.code, nullptr, refusal.what()), kSampleJsonType);
}

// Whether "obj" carries the first page of a list: a page's "listData", or a list itself, asked
// for as page 1.
bool isFirstPage(const std::string& path, const json& obj) {
    // The slash matters: "/list/1" is page 1, "/list/11" is not.
    if (!path.ends_with("/1")) return false;
    return obj.is_array() || (obj.is_object() && obj.contains("listData"));
}

}  // namespace

// Invalid UTF-8 is written as the replacement character; with the default handler dump() would
// throw.
std::string envelopeText(int code, const json& obj, const std::string& message) {
    json envelope = {{"code", code}, {"obj", obj}, {"message", message}};
    return envelope.dump(-1, ' ', false, json::error_handler_t::replace);
}

SampleRouter::SampleRouter(httplib::Server& server, SampleContext& context)
    : server_(server),
      context_(context),
      faults_(std::make_unique<SampleFaults>(context.options)),
      hostile_(std::make_unique<SampleHostile>()),
      stalls_(context.options.hostileStalls ? std::make_unique<SampleHostileStalls>() : nullptr) {}

// Defined here because the unique_ptr members need their complete types, which the header only
// declares.
SampleRouter::~SampleRouter() = default;

void SampleRouter::setFaults(double rate, unsigned kinds) { faults_->set(rate, kinds); }

void SampleRouter::stop() {
    if (stalls_) stalls_->stop();
}

// The token is handed out even when it has no session. The lock is taken just for this lookup and
// released on return, before serve() takes its own.
std::optional<long long> SampleRouter::viewerOf(const httplib::Request& request, std::string& token) {
    token = SampleAccounts::tokenOfCookie(request.get_header_value("Cookie"));
    if (token.empty()) return std::nullopt;
    auto lock = context_.db.lock();
    return context_.accounts.sessionUser(context_.db, token);
}

bool SampleRouter::misbehave(const httplib::Request& request, httplib::Response& response, SampleFault& fault) {
    fault = faults_->pick(request.method, request.path);
    if (fault != SampleFault::None && context_.log)
        context_.log(std::string("fault ") + sampleFaultName(fault) + ": " + request.method + " " + request.path);
    // The fault goes back to the caller either way, since finish() needs it once the route has
    // replied.
    return faults_->apply(fault, response);
}

void SampleRouter::serve(const httplib::Request& request, httplib::Response& response, bool write,
                         const JsonHandler& handler) {
    SampleFault fault;
    if (misbehave(request, response, fault)) return;
    std::string token;
    auto viewer = viewerOf(request, token);
    SampleCall call(request, context_, viewer, std::move(token));
    try {
        // Held to the end of the try block, so requests that need the same lock wait until this
        // body is set.
        auto lock = context_.db.lock();
        json obj;
        if (write) {
            SampleTransaction transaction(context_.db);
            obj = handler(call);
            transaction.commit();
        } else {
            obj = handler(call);
        }
        for (const auto& [name, value] : call.headers()) response.set_header(name, value);
        if (context_.options.hostile) {
            // Both are taken from the handler's untouched value, before the rewrites below change
            // it.
            auto repeatedItems = SampleHostileLists::itemsToRepeat(request.path, obj);
            const SampleHostileNestedLists nestedLists(obj, context_.options.hostileLists);
            rewriteTexts(request.path, obj);
            SampleMistyped::mistype(request.path, obj);
            SampleHostilePictures::varyLinks(obj, context_.options.hostilePictures);
            // Under one text shape the copies carry it too: every text of every reply is that shape.
            if (repeatedItems && !context_.options.hostileTexts.empty())
                repeatedItems = SampleHostileLists::itemsToRepeat(request.path, obj);
            // One lengthening at most is applied, the nested one first in line, and it comes last
            // so that the copies are not rewritten again.
            if (nestedLists.isOn()) nestedLists.lengthen(obj);
            else if (repeatedItems) SampleHostileLists::lengthen(obj, *repeatedItems);
        }
        // From here the reply is text: deepening and padding work on the serialised body, not on
        // obj.
        std::string body = SamplePages::addressedAt(envelopeText(0, obj, ""), context_.webURL);
        if (context_.options.hostile) hostile_->deepen(request.path, body);
        if (SampleHostilePad::pads(context_.options.hostilePad, request.path, isFirstPage(request.path, obj)))
            SampleHostilePad::pad(body);
        response.set_content(std::move(body), kSampleJsonType);
    } catch (const SampleRefusal& refusal) {
        // The order of the catches counts: refusals and JSON errors are std::exceptions too and
        // would end as status 500 below.
        refuse(response, refusal);
    } catch (const json::exception&) {
        // A handler that reads a JSON value as the wrong type with get() throws this, which counts
        // as a bad request.
        refuse(response, SampleRefusal::badRequest());
    } catch (const std::exception& error) {
        if (context_.log) context_.log(std::string("error: ") + error.what());
        response.status = 500;
        response.set_content(envelopeText(kBadRequest, nullptr, "服务器错误"), kSampleJsonType);
    }
    // The try block has ended, so the lock is free by now. A stalled reply skips the head changes
    // and the fault's finish.
    if (stalls_ && stalls_->stall(request.method, request.path, response)) {
        if (context_.log) context_.log("stalled: " + request.method + " " + request.path);
        return;
    }
    if (context_.options.hostile) SampleHostileHeads::apply(request, response, context_.baseURL);
    faults_->finish(fault, response);
}

void SampleRouter::hostileRaw(const httplib::Request& request, httplib::Response& response) {
    // The catalogues write their own JSON; pictures and pages are left to their routes.
    if (!response.get_header_value("Content-Type").starts_with("application/json") || response.body.empty()) return;
    // Without exceptions, unreadable text gives a discarded value, and the reply stays as the
    // route wrote it.
    json reply = json::parse(response.body, nullptr, false);
    if (reply.is_discarded()) return;
    const bool hasObj = reply.is_object() && reply.contains("obj");
    const SampleHostileNestedLists nestedLists(hasObj ? reply["obj"] : json(), context_.options.hostileLists);
    // Here the whole reply is rewritten, since it need not have an envelope; serve() passes just
    // the value of "obj".
    rewriteTexts(request.path, reply);
    if (hasObj) SampleMistyped::mistype(request.path, reply["obj"]);
    if (hasObj) nestedLists.lengthen(reply["obj"]);
    response.set_content(reply.dump(-1, ' ', false, json::error_handler_t::replace), kSampleJsonType);
}

// Runs after hostileRaw(), so the padding goes onto the text already rewritten; a raw reply never
// counts as a first page.
void SampleRouter::padRaw(const httplib::Request& request, httplib::Response& response) {
    // The catalogues write their own JSON; pictures and pages are left as they are.
    if (!response.get_header_value("Content-Type").starts_with("application/json") ||
        !SampleHostilePad::pads(context_.options.hostilePad, request.path, false))
        return;
    std::string body = response.body;
    SampleHostilePad::pad(body);
    response.set_content(std::move(body), kSampleJsonType);
}

void SampleRouter::rewriteTexts(const std::string& path, json& value) const {
    if (context_.options.hostileTexts.empty()) SampleHostile::rewrite(path, value);
    else SampleHostileTexts::rewrite(value, context_.options.hostileTexts);
}

void SampleRouter::get(const std::string& pattern, JsonHandler handler) {
    server_.Get(pattern, [this, handler = std::move(handler)](const httplib::Request& request,
                                                              httplib::Response& response) {
        serve(request, response, false, handler);
    });
}

void SampleRouter::post(const std::string& pattern, JsonHandler handler) {
    server_.Post(pattern, [this, handler = std::move(handler)](const httplib::Request& request,
                                                               httplib::Response& response) {
        serve(request, response, true, handler);
    });
}

// Any method but "POST" is registered as GET. No transaction is opened here, and a JSON error is
// answered with 500 like other exceptions.
void SampleRouter::raw(const std::string& method, const std::string& pattern, RawHandler handler) {
    auto run = [this, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        SampleFault fault;
        if (misbehave(request, response, fault)) return;
        std::string token;
        auto viewer = viewerOf(request, token);
        SampleCall call(request, context_, viewer, std::move(token));
        try {
            handler(call, response);
            if (context_.options.hostile) hostileRaw(request, response);
            padRaw(request, response);
        } catch (const SampleRefusal& refusal) {
            refuse(response, refusal);
        } catch (const std::exception& error) {
            if (context_.log) context_.log(std::string("error: ") + error.what());
            refuse(response, SampleRefusal(kBadRequest, "服务器错误", 500));
        }
        if (context_.options.hostile) SampleHostileHeads::apply(request, response, context_.baseURL);
        faults_->finish(fault, response);
    };
    if (method == "POST")
        server_.Post(pattern, std::move(run));
    else
        server_.Get(pattern, std::move(run));
}

}  // namespace qvs::sample
