#pragma once
// The picture host's pictures. Sample pictures are drawn on demand from their name (seed, size
// and EXIF orientation are in it), so the sample data needs no stored image; uploads are
// checked (JPEG or PNG, bounded) and kept in the database. A name with a width before the
// extension ("x.260.jpg") is the thumbnail of that width.

#include <cstddef>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace qvs::sample {

class SampleDatabase;

struct SamplePicture {
    std::string bytes;
    std::string mime;
};

struct SampleUpload {
    std::string name;  // as served under /pic/
    int width = 0;     // as shown, after the EXIF orientation
    int height = 0;
};

class SamplePictures {
public:
    explicit SamplePictures(SampleDatabase& db);

    // The name of a sample picture; its size is the size shown.
    static std::string sampleName(unsigned seed, int width, int height, int orientation);
    // The picture served under /pic/<name>; nothing when there is none.
    std::optional<SamplePicture> picture(const std::string& name);
    // Checks and keeps an upload; nothing when it is no JPEG or PNG we can read.
    std::optional<SampleUpload> store(const std::string& bytes, long long userid);

    // A JPEG of the pattern of `seed`, drawn at the given size (tests and the generator).
    static std::string drawJpeg(unsigned seed, int width, int height, int orientation);

private:
    std::optional<SamplePicture> generated(const std::string& stem, int thumbWidth);
    std::optional<SamplePicture> uploaded(const std::string& stem, int thumbWidth);

    SampleDatabase& db_;
    std::mutex cacheMutex_;
    std::map<std::string, std::string> cache_;
    std::list<std::string> cacheOrder_;
};

}  // namespace qvs::sample
