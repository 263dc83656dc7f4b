#include "platform/net/MultipartBody.h"

#include <random>

namespace qvs {

std::string MultipartBody::randomBoundary() {
    static const char digits[] = "0123456789abcdef";
    std::random_device device;
    std::string boundary = "QvsBoundary";
    for (int i = 0; i < 32; ++i) boundary += digits[device() & 0xF];
    return boundary;
}

namespace {

// Names and file names sit inside quotes in a header line: a quote or a line break there
// would end the field early or start a new header, so they are escaped as browsers do.
std::string quotedParameter(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '"') out += "%22";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else out += c;
    }
    return out;
}

std::string headerValue(std::string_view text) {
    std::string out;
    for (char c : text) out += (c == '\r' || c == '\n') ? ' ' : c;
    return out;
}

}  // namespace

MultipartBody::MultipartBody() : MultipartBody(randomBoundary()) {}

MultipartBody::MultipartBody(std::string boundary) : boundary_(std::move(boundary)) {}

std::string MultipartBody::contentType() const { return "multipart/form-data; boundary=" + boundary_; }

void MultipartBody::beginPart(std::string_view name) {
    body_ += "--";
    body_ += boundary_;
    body_ += "\r\nContent-Disposition: form-data; name=\"";
    body_ += quotedParameter(name);
    body_ += '"';
}

void MultipartBody::addField(std::string_view name, std::string_view value) {
    beginPart(name);
    body_ += "\r\n\r\n";
    body_ += value;
    body_ += "\r\n";
}

void MultipartBody::addFile(std::string_view name, std::string_view fileName, std::string_view contentType,
                            std::string_view bytes) {
    beginPart(name);
    body_ += "; filename=\"";
    body_ += quotedParameter(fileName);
    body_ += "\"\r\nContent-Type: ";
    body_ += headerValue(contentType);
    body_ += "\r\n\r\n";
    body_ += bytes;
    body_ += "\r\n";
}

std::string MultipartBody::finish() const { return body_ + "--" + boundary_ + "--\r\n"; }

}  // namespace qvs
