/*
 * Builds the callbacks that services hand to the network engine. A reply is read into a
 * QVSServerEnvelope, tested, and then either its payload goes to the continuation or the caller's
 * failure is called, in the non-quiet forms followed by a notification for the toast. The guarded,
 * unguarded and list forms share one set of checks in accepted(), whereas the acknowledged and
 * quiet forms make their own. Blocks that can post keep a raw pointer to the service, so the
 * service must outlive its requests.
 */
#include "business/frame/QVSBasicBiz.h"

#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkError.h"
#include "basicframework/network/QVSServerEnvelope.h"
#include "platform/foundation/JsonField.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpError.h"

using nlohmann::json;

namespace {

bool hasShape(const json& obj, QVSBasicBiz::ObjShape shape) {
    switch (shape) {
        case QVSBasicBiz::ObjShape::Object: return obj.is_object();
        case QVSBasicBiz::ObjShape::Array: return obj.is_array();
        case QVSBasicBiz::ObjShape::Any: return true;
    }
    return true;
}

// The envelope checks of the guarded forms. Calls the failure and posts the toast when the
// reply is refused; answers whether it was accepted.
bool accepted(QVSBasicBiz& biz, const QVSServerEnvelope& envelope, bool requireJson, QVSBasicBiz::ObjShape shape,
              const QVSFailBlock& fail) {
    // The caller's failure runs before the notification is posted. Its error is nullptr because an
    // answer did arrive and no network error exists.
    auto refuse = [&](long code, const json* message) {
        if (fail) fail(code, nullptr);
        biz.postServerErrorMessage(message, code);
        return false;
    };
    // The order of the tests decides what the caller gets: {"code": 3, "obj": null} is refused
    // with code 3, because the code is tested before the null object.
    if (envelope.missing) return requireJson ? refuse(0, nullptr) : true;
    if (envelope.malformed) return refuse(0, nullptr);
    if (envelope.code != 0) return refuse(envelope.code, envelope.message);
    // An absent "obj" is a null pointer and passes, while an explicit JSON null is refused.
    if (envelope.obj && envelope.obj->is_null()) return refuse(0, envelope.message);
    if (envelope.obj && !hasShape(*envelope.obj, shape)) return refuse(0, nullptr);
    return true;
}

}  // namespace

void QVSBasicBiz::postServerErrorMessage(const json* message, long /*errorCode*/) {
    // Built once and kept for the process, so that text can refer to either source without a copy.
    static const json fallback = QVSDefaultErrorMessage;
    const json& text = (!message || message->is_null()) ? fallback : *message;
    qvs::NotificationCenter::defaultCenter().post(QVSServerErrorNotification, text);
}

QVSResponseBlock QVSBasicBiz::guarded(bool requireJson, std::function<void(const json* obj)> accept,
                                      QVSFailBlock fail, ObjShape shape) {
    return [this, requireJson, accept = std::move(accept), fail = std::move(fail), shape](
               const json* reply, const qvs::HttpResponse*) {
        // Reading happens anew for each reply, and the envelope's pointers are used only within
        // this call.
        auto envelope = QVSServerEnvelope::read(reply);
        // A reply that is JSON but not an envelope is refused even where a missing reply passes.
        if (envelope.missing && reply) envelope.malformed = true, envelope.missing = false;
        if (accepted(*this, envelope, requireJson, shape, fail) && accept) accept(envelope.obj);
    };
}

QVSResponseBlock QVSBasicBiz::guardedReply(std::function<void(const json* obj)> accept, QVSFailBlock fail,
                                           ObjShape shape) {
    return guarded(true, std::move(accept), std::move(fail), shape);
}

QVSResponseBlock QVSBasicBiz::unguardedReply(std::function<void(const json* obj)> accept, QVSFailBlock fail,
                                             ObjShape shape) {
    return guarded(false, std::move(accept), std::move(fail), shape);
}

