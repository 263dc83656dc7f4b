/*
 * Encodes painted frames and muxes them into an MP4. The encoder is set up first, its parameters
 * are copied to the stream, and the file header is written before any packet. Then each frame is
 * painted as RGB, converted to YUV 4:2:0 and sent to the encoder, and drain() moves the finished
 * packets to the file. An empty frame flushes the encoder before the trailer closes the film.
 */
#include "tests/support/TestVideo.h"

#include <algorithm>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace qvs::test {

namespace {

// Owns the FFmpeg objects, so each early return of writeTestVideo releases what was made so far.
// The file is closed before the context that holds its pb is freed.
struct Output {
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    ~Output() {
        if (format && format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
        avcodec_free_context(&encoder);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
};

// Adding 0.5 makes the truncating cast round: 81.6 becomes 82.1 and then 82.
std::uint8_t clampByte(double v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); }

// Hands the encoder's packets to the file.
bool drain(Output& out, AVStream* stream) {
    for (;;) {
        int got = avcodec_receive_packet(out.encoder, out.packet);
        // EAGAIN means the encoder wants another frame, EOF that it is flushed; both end this
        // round normally.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        // Each frame lasts one tick; without it the last frame falls outside the track's edit list.
        if (out.packet->duration == 0) out.packet->duration = 1;
        // Packets count in ticks of 1/fps, while the muxer may have picked another unit for the
        // stream when it wrote the header. At 25 fps with a stream unit of 1/12800, tick 3 becomes
        // 1536.
        av_packet_rescale_ts(out.packet, out.encoder->time_base, stream->time_base);
        out.packet->stream_index = stream->index;
        if (av_interleaved_write_frame(out.format, out.packet) < 0) return false;
    }
}

}  // namespace

bool writeTestVideo(const std::filesystem::path& path, int width, int height, int fps, int frames,
                    const std::function<VideoColor(int frame, int x, int y)>& paint, int clockwiseDegrees) {
    Output out;
    const std::string file = path.string();
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec || !out.frame || !out.packet ||
        avformat_alloc_output_context2(&out.format, nullptr, "mp4", file.c_str()) < 0)
        return false;
    AVStream* stream = avformat_new_stream(out.format, nullptr);
    out.encoder = avcodec_alloc_context3(codec);
    if (!stream || !out.encoder) return false;
    out.encoder->width = width;
    out.encoder->height = height;
    out.encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    out.encoder->time_base = AVRational{1, fps};
    out.encoder->framerate = AVRational{fps, 1};
    out.encoder->gop_size = 4;
    out.encoder->max_b_frames = 0;
    // A fine fixed quantiser: the colours of a frame come back close to what was painted.
    out.encoder->flags |= AV_CODEC_FLAG_QSCALE;
    out.encoder->global_quality = FF_QP2LAMBDA * 2;
    // MP4 keeps the codec's setup data in the file header, not in the packets. The flag must be
    // set before avcodec_open2, so that the parameters copied next include that data.
    if (out.format->oformat->flags & AVFMT_GLOBALHEADER) out.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(out.encoder, codec, nullptr) < 0 ||
        avcodec_parameters_from_context(stream->codecpar, out.encoder) < 0)
        return false;
    stream->time_base = out.encoder->time_base;
    if (clockwiseDegrees % 360 != 0) {
        auto* matrix = reinterpret_cast<std::int32_t*>(
            av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
        if (!matrix) return false;
        // Through the MP4 track header the demuxer reads this back as -clockwiseDegrees
        // counter-clockwise, as it reads a phone camera's portrait film.
        av_display_rotation_set(matrix, clockwiseDegrees);
    }
    if (avio_open(&out.format->pb, file.c_str(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(out.format, nullptr) < 0)
        return false;

    out.frame->format = AV_PIX_FMT_YUV420P;
    out.frame->width = width;
    out.frame->height = height;
    if (av_frame_get_buffer(out.frame, 0) < 0) return false;
    for (int i = 0; i < frames; ++i) {
        // The encoder may still hold a reference to the last frame's buffer; this gives a private
        // one before painting over it.
        if (av_frame_make_writable(out.frame) < 0) return false;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                VideoColor c = paint(i, x, y);
                // Limited-range luma, where black is 16 and white is 16 + 0.859 * 255, about 235.
                // Rows are linesize bytes apart, which can be more than the width.
                out.frame->data[0][y * out.frame->linesize[0] + x] =
                    clampByte(16 + 0.257 * c.r + 0.504 * c.g + 0.098 * c.b);
                // Chroma has half the resolution both ways; the top left pixel of each 2x2 block
                // stands for all four.
                if (x % 2 == 0 && y % 2 == 0) {
                    out.frame->data[1][y / 2 * out.frame->linesize[1] + x / 2] =
                        clampByte(128 - 0.148 * c.r - 0.291 * c.g + 0.439 * c.b);
                    out.frame->data[2][y / 2 * out.frame->linesize[2] + x / 2] =
                        clampByte(128 + 0.439 * c.r - 0.368 * c.g - 0.071 * c.b);
                }
            }
        }
        out.frame->pts = i;
        if (avcodec_send_frame(out.encoder, out.frame) < 0 || !drain(out, stream)) return false;
    }
    // A null frame starts the flush, so that packets still held in the encoder reach the file.
    if (avcodec_send_frame(out.encoder, nullptr) < 0 || !drain(out, stream)) return false;
    return av_write_trailer(out.format) == 0;
}

}  // namespace qvs::test
