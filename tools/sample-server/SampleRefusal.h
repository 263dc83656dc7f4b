#pragma once
// A request the server will not carry out: the handler throws it, nothing it wrote stays, and
// the client gets the envelope with this code and message (or a bare HTTP status).

#include <stdexcept>
#include <string>

namespace qvs::sample {

enum SampleCode : int {
    kBadRequest = 1,
    kNotSignedIn = 2,
    kForbidden = 3,
    kNotFound = 4,
    kConflict = 5,
    kWrongCode = 6,
    kWrongPassword = 7,
};

struct SampleRefusal : std::runtime_error {
    SampleRefusal(int code, const std::string& message, int status = 200)
        : std::runtime_error(message), code(code), status(status) {}
    int code;
    int status;

    static SampleRefusal badRequest(const std::string& what = "请求参数不正确") { return {kBadRequest, what}; }
    static SampleRefusal notSignedIn() { return {kNotSignedIn, "请先登录"}; }
    static SampleRefusal forbidden() { return {kForbidden, "无权进行此操作"}; }
    static SampleRefusal notFound() { return {kNotFound, "内容不存在或已删除"}; }
};

}  // namespace qvs::sample
