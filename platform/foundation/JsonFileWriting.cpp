#include "platform/foundation/JsonFileWriting.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"

namespace qvs {

namespace {

// Gathers the serializer's characters and hands them to the file a buffer at a time; the first
// failed write is remembered and the rest dropped.
class ChunkedOutput final : public nlohmann::detail::output_adapter_protocol<char> {
public:
    explicit ChunkedOutput(const ChunkWriter& write) : write_(write) { buffer_.reserve(kChunk); }

    void write_character(char c) override {
        buffer_.push_back(c);
        if (buffer_.size() >= kChunk) flush();
    }
    // The serializer hands over at most its own small buffer at a time.
    void write_characters(const char* s, std::size_t length) override {
        buffer_.append(s, length);
        if (buffer_.size() >= kChunk) flush();
    }
    bool finish() {
        flush();
        return ok_;
    }

private:
    static constexpr std::size_t kChunk = 64 * 1024;

    void flush() {
        if (!buffer_.empty()) ok_ = ok_ && write_(buffer_);
        buffer_.clear();
    }

    const ChunkWriter& write_;
    std::string buffer_;
    bool ok_ = true;
};

}  // namespace

bool writeJsonFileAtomically(const std::filesystem::path& path, const nlohmann::json& value, mode_t mode) {
    return writeFileAtomicallyInChunks(
        path,
        [&value](const ChunkWriter& write) {
            auto output = std::make_shared<ChunkedOutput>(write);
            // The text of value.dump(-1, ' ', false, replace): dump() would build all of it in one
            // string, and a stream (operator<<) throws on invalid UTF-8 instead of replacing it.
            nlohmann::detail::serializer<nlohmann::json> serializer(output, ' ',
                                                                    nlohmann::json::error_handler_t::replace);
            serializer.dump(value, false, false, 0);
            return output->finish();
        },
        mode);
}

}  // namespace qvs
