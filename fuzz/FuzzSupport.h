#pragma once
// What every fuzz program shares: a private sandbox for the process (the readers of kept files
// look there), the input as text, and a bound on each input's processor time
// (QVS_FUZZ_INPUT_CPU_SECONDS): libFuzzer's own time-out is wall-clock time, which a crowded core
// stretches by seconds whatever the input.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace qvs::fuzz {

// A fresh sandbox root (in memory where /dev/shm exists), made on first use and removed at exit.
const std::filesystem::path& sandbox();

inline std::string_view text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Writes the bytes as a file (folders made); false when it cannot.
bool writeFile(const std::filesystem::path& file, std::string_view bytes);

// What a program makes once before its first input, from LLVMFuzzerInitialize, before libFuzzer
// times any input; a program defines it when it has something to make (the default makes
// nothing). The text engine's start (the font configuration read, the fonts opened, Pango's
// font thread) belongs here, as it belongs to the app's launch, not to whichever input happens
// to come first.
void prepare();
// Lays out and draws a few lines in the system fonts (regular, bold, italic, two sizes), then
// forgets the layouts: the text engine started and its common fonts open.
void prepareTextEngine();

}  // namespace qvs::fuzz
