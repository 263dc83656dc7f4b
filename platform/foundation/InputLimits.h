#pragma once
// How much outside input (server replies, pictures, kept cache files) the app takes in, in one
// place. The API is plain HTTP, so anyone on the path can answer for the server: these bounds
// keep a hostile or broken answer from crashing the app or filling a phone's memory. Anything
// over a bound is refused as malformed, the way a reply that does not parse is.

#include <cstddef>

namespace qvs::limits {

// Nesting of arrays and objects in a JSON text. No reply of the API is deeper than a few levels;
// the walks over values (writing a cache, converting to beans) recurse once per level.
inline constexpr int kMaxJsonDepth = 64;

// A reply body kept in memory (JSON and text). The largest lists are a few hundred KB; the
// sample server's "huge" fault (3 MB) still fits.
inline constexpr std::size_t kMaxReplyBytes = std::size_t(8) << 20;

// A picture download. The app uploads its photos 800 pixels wide (a few hundred KB); a phone
// camera's JPEG is a few MB.
inline constexpr std::size_t kMaxPictureBytes = std::size_t(16) << 20;

// All picture downloads under way together (several run at once): one picture at its bound and
// the others' honest few hundred KB fit, several endless streams do not add up. A download that
// would go past what the others leave fails as one over its own bound does.
inline constexpr std::size_t kMaxPictureBytesInFlight = std::size_t(24) << 20;

// The longer side, in pixels, of a downloaded picture once decoded: the screen (640 x 1136
// pixels) shows no more, even zoomed in twofold; larger pictures are scaled down as they are
// decoded and keep their size in points.
inline constexpr int kMaxPictureSide = 2048;

// The most of one text a screen lays out, in bytes of UTF-8. The server takes at most 20,000
// bytes for a post or a record, so a longer text comes from no honest writer: it is cut, with an
// ellipsis, rather than stall the screen laying out a megabyte.
inline constexpr std::size_t kMaxLaidOutTextBytes = 20000;

// A cookie the server sets, as browsers bound it: its name and value at most 4 KB, its
// attributes at most 1 KB together, at most 50 of them from one reply. The kept cookie goes
// out in every request, so the whole "Cookie" line stays under the 8 KB a header line may take
// at common servers: a larger one would have every request refused until sign-out.
inline constexpr std::size_t kMaxCookieBytes = 4096;
inline constexpr std::size_t kMaxCookieAttributeBytes = 1024;
inline constexpr std::size_t kMaxCookies = 50;
inline constexpr std::size_t kMaxCookieLineBytes = 7 * 1024;

}  // namespace qvs::limits
