#pragma once
// A multipart/form-data body: text fields and file parts, each framed by the boundary.

#include <string>
#include <string_view>

namespace qvs {

class MultipartBody {
public:
    // A random boundary that does not occur in ordinary text.
    MultipartBody();
    explicit MultipartBody(std::string boundary);

    // 'QvsBoundary' and 32 random hexadecimal digits.
    static std::string randomBoundary();

    const std::string& boundary() const { return boundary_; }
    // "multipart/form-data; boundary=..."
    std::string contentType() const;

    void addField(std::string_view name, std::string_view value);
    // A file part; the file name is written even when empty (filename="").
    void addFile(std::string_view name, std::string_view fileName, std::string_view contentType,
                 std::string_view bytes);
    // The body with its closing delimiter.
    std::string finish() const;

private:
    void beginPart(std::string_view name);

    std::string boundary_;
    std::string body_;
};

}  // namespace qvs
