// Encodes 200 frames of 640 × 480 particle-like footage (soft glowing blobs drifting over black)
// with our Sorenson Spark encoder and with libavcodec's flv encoder at the same fixed quantiser,
// one thread each, and prints speed, size and PSNR of both. The last line is the ratio of our
// encoding time to libavcodec's. Times are the thread's CPU time, best of several runs taken in
// turns, so that other work on the machine disturbs both encoders alike and little.

#include "../tests/publish/SparkDecoder.h"
#include "base/Checksum.h"
#include "publish/H263Encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr int kFrameCount = 200;
constexpr int kKeyFrameInterval = 5;
constexpr int kRepeats = 5;

using Picture = std::vector<std::uint8_t>;

// Reads the calling thread's CPU clock, so time the thread spends descheduled or other processes'
// work is not counted; both encoders run on this thread.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Colour weights are in b, g, r order because they are added to the light buffer's bytes in that
// order.
struct CBlob {
    float x, y, vx, vy, radius;
    float b, g, r;
};

// Additive soft glows: each blob adds color × exp(-d² / r²) within 3 radii.
std::vector<Picture> ParticleFootage() {
    std::vector<CBlob> blobs;
    // A fixed seed makes the footage identical on every run. The generator keeps the top 24 bits
    // of the state and divides by 2^24, giving a fraction in [0, 1) that is scaled into [low,
    // high).
    std::uint32_t random = 2024u;
    auto next = [&random](float low, float high) {
        random = random * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(random >> 8) / 16777216.0f;
    };
    // Sixty blobs; vy is drawn from [-4, 1), so most blobs drift upward.
    for (int i = 0; i < 60; ++i) {
        blobs.push_back({next(0, kFrameWidth), next(0, kFrameHeight), next(-3, 3), next(-4, 1), next(4, 22),
                         next(0.1f, 0.6f), next(0.3f, 0.9f), next(0.6f, 1.0f)});
    }
    std::vector<Picture> pictures;
    // Glows accumulate in floats so overlapping blobs add before the single clamp to 8 bits.
    std::vector<float> light(static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 3);
    std::vector<std::uint8_t> frame(light.size());
    for (int index = 0; index < kFrameCount; ++index) {
        std::fill(light.begin(), light.end(), 0.0f);
        for (CBlob& blob : blobs) {
            // The square is truncated to 3 radii and clipped to the frame. For radius 10, reach is
            // 30 and the half-open loops cover at most 60 x 60 pixels.
            const int reach = static_cast<int>(3 * blob.radius);
            for (int y = std::max(0, int(blob.y) - reach); y < std::min(kFrameHeight, int(blob.y) + reach);
                 ++y) {
                for (int x = std::max(0, int(blob.x) - reach); x < std::min(kFrameWidth, int(blob.x) + reach);
                     ++x) {
                    const float dx = x - blob.x, dy = y - blob.y;
                    // At distance r the glow is 255 · e⁻¹ ≈ 94. At 3r it is about 0.03, so cutting
                    // off there loses almost nothing.
                    const float glow = 255.0f * std::exp(-(dx * dx + dy * dy) / (blob.radius * blob.radius));
                    float* pixel = &light[(static_cast<std::size_t>(y) * kFrameWidth + x) * 3];
                    pixel[0] += glow * blob.b;
                    pixel[1] += glow * blob.g;
                    pixel[2] += glow * blob.r;
                }
            }
            // Blobs move after being drawn, so the first frame shows their starting positions.
            blob.x += blob.vx;
            blob.y += blob.vy;
            // Only once the glow is entirely above the top edge does the blob reappear fully below
            // the bottom.
            if (blob.y < -3 * blob.radius) {
                blob.y = kFrameHeight + 3 * blob.radius; // rises again from the bottom
            }
            // Leaving horizontally reverses the velocity, so the blob moves back in on later
            // steps.
            if (blob.x < 0 || blob.x > kFrameWidth) {
                blob.vx = -blob.vx;
            }
        }
        // Values are non-negative, so the cast truncates after the clamp at 255.
        for (std::size_t i = 0; i < light.size(); ++i) {
            frame[i] = static_cast<std::uint8_t>(std::min(light[i], 255.0f));
        }
        Picture picture(CH263Encoder::PictureBufferSize(kFrameWidth, kFrameHeight));
        CH263Encoder::ConvertToYuv(kFrameWidth, kFrameHeight, frame.data(), 3, picture.data());
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

// Error and sample counts accumulate over all three planes of all decoded pictures. Psnr is
// 10·log10(255² / (squaredError / samples)).
struct CResult {
    double seconds = 1e30; // best run
    std::size_t bytes = 0;
    double squaredError = 0.0;
    std::size_t samples = 0;
    std::uint64_t checksum = kFnv1aStart; // of the coded stream: identical output, identical sum
    double Psnr() const {
        return 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(samples) / squaredError);
    }
};

// FNV-1a is chained across pictures in order, so the sum covers the whole stream.
void AddPicture(CResult& result, const std::vector<std::uint8_t>& coded) {
    result.bytes += coded.size();
    result.checksum = Fnv1a(result.checksum, coded.data(), coded.size());
}

// The source picture holds Y, then Cb, then Cr with no gaps. At 640 x 480, Cb starts at 307200 and
// Cr at 384000.
void AddError(CResult& result, const CDecodedPicture& decoded, const Picture& source) {
    const std::size_t lumaSize = static_cast<std::size_t>(kFrameWidth) * kFrameHeight;
    const std::vector<std::uint8_t>* planes[3] = {&decoded.y, &decoded.cb, &decoded.cr};
    const std::size_t offsets[3] = {0, lumaSize, lumaSize + lumaSize / 4};
    for (int plane = 0; plane < 3; ++plane) {
        for (std::size_t i = 0; i < planes[plane]->size(); ++i) {
            const double difference = double((*planes[plane])[i]) - source[offsets[plane] + i];
            result.squaredError += difference * difference;
        }
        result.samples += planes[plane]->size();
    }
}

using Stream = std::vector<std::vector<std::uint8_t>>; // the coded pictures

// Encodes every picture once with our encoder; returns the CPU time.
double EncodeOurs(const std::vector<Picture>& pictures, int quantiser, Stream& coded) {
    // Each run resets the stream to one empty entry per picture, so repeated runs replace rather
    // than append.
    coded.assign(pictures.size(), {});
    CH263Encoder encoder;
    const double start = CpuSeconds();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Pictures 0, 5, 10, … are intra, matching the gop_size given to libavcodec.
        if (i % kKeyFrameInterval == 0) {
            encoder.EncodeIntra(kFrameWidth, kFrameHeight, pictures[i].data(), quantiser, true);
        } else {
            encoder.EncodeInter(pictures[i].data(), quantiser, true, 6, false);
        }
        // A copy of each picture's coded bytes is kept for measuring after the timed loop. The
        // copy is inside the timing.
        coded[i].assign(encoder.Output(), encoder.Output() + encoder.OutputSize());
    }
    return CpuSeconds() - start;
}

