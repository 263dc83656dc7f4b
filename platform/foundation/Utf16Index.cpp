/*
 * Finds byte offsets from unit indexes and back by jumping to a stored mark at or before the
 * target and walking sequences from there. append() writes the marks and the total length that
 * both look-ups rely on, so they must be given the text already indexed. A four-byte sequence
 * counts as two units, a shorter one as one.
 */
#include "platform/foundation/Utf16Index.h"

#include <algorithm>

namespace qvs {

namespace {

// Length in bytes of the UTF-8 sequence led by `lead` (valid text assumed), cut at the end.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(n, text.size() - at);
}

}  // namespace

void Utf16Index::append(std::string_view text, std::size_t fromByte) {
    // Units carry on from length_, so fromByte must be where the indexed text ended.
    std::size_t unit = length_;
    for (std::size_t byte = fromByte; byte < text.size();) {
        std::size_t n = sequenceLength(text, byte);
        std::size_t units = n == 4 ? 2 : 1;
        // A pair on units 63 and 64 holds unit 64, so mark 1 gets the pair's start, unit 63.
        for (std::size_t next = checkpoints_.size() * kStep; next < unit + units; next += kStep) {
            checkpoints_.push_back({byte, unit});
        }
        unit += units;
        byte += n;
    }
    length_ = unit;
}

std::size_t Utf16Index::byteOffset(std::string_view text, std::size_t unit) const {
    if (unit >= length_) return text.size();
    const Mark& m = checkpoints_[unit / kStep];
    std::size_t byte = m.byte;
    std::size_t at = m.unit;
    while (byte < text.size()) {
        std::size_t n = sequenceLength(text, byte);
        std::size_t units = n == 4 ? 2 : 1;
        if (at + units > unit) break;
        at += units;
        byte += n;
    }
    return byte;
}

std::size_t Utf16Index::unitIndex(std::string_view text, std::size_t byte) const {
    if (byte >= text.size()) return length_;
    auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), byte,
                               [](std::size_t b, const Mark& m) { return b < m.byte; });
    // The first mark is at byte 0, so there is one before whatever upper_bound finds.
    const Mark& m = *(it - 1);
    std::size_t at = m.byte;
    std::size_t unit = m.unit;
    while (at < text.size()) {
        std::size_t n = sequenceLength(text, at);
        if (at + n > byte) break;
        unit += n == 4 ? 2 : 1;
        at += n;
    }
    return unit;
}

}  // namespace qvs
