/*
 * Reads one HTTP request into checked values and throws a SampleRefusal for malformed input, so a
 * handler that gets a value back need not test its type. Path captures go through parseId; body
 * members go through member(), which makes a missing key look like a JSON null. The optional
 * readers turn that null into nothing, the required ones refuse it. The body is parsed at the
 * first body() call and kept, and the readers that return references or pointers point into the
 * JSON they were given.
 */
#include "tools/sample-server/SampleCall.h"

#include <ctime>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tools/sample-server/SampleContext.h"
#include "tools/sample-server/SampleRefusal.h"
#include "tools/sample-server/SampleShapes.h"

using nlohmann::json;

namespace qvs::sample {

namespace {

// Building the json value does not check the bytes; dump() does, and its default strict handler
// throws on malformed UTF-8.
bool validUtf8(const std::string& text) {
    try {
        (void)json(text).dump();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

const json& member(const json& object, const char* key) {
    static const json none;
    if (!object.is_object()) throw SampleRefusal::badRequest();
    auto found = object.find(key);
    return found == object.end() ? none : *found;
}

}  // namespace

long long sampleNow() { return static_cast<long long>(std::time(nullptr)); }

SampleShapes SampleCall::shapes() const { return SampleShapes(context.db, context.baseURL); }

std::optional<long long> parseId(const std::string& text) {
    // Fifteen digits reach at most 999999999999999, so the sum below cannot overflow. Signs and
    // blanks are refused, while "007" gives 7.
    if (text.empty() || text.size() > 15) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

SampleCall::SampleCall(const httplib::Request& request, SampleContext& context, std::optional<long long> viewer,
                       std::string sessionToken)
    : request(request), context(context), viewer_(viewer), sessionToken_(std::move(sessionToken)) {}

long long SampleCall::pathId(std::size_t n) const {
    // Entry 0 is the whole matched path, so captured values count from 1.
    if (n >= request.matches.size()) throw SampleRefusal::badRequest();
    auto id = parseId(request.matches[n].str());
    if (!id) throw SampleRefusal::badRequest("参数格式不正确");
    return *id;
}

int SampleCall::pathPage(std::size_t n) const {
    long long page = pathId(n);
    if (page < 1 || page > 100000) throw SampleRefusal::badRequest("页码不正确");
    return static_cast<int>(page);
}

const json& SampleCall::body() const {
    // With exceptions off, unparsable text gives a discarded value, which fails is_object(). It is
    // kept too, so a later call refuses again without parsing.
    if (!body_) body_ = std::make_shared<json>(json::parse(request.body, nullptr, false));
    if (!body_->is_object()) throw SampleRefusal::badRequest("请求格式不正确");
    return *body_;
}

long long SampleCall::user() const {
    if (!viewer_) throw SampleRefusal::notSignedIn();
    return *viewer_;
}

long long SampleCall::integer(const json& object, const char* key) {
    auto value = optionalInteger(object, key);
    if (!value) throw SampleRefusal::badRequest();
    return *value;
}

std::optional<long long> SampleCall::optionalInteger(const json& object, const char* key) {
    const json& value = member(object, key);
    if (value.is_null()) return std::nullopt;
    if (value.is_number_integer()) return value.get<long long>();
    // A whole number sent as a decimal (1.0) is still that number.
    if (value.is_number_float()) {
        double d = value.get<double>();
        if (d == static_cast<double>(static_cast<long long>(d)) && d > -1e15 && d < 1e15)
            return static_cast<long long>(d);
    }
    // Strings, booleans and containers end here, and so do fractions: 2.5 truncates to 2, which no
    // longer equals it.
    throw SampleRefusal::badRequest();
}

double SampleCall::number(const json& object, const char* key) {
    const json& value = member(object, key);
    if (!value.is_number()) throw SampleRefusal::badRequest();
    double d = value.get<double>();
    // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
    if (!(d >= 0 && d < 1e10)) throw SampleRefusal::badRequest();
    return d;
}

std::string SampleCall::text(const json& object, const char* key, std::size_t maxBytes) {
    auto value = optionalText(object, key, maxBytes);
    if (!value) throw SampleRefusal::badRequest();
    return *value;
}

std::optional<std::string> SampleCall::optionalText(const json& object, const char* key, std::size_t maxBytes) {
    const json& value = member(object, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) throw SampleRefusal::badRequest();
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() > maxBytes) throw SampleRefusal::badRequest("内容太长了");
    if (text.find('\0') != std::string::npos || !validUtf8(text)) throw SampleRefusal::badRequest();
    return text;
}

const json& SampleCall::object(const json& object, const char* key) {
    const json& value = member(object, key);
    if (!value.is_object()) throw SampleRefusal::badRequest();
    return value;
}

// A null pointer means missing or null; an empty array still gives a pointer. The elements are not
// checked here.
const json* SampleCall::optionalArray(const json& object, const char* key) {
    const json& value = member(object, key);
    if (value.is_null()) return nullptr;
    if (!value.is_array()) throw SampleRefusal::badRequest();
    return &value;
}

}  // namespace qvs::sample
