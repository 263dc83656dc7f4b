#pragma once
// The test pictures kept in the repository under tests/data: $QVS_TESTDATA (set by the test
// main), else that folder found by walking up from the working directory and from this source
// tree.

#include <filesystem>
#include <optional>
#include <string_view>

namespace qvs::test {

// The folder; empty when it cannot be found.
std::filesystem::path testDataDir();
// A file or folder below it.
std::filesystem::path testDataPath(std::string_view relative);

// The first entry of the JPEG's first luminance quantisation table (1 at quality 100, 16 at
// 50 with the standard tables); nothing when the bytes hold no such table.
std::optional<int> jpegFirstQuantValue(std::string_view jpeg);

}  // namespace qvs::test
