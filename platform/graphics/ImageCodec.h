#pragma once
// JPEG (libjpeg-turbo) and PNG (libpng) to and from images. Decoding reads the EXIF
// orientation of a JPEG into the image's orientation and leaves the pixels as stored, as the
// phone does. Broken input gives an error text, never a crash; a JPEG cut short is an error
// rather than a half-grey picture.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/InputLimits.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace qvs::ImageCodec {

enum class Format { Unknown, JPEG, PNG };

struct Decoded {
    ImagePtr image;      // nothing on failure
    std::string error;   // why, on failure
    // The picture's stored size in pixels, which a reduced decode does not reach.
    int storedWidth = 0, storedHeight = 0;
    // The most memory the decode held at once beside the file: the pixels it made and, for a PNG,
    // its block sums and the decoder's own memory; for a JPEG of several scans the coefficients
    // the decoder keeps for the whole picture.
    std::size_t heldBytes = 0;
    explicit operator bool() const { return image != nullptr; }
};

// By the file's first bytes.
Format sniff(std::string_view bytes);

Decoded decode(std::string_view bytes, double scale = 1);
Decoded decodeJPEG(std::string_view bytes, double scale = 1);
// decodeJPEG at a half, a quarter or an eighth of the size when the picture as displayed
// (orientation applied) is still at least `minUprightWidth` pixels wide at it: the decoder's
// reduced transforms skip most of the work of the full picture and average each block, so
// only the rest of the reduction is left to a resampling filter. The full size otherwise.
Decoded decodeJPEGReduced(std::string_view bytes, int minUprightWidth, double scale = 1);
// A PNG's rows are read as they inflate, within the decode's processor time (below); one whose
// data inflates past the rows its header declares is refused there.
Decoded decodePNG(std::string_view bytes, double scale = 1);
// The processor time a decode may take, on the thread that decodes: a picture from outside has
// limits::kMaxPictureDecodeSeconds, past which it is refused. One that decoded within that once
// and was kept (the picture cache) is read back with kKeptDecodeMargin times as much: it was
// judged already, and the same work takes longer on a busy machine (another thread on the same
// core, a lower clock), which must not turn a picture shown once into one refused.
enum class DecodeBudget { Received, Kept };
inline constexpr double kKeptDecodeMargin = 2;
// The processor seconds of that budget in this build.
double decodeSeconds(DecodeBudget budget);

// The most pixels a picture is decoded to: the longer side at most `maxSide`, and the picture as
// displayed (its orientation applied) within `boxWidth` x `boxHeight`, and no larger than it
// takes to cover `coverWidth` x `coverHeight` (the view it is shown in, as aspect-fill shows
// it: a thumbnail needs no more) nor, for a picture far longer than the view, twice the view's
// longer side. A bound of 0 is none.
struct PictureBounds {
    int maxSide = 0;
    int boxWidth = 0, boxHeight = 0;
    int coverWidth = 0, coverHeight = 0;
};
// What a downloaded picture is decoded within: as much as the screen shows of it zoomed in.
inline constexpr PictureBounds kShownPictureBounds{limits::kMaxPictureSide, limits::kMaxPictureBoxWidth,
                                                   limits::kMaxPictureBoxHeight};

// decode within the bounds, the picture's proportions kept: a JPEG is reduced as it is decoded
// (a half, a quarter or an eighth; for a cover box the most that still covers it), a larger PNG
// is averaged in blocks as its rows are read (an interlaced one pass by pass, refused when its
// blocks would take more than a million sums), then anything still larger is resampled down.
// Only the reduced picture is ever held. The image keeps the size in points of the full picture
// (its scale is lowered instead).
Decoded decodeWithin(std::string_view bytes, PictureBounds bounds, double scale = 1,
                     DecodeBudget budget = DecodeBudget::Received);
// decodeWithin, the longer side at most `maxSide` pixels.
inline Decoded decodeWithin(std::string_view bytes, int maxSide, double scale = 1,
                            DecodeBudget budget = DecodeBudget::Received) {
    return decodeWithin(bytes, PictureBounds{maxSide}, scale, budget);
}

// Why decodeWithin(bytes, bounds) refuses the picture from its header alone, before any pixel is
// read: a declared size its bytes cannot describe, a progressive JPEG's coefficients past their
// bound, an interlaced PNG whose blocks within the bounds would take more sums than it may hold.
// Empty when the header passes (its pixels may still fail) or is not read. An interlaced PNG is
// the one picture whose refusal depends on the bounds: decoded for a thumbnail it may still be
// refused at the size the screen shows it.
std::string refusalByHeader(std::string_view bytes, PictureBounds bounds);

// decode at the least size that still covers `boxWidth` x `boxHeight` pixels as they are stored
// (a caller that shows the picture turned a quarter swaps the box's sides), the proportions kept
// and nothing resampled: a JPEG is reduced as it is decoded (a half, a quarter or an eighth), a
// PNG averaged in whole blocks as its rows are read (an interlaced one pass by pass, as
// decodeWithin). The full size when the box asks for it. The pixels are at scale 1, the EXIF
// orientation read.
Decoded decodeCoveringBox(std::string_view bytes, int boxWidth, int boxHeight,
                          DecodeBudget budget = DecodeBudget::Received);

// The EXIF orientation tag (1 to 8) of a JPEG; 0 when it has none.
int exifOrientation(std::string_view jpegBytes);
ImageOrientation orientationFromExif(int value);
// The stored size in pixels that a JPEG's frame header or a PNG's IHDR declares, read without
// decoding any pixel (no orientation applied); nothing when the bytes hold no such header (before
// the first scan of a JPEG) or it declares no pixels or a side no picture is decoded at
// (Bitmap::kMaxSide).
std::optional<Size> headerSize(std::string_view bytes);

// The picture as displayed (orientation applied) at its pixel size. `quality` from 0.0 to 1.0
// maps to the encoder's 0 to 100. Nothing when the image cannot be encoded.
std::optional<std::string> encodeJPEG(const Image& image, double quality);
std::optional<std::string> encodePNG(const Image& image);

}  // namespace qvs::ImageCodec
