#include "publish/MovieFileWriter.h"

#include "base/Paths.h"
#include "publish/HtmlPage.h"
#include "publish/ScalerInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr float kDefaultFramesPerSecond = 20.0f;

// The frame rate as a fraction, exact for whole rates and for the NTSC ones (29.97 = 30000/1001).
AVRational RateOf(float framesPerSecond) {
    const double rate = framesPerSecond > 0 ? framesPerSecond : kDefaultFramesPerSecond;
    const double ntscWhole = std::round(rate * 1.001);
    if (std::abs(rate - std::round(rate)) > 1e-3 && std::abs(rate * 1.001 - ntscWhole) < 1e-3) {
        return {static_cast<int>(ntscWhole) * 1000, 1001};
    }
    return av_d2q(rate, 100000);
}

std::string LibavText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Encoder options that are not fields of the codec context.
void SetEncoderOptions(AVCodecContext* encoder, const SMovieFormat& format, int quality) {
    const int factor = format.qualityFactors[quality];
    if (format.encoder == std::string("libvpx-vp9")) {
        // Constant quality (no target rate), the speed of the usual web encodes, rows in parallel.
        encoder->bit_rate = 0;
        av_opt_set_int(encoder->priv_data, "crf", factor, 0);
        av_opt_set(encoder->priv_data, "deadline", "good", 0);
        av_opt_set_int(encoder->priv_data, "cpu-used", 4, 0);
        av_opt_set_int(encoder->priv_data, "row-mt", 1, 0);
    } else if (format.encoder == std::string("libx264")) {
        av_opt_set_int(encoder->priv_data, "crf", factor, 0);
        // x264's AVX-512 macroblock-tree step reads past each row of macroblocks into memory it
        // never wrote, so without this the bytes depend on what the heap held before (a second
        // publish in one session differed). Its portable version also gives every processor the
        // same bytes.
        av_opt_set(encoder->priv_data, "x264-params", "cpu-independent=1", 0);
    } else if (format.encoder == std::string("prores_ks")) {
        av_opt_set(encoder->priv_data, "profile", "4444", 0);
        av_opt_set(encoder->priv_data, "vendor", "apl0", 0);
    }
}

// libavformat's own file output takes a write that stops short for a whole one, so a full disk
// could end in a damaged file reported as written. These callbacks write to the temporary file
// and report a short write as the failure it is.
constexpr int kOutputBufferBytes = 32768; // what libavformat's file output uses

int WriteToFile(void* opaque, std::uint8_t* data, int size) {
    auto* file = static_cast<CReplacingFile*>(opaque);
    if (file->Write(data, static_cast<std::size_t>(size))) {
        return size;
    }
    return AVERROR(errno ? errno : ENOSPC);
}

std::int64_t SeekInFile(void* opaque, std::int64_t offset, int whence) {
    const int descriptor = static_cast<CReplacingFile*>(opaque)->Descriptor();
    if (whence & AVSEEK_SIZE) {
        struct stat status {};
        return ::fstat(descriptor, &status) == 0 ? status.st_size : AVERROR(errno);
    }
    const off_t position = ::lseek(descriptor, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : position;
}

} // namespace

struct CMovieFileWriter::SLibav {
    AVCodecContext* encoder = nullptr;
    AVFormatContext* container = nullptr;
    AVStream* stream = nullptr; // owned by the container
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* converter = nullptr;
    CScalerInput input;
    AVIOContext* output = nullptr; // the container's, with our own write and seek

    ~SLibav() {
        sws_freeContext(converter);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        CloseOutput();
        avformat_free_context(container);
    }
    void CloseOutput() {
        if (container) {
            container->pb = nullptr;
        }
        if (output) {
            av_freep(&output->buffer);
        }
        avio_context_free(&output);
    }
};

CMovieFileWriter::CMovieFileWriter(SSettings settings)
    : settings_(std::move(settings)), av_(std::make_unique<SLibav>()) {
}

CMovieFileWriter::~CMovieFileWriter() = default;