// Frame rows may be padded to linesize, so planes are copied row by row: 640 x 480 luma, then 320
// x 240 for each chroma plane.
void CopyPicture(const Picture& picture, AVFrame* frame) {
    const std::uint8_t* source = picture.data();
    const int widths[3] = {kFrameWidth, kFrameWidth / 2, kFrameWidth / 2};
    const int heights[3] = {kFrameHeight, kFrameHeight / 2, kFrameHeight / 2};
    for (int plane = 0; plane < 3; ++plane) {
        for (int row = 0; row < heights[plane]; ++row) {
            std::copy(source, source + widths[plane], frame->data[plane] + row * frame->linesize[plane]);
            source += widths[plane];
        }
    }
}

// Encodes every picture once with libavcodec's flv encoder, a key frame every fifth picture;
// returns the CPU time, or a negative value when the encoder is missing.
double EncodeLibavcodec(const std::vector<Picture>& pictures, int quantiser, Stream& coded) {
    coded.assign(pictures.size(), {});
    // FLV1 is libavcodec's Sorenson Spark encoder. A missing encoder or failed allocation is
    // reported as -1.
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FLV1);
    AVCodecContext* context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    if (context == nullptr) {
        return -1.0;
    }
    context->width = kFrameWidth;
    context->height = kFrameHeight;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = {1, 20};
    context->gop_size = kKeyFrameInterval;
    context->max_b_frames = 0;
    context->thread_count = 1;
    // With QSCALE, the quantiser is fixed rather than rate-controlled. The same lambda is also set
    // on each frame's quality below.
    context->flags |= AV_CODEC_FLAG_QSCALE;
    context->global_quality = quantiser * FF_QP2LAMBDA;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    double seconds = -1.0;
    if (avcodec_open2(context, codec, nullptr) >= 0) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = kFrameWidth;
        frame->height = kFrameHeight;
        av_frame_get_buffer(frame, 0);
        std::size_t received = 0;
        const double start = CpuSeconds();
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            av_frame_make_writable(frame);
            CopyPicture(pictures[i], frame);
            frame->pts = static_cast<std::int64_t>(i);
            frame->quality = context->global_quality;
            // NONE leaves the picture type to the encoder, so gop_size decides where key frames
            // fall.
            frame->pict_type = AV_PICTURE_TYPE_NONE;
            avcodec_send_frame(context, frame);
            // Drains every packet available after each frame. The count keeps writes inside coded;
            // pictures never received stay empty.
            while (avcodec_receive_packet(context, packet) == 0 && received < coded.size()) {
                coded[received++].assign(packet->data, packet->data + packet->size);
                av_packet_unref(packet);
            }
        }
        // Only the send/receive loop is timed, not opening the codec or allocating buffers.
        seconds = CpuSeconds() - start;
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return seconds;
}

