#pragma once
// The hostile mode's pictures: some names of the picture host (chosen by their hash, the same
// on every run) answer with a stream that never ends, with a declared size far past anything
// a phone could hold, or with a small file that decodes to enormous pixel dimensions.

#include <cstdint>
#include <string>

namespace httplib {
struct Response;
}

namespace qvs::sample {

struct SamplePicture;

enum class SampleHostilePicture { None, Endless, HugeDeclared, Enormous };

class SampleHostilePictures {
public:
    static constexpr std::uint64_t kDeclaredBytes = std::uint64_t(1) << 40;
    // The enormous picture's sides: 900 million pixels in a file of a few hundred KB.
    static constexpr std::uint32_t kEnormousSide = 30000;

    static SampleHostilePicture kindOf(const std::string& name);
    // Fills the reply for a hostile name from the picture it stands for; false for another name.
    static bool serve(const std::string& name, const SamplePicture& picture, httplib::Response& response);
    // A valid PNG (1-bit grey) of kEnormousSide pixels square, made once.
    static const std::string& enormousPng();
};

}  // namespace qvs::sample