QVSResponseBlock QVSBasicBiz::guardedListReply(long type, QVSPagedParams params,
                                               std::function<void(const json& listData)> accept, QVSFailBlock fail) {
    // params is a shared pointer, so writing through the captured copy reaches the caller's
    // dictionary. fail is copied, not moved, because it is also handed to guarded() below.
    auto onPayload = [this, params, accept = std::move(accept), fail](const json* obj) {
        static const json empty = json::array();
        // Stands in when the payload or its "listData" is missing or null, so accept gets an empty
        // array instead of a null pointer.
        const json* list = &empty;
        const json* hasNext = nullptr;
        if (obj) {
            if (auto found = obj->find("listData"); found != obj->end() && !found->is_null()) list = &*found;
            if (auto found = obj->find("hasNext"); found != obj->end()) hasNext = &*found;
        }
        if (!list->is_array()) {  // "listData" of another kind: not a list we can show
            if (fail) fail(0, nullptr);
            postServerErrorMessage(nullptr, 0);
            return;
        }
        // Done before accept, so that the continuation already finds the new "hasNext" in the
        // dictionary.
        if (params) {
            // Erasing by key throws on JSON that is not an object, so any other kind is replaced
            // by an empty object first.
            if (!params->is_object()) *params = json::object();
            // A value left from the page before must not survive. If page 2 stored true and page 3
            // comes without JSON, obj is nullptr, the key is erased and hasNextPage answers false,
            // which ends the paging.
            if (hasNext) (*params)["hasNext"] = *hasNext;
            else params->erase("hasNext");
        }
        if (accept) accept(*list);
    };
    // Only type 0 demands JSON. The Object shape means that onPayload sees an object or nullptr,
    // never an array or a plain value.
    return guarded(type == 0, std::move(onPayload), std::move(fail), ObjShape::Object);
}

bool QVSBasicBiz::hasNextPage(const json& params) {
    return qvs::JsonField::flag(&params, "hasNext").value_or(false);
}

QVSResponseBlock QVSBasicBiz::acknowledgedReply(std::function<void()> accept, QVSFailBlock fail) {
    return [this, accept = std::move(accept), fail = std::move(fail)](const json* reply, const qvs::HttpResponse*) {
        auto envelope = QVSServerEnvelope::read(reply);
        if (envelope.missing || envelope.malformed) {
            if (fail) fail(0, nullptr);
            postServerErrorMessage(nullptr, 0);
        } else if (envelope.code != 0) {
            // The server's own code is not passed on here; a refusal with code 5 reaches the
            // caller as 0, with the server's message in the toast.
            if (fail) fail(0, nullptr);
            postServerErrorMessage(envelope.message, envelope.code);
        } else if (accept) {
            accept();
        }
    };
}

QVSResponseBlock QVSBasicBiz::quietReply(std::function<void(const json* obj)> accept) {
    return [accept = std::move(accept)](const json* reply, const qvs::HttpResponse*) {
        auto envelope = QVSServerEnvelope::read(reply);
        // A reply without JSON reads as code 0 with no "obj"; JSON that is no envelope is dropped.
        if (reply && (envelope.missing || envelope.malformed)) return;
        // Returns without a call, so a screen using this form must not wait for an answer to leave
        // a loading state.
        if (envelope.code != 0 || (envelope.obj && envelope.obj->is_null())) return;
        if (accept) accept(envelope.obj);
    };
}

QVSResponseBlock QVSBasicBiz::uncheckedReply(std::function<void(const json* reply)> accept) {
    return [accept = std::move(accept)](const json* reply, const qvs::HttpResponse*) {
        if (accept) accept(reply);
    };
}

QVSResponseBlock QVSBasicBiz::ignoredReply() {
    return [](const json*, const qvs::HttpResponse*) {};
}

QVSErrorBlock QVSBasicBiz::ignoredFailure() {
    return [](const QVSNetworkError&, const qvs::HttpResponse*) {};
}

QVSErrorBlock QVSBasicBiz::reportingFailure(QVSFailBlock fail) {
    return [this, fail = std::move(fail)](const QVSNetworkError& error, const qvs::HttpResponse*) {
        // The error object belongs to the engine's call, so fail should use the pointer during the
        // callback and not keep it.
        if (fail) fail(error.code(), &error);
        const json& info = error.userInfo();
        auto text = info.find("error");
        // Without an "error" entry the null pointer selects the default text.
        postServerErrorMessage(text == info.end() ? nullptr : &*text, 0);
    };
}

QVSErrorBlock QVSBasicBiz::quietFailure(QVSFailBlock fail) {
    return [fail = std::move(fail)](const QVSNetworkError& error, const qvs::HttpResponse*) {
        if (fail) fail(error.code(), &error);
    };
}

bool QVSBasicBiz::writeMayHaveLanded(long code, const QVSNetworkError* error) {
    // A transport error leaves open whether the server got the write. Errors of another domain,
    // such as an error status, count as not stored.
    if (error) return error->domain() == qvs::kHttpTransportErrorDomain;
    // The guarded forms report 0 for a missing, malformed or null-object reply, so the outcome is
    // unknown; a refusal with code 12 answers false.
    return code == -1 || code == 0;
}
