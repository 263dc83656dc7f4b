/*
 * Turns a media time into a bitmap in one pass: resolve the path, open the file and its best video
 * stream, seek back to a point at or before the time, decode forward until a frame past the time
 * settles the choice, then scale and turn that frame. Scaling comes before turning, so the target
 * size is worked out as shown and swapped back for sideways video. Nothing is kept between calls,
 * and the small owner structs release the FFmpeg objects on every early return.
 */
#include "platform/media/VideoFrameGenerator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include "platform/graphics/Bitmap.h"

namespace qvs {

namespace {

// Owners of the FFmpeg objects of one call.
struct Input {
    AVFormatContext* format = nullptr;
    ~Input() { avformat_close_input(&format); }
};
struct Decoder {
    AVCodecContext* context = nullptr;
    ~Decoder() { avcodec_free_context(&context); }
};
struct Frame {
    AVFrame* frame = av_frame_alloc();
    ~Frame() { av_frame_free(&frame); }
};
struct Packet {
    AVPacket* packet = av_packet_alloc();
    ~Packet() { av_packet_free(&packet); }
};
struct Scaler {
    SwsContext* context = nullptr;
    ~Scaler() { sws_freeContext(context); }
};

// Far beyond any video, and small enough that the time stamp arithmetic cannot overflow.
constexpr double kLatestSeconds = 1e9;

// Clockwise quarter turns the stream asks for when shown (0 to 3).
int quarterTurns(const AVStream& stream) {
    const std::uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix) return 0;
    // The matrix gives the counter-clockwise angle.
    double clockwise = -av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
    // A matrix that can't be inverted gives not-a-number, which lround could not turn into a
    // usable count.
    if (!std::isfinite(clockwise)) return 0;
    // The remainder can be negative: a counter-clockwise angle of 90 gives -90 clockwise, -1
    // quarter, and so 3 after adding 4.
    long quarters = std::lround(clockwise / 90.0) % 4;
    return static_cast<int>((quarters + 4) % 4);
}

// Keeps in `kept` the last frame that starts at or before `target`, or the first one after
// it when none does; true once a later frame shows that `kept` is the one.
bool takeFrames(AVCodecContext* decoder, AVFrame* incoming, AVFrame* kept, bool& haveKept, std::int64_t target) {
    while (avcodec_receive_frame(decoder, incoming) == 0) {
        std::int64_t pts = incoming->best_effort_timestamp;
        // A frame without a time stamp counts as not after the target, so it replaces the one kept
        // before it.
        bool after = pts != AV_NOPTS_VALUE && pts > target;
        // With target 100 and frames at 80, 95 and 110, the frame at 110 proves that 95 was still
        // showing. If 110 is the first frame decoded, it is kept itself.
        if (after && haveKept) {
            av_frame_unref(incoming);
            return true;
        }
        // av_frame_move_ref overwrites its destination without releasing it, so the old frame must
        // be let go first.
        av_frame_unref(kept);
        av_frame_move_ref(kept, incoming);
        haveKept = true;
        if (after) return true;
    }
    return false;
}

std::shared_ptr<Bitmap> turned(const Bitmap& source, int quarters) {
    int w = source.width(), h = source.height();
    bool sideways = quarters % 2 == 1;
    auto out = Bitmap::create(sideways ? h : w, sideways ? w : h, source.format());
    if (!out) return nullptr;
    for (int y = 0; y < out->height(); ++y) {
        std::uint32_t* row = out->row(y);
        for (int x = 0; x < out->width(); ++x) {
            // Each output pixel looks up its source pixel. For one clockwise turn of a 4 by 2
            // picture the output is 2 by 4, and its top left pixel comes from column 0, row 1, the
            // source's bottom left.
            int sx = quarters == 1 ? y : quarters == 2 ? w - 1 - x : w - 1 - y;
            int sy = quarters == 1 ? h - 1 - x : quarters == 2 ? h - 1 - y : x;
            row[x] = source.row(sy)[sx];
        }
    }
    out->markDirty();
    return out;
}

}  // namespace

std::optional<std::string> VideoFrameGenerator::localPath(const std::string& url) {
    constexpr std::string_view kFileScheme = "file://";
    if (url.compare(0, kFileScheme.size(), kFileScheme) == 0) {
        std::string path;
        for (std::size_t i = kFileScheme.size(); i < url.size(); ++i) {
            // "%20" becomes a space; a "%" without two hex digits after it stays as it is.
            if (url[i] == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
                path += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                path += url[i];
            }
        }
        if (path.empty() || path.front() != '/') return std::nullopt;
        return path;
    }
    // Anything else that names a scheme ("http:", "concat:") is refused; a plain path is not.
    std::size_t colon = url.find(':');
    // A colon counts as a scheme only before the first slash: "a:b" is refused, while "/a:b" and
    // "./a:b" are plain paths.
    std::size_t slash = url.find('/');
    if (url.empty() || (colon != std::string::npos && (slash == std::string::npos || colon < slash))) return std::nullopt;
    return url;
}

