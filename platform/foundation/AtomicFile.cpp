#include "platform/foundation/AtomicFile.h"

#include <cerrno>
#include <cstdint>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvs {

std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // Only regular files: reading a folder or a device is a failure, not a throw or a hang.
    struct stat st {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) <= maxBytes) {
        bytes.emplace();
        bytes->reserve(static_cast<std::size_t>(st.st_size));
        char buffer[16384];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0 && bytes->size() + static_cast<std::size_t>(n) > maxBytes) {
                // It grew since it was measured.
                bytes.reset();
                break;
            }
            if (n > 0) {
                bytes->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                bytes.reset();
                break;
            }
        }
    }
    ::close(fd);
    return bytes;
}

namespace {

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode)
{
    return writeFileAtomicallyInChunks(path, [bytes](const ChunkWriter& write) { return write(bytes); }, mode);
}

bool writeFileAtomicallyInChunks(const std::filesystem::path& path, const std::function<bool(const ChunkWriter&)>& produce,
                                 mode_t mode)
{
    std::string temp = path.string() + ".tmp-XXXXXX";
    // mkstemp creates the file 0600; it is widened to `mode` only afterwards, never narrowed late.
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0;
    // A producer that throws (out of memory midway) fails the write like a failed write: the
    // descriptor is closed and the half-written file removed, the old one kept.
    try {
        ok = ok && produce([fd](std::string_view bytes) { return writeAll(fd, bytes); });
    } catch (...) {
        ok = false;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    return false;
}

}  // namespace qvs