std::string CMovieFileWriter::SizeProblem() const {
    const SMovieFormat& format = *settings_.format;
    const int width = settings_.width, height = settings_.height;
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width < 1 || height < 1 || width > format.maxDimension || height > format.maxDimension) {
        return std::string(format.Name()) + " takes 1 to " + std::to_string(format.maxDimension) +
               " pixels in width and height, not " + size;
    }
    if (format.evenSize && (width % 2 != 0 || height % 2 != 0)) {
        return std::string(format.Name()) + " needs an even width and height, not " + size;
    }
    return "";
}

SIoResult CMovieFileWriter::Open() {
    const SMovieFormat& format = *settings_.format;
    if (!HasMovieEncoder(format)) {
        return Fail("this machine's libavcodec has no " + std::string(format.encoder) + " encoder, which " +
                    format.Name() + " needs");
    }
    if (const std::string problem = SizeProblem(); !problem.empty()) {
        return Fail(problem);
    }
    // The encoders' own reports would go to the terminal; failures are reported here instead.
    av_log_set_level(AV_LOG_QUIET);
    SIoResult opened = OpenFile();
    if (opened) {
        opened = OpenEncoder();
    }
    if (opened) {
        opened = OpenConverter();
    }
    return opened;
}

SIoResult CMovieFileWriter::OpenFile() {
    if (const SIoResult created = replacing_.Create(settings_.path); !created) {
        return Fail(created.message);
    }
    // The muxer reads the file back by this name when it moves the MP4 index to the front.
    const int allocated = avformat_alloc_output_context2(&av_->container, nullptr, settings_.format->container,
                                                         replacing_.TemporaryPath().c_str());
    if (allocated < 0 || !av_->container) {
        return Fail("libavformat has no " + std::string(settings_.format->container) + " muxer");
    }
    // The same project publishes the same bytes: no random segment id, no library version.
    av_->container->flags |= AVFMT_FLAG_BITEXACT | AVFMT_FLAG_CUSTOM_IO;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kOutputBufferBytes));
    av_->output = buffer ? avio_alloc_context(buffer, kOutputBufferBytes, 1, &replacing_, nullptr, WriteToFile,
                                              SeekInFile)
                         : nullptr;
    if (!av_->output) {
        av_free(buffer);
        return Fail("out of memory");
    }
    av_->container->pb = av_->output;
    return SIoResult::Success();
}

