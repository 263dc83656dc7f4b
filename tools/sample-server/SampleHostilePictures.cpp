#include "tools/sample-server/SampleHostilePictures.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include <httplib.h>
#include <zlib.h>

#include "tools/sample-server/SampleFaults.h"
#include "tools/sample-server/SampleHostileJpegs.h"
#include "tools/sample-server/SamplePictures.h"

namespace qvs::sample {

namespace {

void putBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

void putChunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    putBigEndian(out, static_cast<std::uint32_t>(
                          crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// A PNG's rows deflated as they come, so that the picture is never held unpacked.
class RowDeflater {
public:
    RowDeflater() { deflateInit(&stream_, Z_BEST_COMPRESSION); }
    ~RowDeflater() { deflateEnd(&stream_); }
    RowDeflater(const RowDeflater&) = delete;
    RowDeflater& operator=(const RowDeflater&) = delete;

    void add(const std::vector<unsigned char>& row) { run(row.data(), row.size(), Z_NO_FLUSH); }
    // The deflated rows, the stream ended.
    std::string finish() {
        run(nullptr, 0, Z_FINISH);
        return std::move(out_);
    }

private:
    void run(const unsigned char* data, std::size_t size, int flush) {
        stream_.next_in = const_cast<unsigned char*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        do {
            stream_.next_out = buffer_.data();
            stream_.avail_out = static_cast<uInt>(buffer_.size());
            deflate(&stream_, flush);
            out_.append(reinterpret_cast<const char*>(buffer_.data()), buffer_.size() - stream_.avail_out);
        } while (stream_.avail_out == 0);
    }

    z_stream stream_{};
    std::vector<unsigned char> buffer_ = std::vector<unsigned char>(1 << 16);
    std::string out_;
};

// Rows of white, 1 bit a pixel. The first `noisyBytes` of each row are noise (a file of that many
// bytes a row, as a photo's would be).
std::string whiteRows(std::uint32_t width, std::uint32_t height, std::size_t noisyBytes = 0) {
    std::vector<unsigned char> filtered(1 + (width + 7) / 8, 0xff);
    filtered[0] = 0;  // no filter
    std::uint32_t noise = 2463534242u;
    RowDeflater rows;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::size_t x = 1; x <= noisyBytes && x < filtered.size(); ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            filtered[x] = static_cast<unsigned char>(noise);
        }
        rows.add(filtered);
    }
    return rows.finish();
}

// Adam7's passes: where each one's pixels start and how far apart they stand, across and down.
constexpr std::uint32_t kPassX0[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr std::uint32_t kPassDx[7] = {8, 8, 4, 4, 2, 2, 1};
constexpr std::uint32_t kPassY0[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr std::uint32_t kPassDy[7] = {8, 8, 8, 4, 4, 2, 2};

// The rows of a picture `side` pixels square, interlaced, every pixel the 8-bit RGBA colour.
std::string interlacedRgbaRows(std::uint32_t side, const unsigned char (&rgba)[4]) {
    RowDeflater rows;
    for (int pass = 0; pass < 7; ++pass) {
        const auto count = [&](std::uint32_t start, std::uint32_t step) {
            return side > start ? (side - start + step - 1) / step : 0;
        };
        const std::uint32_t width = count(kPassX0[pass], kPassDx[pass]), height = count(kPassY0[pass], kPassDy[pass]);
        if (width == 0 || height == 0) continue;
        std::vector<unsigned char> row(1 + std::size_t(width) * 4);
        row[0] = 0;  // no filter
        for (std::size_t x = 0; x < width; ++x) std::copy(rgba, rgba + 4, row.begin() + 1 + std::ptrdiff_t(x * 4));
        for (std::uint32_t y = 0; y < height; ++y) rows.add(row);
    }
    return rows.finish();
}

// How a PNG's pixels are stored: its colour type and bits a sample, and whether it is interlaced.
struct PngKind {
    char bits;
    char colourType;  // 0 grey, 6 RGBA
    bool interlaced;
};

// A PNG of the given size and kind around its deflated rows.
std::string png(std::uint32_t width, std::uint32_t height, PngKind kind, const std::string& rows) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    header += std::string{kind.bits, kind.colourType, 0, 0, char(kind.interlaced ? 1 : 0)};  // deflate, no filter
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", rows);
    putChunk(out, "IEND", "");
    return out;
}

// A grey PNG (no interlace) of the given size and bits a pixel around its deflated rows.
std::string greyPng(std::uint32_t width, std::uint32_t height, char bits, const std::string& rows) {
    return png(width, height, {bits, 0, false}, rows);
}

// A valid white PNG (1-bit grey) of the given size.
std::string whitePng(std::uint32_t width, std::uint32_t height, std::size_t noisyBytes = 0) {
    return greyPng(width, height, 1, whiteRows(width, height, noisyBytes));
}

// Rows that run on past any header: a megabyte of zeros deflated once, its blocks (which end on
// a byte, after the stream's two-byte header) copied on until `bytes`, each copy going on from
// the zeros before it; the stream never ends.
std::string endlessZeroRows(std::size_t bytes) {
    const std::vector<unsigned char> zeros(std::size_t(1) << 20, 0);
    std::vector<unsigned char> buffer(deflateBound(nullptr, uLong(zeros.size())));
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    stream.next_in = const_cast<unsigned char*>(zeros.data());
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    deflate(&stream, Z_SYNC_FLUSH);
    const std::string first(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
    deflateEnd(&stream);
    const std::string blocks = first.substr(2);
    std::string out = first;
    while (out.size() + blocks.size() <= bytes) out += blocks;
    return out;
}

}  // namespace

SampleHostilePicture SampleHostilePictures::kindOf(const std::string& name, const std::string& shape) {
    if (shape == "large") return SampleHostilePicture::LargePng;
    if (shape == "wide") return SampleHostilePicture::NoisyWidePng;
    if (shape == "varied") {
        switch (stableHash(name) % 6) {
            case 0: return SampleHostilePicture::LargePng;
            case 1: return SampleHostilePicture::Enormous;
            case 2: return SampleHostilePicture::HugeProgressive;
            case 3: return SampleHostilePicture::InterlacedRgbaPng;
            case 4: return SampleHostilePicture::LargeJpeg;
            default: return SampleHostilePicture::HugeDeclared;
        }
    }
    // Eleven names in sixteen: every screen with a few pictures meets some.
    switch (stableHash(name) % 16) {
        case 0: case 1: return SampleHostilePicture::Endless;
        case 2: case 3: return SampleHostilePicture::HugeDeclared;
        case 4: case 5: return SampleHostilePicture::Enormous;
        case 6: return SampleHostilePicture::HugeProgressive;
        case 7: return SampleHostilePicture::ManyScans;
        case 8: return SampleHostilePicture::SlowPng;
        case 9: return SampleHostilePicture::LargePng;
        case 10: return SampleHostilePicture::PastHeaderPng;
        default: return SampleHostilePicture::None;
    }
}

bool SampleHostilePictures::isShape(const std::string& shape) {
    return shape.empty() || shape == "large" || shape == "wide" || shape == "varied";
}

void SampleHostilePictures::varyLinks(nlohmann::json& reply, const std::string& shape) {
    if (shape != "varied") return;
    static std::atomic<std::uint64_t> sent{0};
    if (reply.is_string()) {
        auto& text = reply.get_ref<std::string&>();
        if (text.starts_with("http") && text.find("/pic/") != std::string::npos)
            text += (text.find('?') == std::string::npos ? "?v=" : "&v=") + std::to_string(++sent);
        return;
    }
    if (reply.is_structured())
        for (auto& value : reply) varyLinks(value, shape);
}

const std::string& SampleHostilePictures::enormousPng() {
    static const std::string png = whitePng(kEnormousSide, kEnormousSide);
    return png;
}

const std::string& SampleHostilePictures::slowPng() {
    static const std::string png = whitePng(kSlowPngWidth, kSlowPngHeight);
    return png;
}

const std::string& SampleHostilePictures::noisyWidePng() {
    static const std::string png = whitePng(kSlowPngWidth, kSlowPngHeight, kNoisyRowBytes);
    return png;
}

const std::string& SampleHostilePictures::largePng() {
    static const std::string png = whitePng(kLargePngSide, kLargePngSide);
    return png;
}

const std::string& SampleHostilePictures::interlacedRgbaPng() {
    static const std::string picture = [] {
        const unsigned char colour[4] = {0xF4, 0xB6, 0xC2, 0xC0};  // a pink three quarters opaque
        return png(kLargePngSide, kLargePngSide, {8, 6, true}, interlacedRgbaRows(kLargePngSide, colour));
    }();
    return picture;
}

const std::string& SampleHostilePictures::pastHeaderPng() {
    static const std::string png = greyPng(kPastHeaderSide, kPastHeaderSide, 8, endlessZeroRows(kPastHeaderRowBytes));
    return png;
}

bool SampleHostilePictures::serve(const std::string& name, const SamplePicture& picture,
                                  httplib::Response& response, const std::string& shape) {
    auto bytes = std::make_shared<std::string>(picture.bytes);
    switch (kindOf(name, shape)) {
        case SampleHostilePicture::None:
            return false;
        case SampleHostilePicture::Endless:
            // The picture's start, then filler for as long as anyone reads.
            if (bytes->size() > 2) bytes->resize(bytes->size() - 2);  // no end marker
            response.set_chunked_content_provider(picture.mime, [bytes](std::size_t offset, httplib::DataSink& sink) {
                static const std::string filler(64 * 1024, '\x55');
                return offset == 0 ? sink.write(bytes->data(), bytes->size()) : sink.write(filler.data(), filler.size());
            });
            return true;
        case SampleHostilePicture::HugeDeclared:
            // A terabyte promised, the picture sent, the connection dropped.
            response.set_content_provider(static_cast<std::size_t>(kDeclaredBytes), picture.mime,
                                          [bytes](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                              if (offset == 0) sink.write(bytes->data(), bytes->size());
                                              return false;
                                          });
            return true;
        case SampleHostilePicture::Enormous:
            response.set_content(enormousPng(), "image/png");
            return true;
        case SampleHostilePicture::HugeProgressive:
            response.set_content(SampleHostileJpegs::hugeProgressive(), "image/jpeg");
            return true;
        case SampleHostilePicture::ManyScans:
            response.set_content(SampleHostileJpegs::manyScans(), "image/jpeg");
            return true;
        case SampleHostilePicture::SlowPng:
            response.set_content(slowPng(), "image/png");
            return true;
        case SampleHostilePicture::LargePng:
            response.set_content(largePng(), "image/png");
            return true;
        case SampleHostilePicture::InterlacedRgbaPng:
            response.set_content(interlacedRgbaPng(), "image/png");
            return true;
        case SampleHostilePicture::LargeJpeg:
            response.set_content(SampleHostileJpegs::largeBaseline(), "image/jpeg");
            return true;
        case SampleHostilePicture::NoisyWidePng:
            response.set_content(noisyWidePng(), "image/png");
            return true;
        case SampleHostilePicture::PastHeaderPng:
            response.set_content(pastHeaderPng(), "image/png");
            return true;
    }
    return false;
}

}  // namespace qvs::sample