// Size, checksum and PSNR of a stream decoded with libavcodec.
CResult Measure(const std::vector<Picture>& pictures, const Stream& coded, double seconds) {
    CResult result;
    result.seconds = seconds;
    // One CSparkDecoder decodes both streams in stream order, so both PSNRs are computed the same
    // way. A picture that fails to decode adds bytes but no error or samples.
    CSparkDecoder decoder;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        AddPicture(result, coded[i]);
        CDecodedPicture decoded;
        if (decoder.Decode(coded[i].data(), coded[i].size(), decoded)) {
            AddError(result, decoded, pictures[i]);
        }
    }
    return result;
}

void Print(const char* name, int quantiser, const CResult& result) {
    // Frames per second is 200 divided by the best run's CPU seconds.
    std::printf("%-11s q%-2d  %7.1f fps  %9zu bytes  PSNR %.2f dB  stream %016llx\n", name, quantiser,
                kFrameCount / result.seconds, result.bytes, result.Psnr(),
                static_cast<unsigned long long>(result.checksum));
}

} // namespace

int main() {
    const std::vector<Picture> pictures = ParticleFootage();
    std::printf("%d frames of %d x %d, a key frame every %d\n", kFrameCount, kFrameWidth, kFrameHeight,
                kKeyFrameInterval);
    double ourSeconds = 0.0;
    double theirSeconds = 0.0;
    // One fine and one coarse quantiser.
    for (int quantiser : {4, 15}) {
        Stream ours;
        Stream theirs;
        double ourBest = 1e30;
        double theirBest = 1e30;
        // The two encoders alternate within each repeat and the minimum time of each is kept. The
        // streams measured come from the last run.
        for (int run = 0; run < kRepeats; ++run) {
            ourBest = std::min(ourBest, EncodeOurs(pictures, quantiser, ours));
            theirBest = std::min(theirBest, EncodeLibavcodec(pictures, quantiser, theirs));
        }
        // A negative best can only come from a missing encoder, since every real time is positive.
        if (theirBest < 0.0) {
            std::fprintf(stderr, "libavcodec's flv encoder is not available\n");
            return 1;
        }
        Print("vantorix", quantiser, Measure(pictures, ours, ourBest));
        Print("libavcodec", quantiser, Measure(pictures, theirs, theirBest));
        std::printf("time ratio q%d: %.3f\n", quantiser, ourBest / theirBest);
        ourSeconds += ourBest;
        theirSeconds += theirBest;
    }
    // The overall ratio uses summed best times, so the quantiser with longer encodes weighs more.
    std::printf("ratio of our time to libavcodec's: %.3f\n", ourSeconds / theirSeconds);
    return 0;
}