SIoResult CMovieFileWriter::OpenEncoder() {
    const SMovieFormat& format = *settings_.format;
    const AVCodec* codec = avcodec_find_encoder_by_name(format.encoder);
    av_->encoder = avcodec_alloc_context3(codec);
    AVCodecContext* encoder = av_->encoder;
    const bool alpha = settings_.transparent && format.alphaPixelFormat;
    encoder->width = settings_.width;
    encoder->height = settings_.height;
    encoder->pix_fmt = av_get_pix_fmt(alpha ? format.alphaPixelFormat : format.pixelFormat);
    encoder->framerate = RateOf(settings_.framesPerSecond);
    encoder->time_base = av_inv_q(encoder->framerate);
    encoder->color_range = AVCOL_RANGE_MPEG;
    encoder->colorspace = AVCOL_SPC_SMPTE170M; // what libswscale converts RGB with by default
    encoder->thread_count = 0;                 // as many as there are cores
    encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    if (av_->container->oformat->flags & AVFMT_GLOBALHEADER) {
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    SetEncoderOptions(encoder, format, std::clamp(settings_.quality, 0, 5));
    const int opened = avcodec_open2(encoder, codec, nullptr);
    if (opened < 0) {
        return Fail("the encoder " + std::string(format.encoder) + " cannot take " +
                    std::to_string(settings_.width) + " x " + std::to_string(settings_.height) + " frames (" +
                    LibavText(opened) + ")");
    }
    av_->stream = avformat_new_stream(av_->container, nullptr);
    if (!av_->stream || avcodec_parameters_from_context(av_->stream->codecpar, encoder) < 0) {
        return Fail("the movie stream could not be set up");
    }
    av_->stream->time_base = encoder->time_base;
    av_->stream->avg_frame_rate = encoder->framerate;
    if (alpha) {
        av_dict_set(&av_->stream->metadata, "alpha_mode", "1", 0); // tells players the VP9 alpha is there
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0); // MP4 and MOV: the index first, to play while loading
    const int written = avformat_write_header(av_->container, &options);
    av_dict_free(&options);
    return written >= 0 ? SIoResult::Success()
                        : Fail("the file could not be written (" + LibavText(written) + ")");
}

SIoResult CMovieFileWriter::OpenConverter() {
    AVCodecContext* encoder = av_->encoder;
    av_->frame = av_frame_alloc();
    av_->packet = av_packet_alloc();
    if (!av_->frame || !av_->packet) {
        return Fail("out of memory");
    }
    av_->frame->format = encoder->pix_fmt;
    av_->frame->width = encoder->width;
    av_->frame->height = encoder->height;
    if (av_frame_get_buffer(av_->frame, 0) < 0) {
        return Fail("out of memory");
    }
    av_->converter =
        sws_getContext(encoder->width, encoder->height, AV_PIX_FMT_RGBA, encoder->width, encoder->height,
                       encoder->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!av_->converter) {
        return Fail("no conversion from RGBA to the encoder's pixel layout");
    }
    return av_->input.Allocate(AV_PIX_FMT_RGBA, encoder->width, encoder->height) ? SIoResult::Success()
                                                                                 : Fail("out of memory");
}

SIoResult CMovieFileWriter::Write(int index, const CRgbImage& rgbaBottomUp) {
    if (rgbaBottomUp.Channels() != 4 || rgbaBottomUp.Width() != settings_.width ||
        rgbaBottomUp.Height() != settings_.height) {
        return Fail("frame " + std::to_string(index) + " does not have the output size");
    }
    if (av_frame_make_writable(av_->frame) < 0) {
        return Fail("out of memory");
    }
    av_->input.ScaleBottomUp(av_->converter, rgbaBottomUp.Bits(), av_->frame);
    av_->frame->pts = index;
    if (!Encode(av_->frame)) {
        return Fail("frame " + std::to_string(index) +
                    " could not be encoded or written (is the disk full?)");
    }
    return SIoResult::Success();
}

bool CMovieFileWriter::Encode(const AVFrame* frame) {
    if (avcodec_send_frame(av_->encoder, frame) < 0) {
        return false;
    }
    for (;;) {
        const int received = avcodec_receive_packet(av_->encoder, av_->packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return true;
        }
        if (received < 0) {
            return false;
        }
        av_packet_rescale_ts(av_->packet, av_->encoder->time_base, av_->stream->time_base);
        av_->packet->stream_index = av_->stream->index;
        if (av_interleaved_write_frame(av_->container, av_->packet) < 0) {
            return false;
        }
    }
}

SIoResult CMovieFileWriter::Finish() {
    if (!Encode(nullptr) || av_write_trailer(av_->container) < 0) {
        return Fail("the file could not be finished (is the disk full?)");
    }
    // Moving the index to the front rewrites the file without reporting a failed write, and
    // the buffer's last write is not reported either: both show only in the context's error.
    avio_flush(av_->output);
    const int error = av_->output->error;
    av_->CloseOutput();
    if (error < 0) {
        replacing_.Discard();
        return Fail("the file could not be written (is the disk full?): " + LibavText(error));
    }
    if (const SIoResult committed = replacing_.Commit(); !committed) {
        return Fail(committed.message);
    }
    return WritePage();
}

std::string CMovieFileWriter::HtmlPath() const {
    return WithoutExtension(settings_.path) + ".html";
}

SIoResult CMovieFileWriter::WritePage() {
    const SMovieFormat& format = *settings_.format;
    if (!settings_.createHtml || !format.mimeType) {
        return SIoResult::Success();
    }
    const std::string page = VideoPageText(FileNameOf(settings_.path), format.mimeType, settings_.width,
                                           settings_.height, settings_.htmlColor);
    if (WriteTextFile(HtmlPath(), page)) {
        return SIoResult::Success();
    }
    return SIoResult::Failure("Cannot write the HTML page " + HtmlPath());
}

SIoResult CMovieFileWriter::Fail(const std::string& cause) const {
    return SIoResult::Failure("Cannot write the " + std::string(settings_.format->Name()) + " movie " +
                              settings_.path + ": " + cause);
}
