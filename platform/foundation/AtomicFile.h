#pragma once
// Whole-file reads and crash-safe writes for the small files the app keeps (user defaults,
// the credential store, archives). A write goes to a temporary file in the same folder,
// is flushed to disk and renamed over the target, so a crash leaves the old file or the new
// one, never half of either.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace qvs {

// The file's bytes; nothing when it cannot be read, or when it holds more than `maxBytes` (a
// kept copy of outside input, read back no larger than it could have come).
std::optional<std::string> readWholeFile(const std::filesystem::path& path,
                                         std::size_t maxBytes = static_cast<std::size_t>(-1));

// Replaces the file with `bytes`. The temporary file is private (0600) from its creation and
// gets exactly `mode` before it is renamed into place, so a private file is never readable by
// others, even briefly.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);

// The same, with the bytes handed over piece by piece by `produce` through the writer it is
// given (false from either fails the write): a large file is never whole in memory.
using ChunkWriter = std::function<bool(std::string_view)>;
bool writeFileAtomicallyInChunks(const std::filesystem::path& path, const std::function<bool(const ChunkWriter&)>& produce,
                                 mode_t mode = 0644);

}  // namespace qvs
