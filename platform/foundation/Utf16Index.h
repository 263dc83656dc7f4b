#pragma once
// Converts between UTF-16 unit indexes and byte offsets of a valid UTF-8 text without walking
// it from the start each time: a byte offset is kept every 64 units, so a look-up walks at most
// 64 units and a long text (a whole record) costs one small table. The index does not keep the
// text: every call is given the text it was built for, which may have grown at its end since
// (append() then indexes the new part).

#include <cstddef>
#include <string_view>
#include <vector>

namespace qvs {

class Utf16Index {
public:
    Utf16Index() = default;
    explicit Utf16Index(std::string_view text) { append(text, 0); }

    // Indexes text[fromByte...]: what was added since the index last saw the text.
    void append(std::string_view text, std::size_t fromByte);

    std::size_t length() const { return length_; }
    // Byte offset of a unit index, clamped to the end; an index inside a surrogate pair gives
    // the pair's start, so a pair is never cut.
    std::size_t byteOffset(std::string_view text, std::size_t unit) const;
    // Unit index of a byte offset (clamped); an offset inside a character gives its start.
    std::size_t unitIndex(std::string_view text, std::size_t byte) const;

private:
    static constexpr std::size_t kStep = 64;
    // The character that holds unit k * kStep: where it starts, in bytes and in units.
    struct Mark {
        std::size_t byte;
        std::size_t unit;
    };
    std::size_t length_ = 0;
    std::vector<Mark> checkpoints_{{0, 0}};
};

}  // namespace qvs