std::shared_ptr<Bitmap> VideoFrameGenerator::copyFrame(const std::string& url, double seconds, Size maximumSize) {
    auto path = localPath(url);
    if (!path || !std::isfinite(seconds) || seconds < 0) return nullptr;

    Input input;
    AVDictionary* options = nullptr;
    // The whitelist also covers what the opened file refers to, such as the entries of a playlist.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // "file:" in front, so that no part of the path is taken for a protocol.
    int opened = avformat_open_input(&input.format, ("file:" + *path).c_str(), nullptr, &options);
    // Opening leaves the entries it did not use in the dictionary, so it is freed whether or not
    // the open succeeded.
    av_dict_free(&options);
    if (opened < 0 || avformat_find_stream_info(input.format, nullptr) < 0) return nullptr;
    const AVCodec* codec = nullptr;
    int index = av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec) return nullptr;
    AVStream* stream = input.format->streams[index];

    Decoder decoder;
    decoder.context = avcodec_alloc_context3(codec);
    if (!decoder.context || avcodec_parameters_to_context(decoder.context, stream->codecpar) < 0 ||
        avcodec_open2(decoder.context, codec, nullptr) < 0)
        return nullptr;

    std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // Stream time stamps count in time_base units from start_time. With a time base of 1/90000 and
    // a start of 0, 2.5 seconds become 2500000 microseconds and then 225000.
    std::int64_t target =
        start + av_rescale_q(std::llround(std::min(seconds, kLatestSeconds) * AV_TIME_BASE), AVRational{1, AV_TIME_BASE},
                             stream->time_base);
    // A failed seek decodes from where the file begins.
    if (av_seek_frame(input.format, index, target, AVSEEK_FLAG_BACKWARD) >= 0) avcodec_flush_buffers(decoder.context);

    Frame incoming, kept;
    Packet packet;
    if (!incoming.frame || !kept.frame || !packet.packet) return nullptr;
    bool haveKept = false, found = false;
    while (!found && av_read_frame(input.format, packet.packet) >= 0) {
        if (packet.packet->stream_index == index && avcodec_send_packet(decoder.context, packet.packet) >= 0)
            found = takeFrames(decoder.context, incoming.frame, kept.frame, haveKept, target);
        // The packet is reused, so its data is released on each round, also for packets of other
        // streams.
        av_packet_unref(packet.packet);
    }
    // At the end of the file the decoder may still hold frames back for reordering; a null packet
    // makes it give them out. Past the end, the last of them is the answer, so the result of
    // takeFrames doesn't matter here.
    if (!found && avcodec_send_packet(decoder.context, nullptr) >= 0)
        takeFrames(decoder.context, incoming.frame, kept.frame, haveKept, target);
    const AVFrame& frame = *kept.frame;
    if (!haveKept || frame.width <= 0 || frame.height <= 0 || frame.format < 0) return nullptr;

    // The size as shown: square pixels, turned, then fitted into the maximum.
    double width = frame.width, height = frame.height;
    // Stored pixels may not be square: 720 columns with an aspect of 16:15 are shown 768 wide.
    if (frame.sample_aspect_ratio.num > 0 && frame.sample_aspect_ratio.den > 0)
        width = width * frame.sample_aspect_ratio.num / frame.sample_aspect_ratio.den;
    int quarters = quarterTurns(*stream);
    if (quarters % 2 == 1) std::swap(width, height);
    double fit = 1;
    // Both sides of the maximum must be positive for it to apply.
    if (maximumSize.width > 0 && maximumSize.height > 0)
        fit = std::min({1.0, maximumSize.width / width, maximumSize.height / height});
    int shownWidth = std::max(1, static_cast<int>(std::lround(width * fit)));
    int shownHeight = std::max(1, static_cast<int>(std::lround(height * fit)));
    // The scaler works on the unturned frame. A 1920 by 1080 frame with one quarter turn and a
    // maximum of 100 by 100 is shown 56 by 100, so it is scaled to 100 by 56 and turned
    // afterwards.
    int scaledWidth = quarters % 2 == 1 ? shownHeight : shownWidth;
    int scaledHeight = quarters % 2 == 1 ? shownWidth : shownHeight;

    auto bitmap = Bitmap::create(scaledWidth, scaledHeight, PixelFormat::RGB);
    if (!bitmap) return nullptr;
    Scaler scaler;
    scaler.context = sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), scaledWidth,
                                    scaledHeight, AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler.context) return nullptr;
    std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(bitmap->row(0)), nullptr, nullptr, nullptr};
    int strides[4] = {bitmap->stride(), 0, 0, 0};
    // sws_scale returns the number of rows written; fewer than the full height means an incomplete
    // picture.
    if (sws_scale(scaler.context, frame.data, frame.linesize, 0, frame.height, planes, strides) != scaledHeight)
        return nullptr;
    bitmap->markDirty();
    return quarters == 0 ? bitmap : turned(*bitmap, quarters);
}

}  // namespace qvs
