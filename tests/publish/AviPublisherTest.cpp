/*
 * Publishes small synthetic movies through CAviPublisher and checks the results from outside.
 * ffprobe reports the stream fields and packet flags, ffmpeg decodes the pixels, and a small RIFF
 * walker reads the file's own parts and indexes. MakeFrames builds bottom-up frames, Publish
 * drives the open, write and close sequence, and ExpectDecodesTo flips each frame to top-down
 * order before comparing it exactly or by PSNR. Further tests cover key frame spacing, row
 * padding, frame rate storage, the reasons Open gives when it refuses, failed and abandoned runs,
 * and splitting into AVIX parts past a small part limit.
 */
#include "publish/AviPublisher.h"

#include "support/FileContents.h"
#include "support/FileSizeLimit.h"
#include "support/ProcessRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <optional>
#include <sstream>
#include <sys/resource.h>

namespace {

using Frame = std::vector<std::uint8_t>;

// 25 fps is stored as 25/1, the rate every round-trip probe expects.
constexpr float kFramesPerSecond = 25.0f;
constexpr int kDefaultQuality = 9000;
constexpr int kDefaultKeyFrameRate = 15;
constexpr int kDefaultDataRate = 10;

// 24 bits give 3 bytes per pixel and 32 bits give 4.
int BytesPerPixel(const SDibHeader& header) {
    return header.bitCount / 8;
}

// Frames as the publish run hands them over: bottom-up B,G,R(,A). Smooth ramps that move from frame
// to frame and differ per channel, so a lost, repeated, flipped or channel-swapped frame shows,
// while a lossy compressor still keeps them well.
std::vector<Frame> MakeFrames(const SDibHeader& header, int count) {
    const int bytes = BytesPerPixel(header);
    std::vector<Frame> frames;
    for (int f = 0; f < count; ++f) {
        Frame frame;
        for (int row = 0; row < header.height; ++row) {
            for (int x = 0; x < header.width; ++x) {
                // Values wrap through the uint8_t cast: at x = 100 in frame 0, blue is 300 mod 256
                // = 44.
                frame.push_back(static_cast<std::uint8_t>(x * 3 + f * 9));         // blue
                frame.push_back(static_cast<std::uint8_t>(row * 4 + f * 5));       // green
                frame.push_back(static_cast<std::uint8_t>(200 - x - row + f * 7)); // red
                if (bytes == 4) {
                    frame.push_back(static_cast<std::uint8_t>(x * 2 + row + f * 17)); // alpha
                }
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

// Decoders hand out the top row first.
Frame TopDown(const Frame& bottomUp, const SDibHeader& header) {
    // Rows here are unpadded, width times bytes per pixel: 64 pixels at 24 bits give 192 bytes.
    const std::size_t rowBytes = static_cast<std::size_t>(header.width) * BytesPerPixel(header);
    Frame flipped;
    // The last stored row, the top of the picture, is copied first.
    for (int row = header.height - 1; row >= 0; --row) {
        flipped.insert(flipped.end(), bottomUp.begin() + row * rowBytes,
                       bottomUp.begin() + (row + 1) * rowBytes);
    }
    return flipped;
}

// The byte offset (within the frame) of the first difference, if any.
std::optional<std::size_t> FirstDifference(const Frame& expected, const std::string& actual,
                                           std::size_t offset) {
    // Reads expected.size() bytes starting at offset; the caller has already checked that actual
    // is long enough.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != static_cast<std::uint8_t>(actual[offset + i])) {
            return i;
        }
    }
    return std::nullopt;
}

double Psnr(const Frame& expected, const std::string& actual, std::size_t offset) {
    double squares = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const double difference = expected[i] - static_cast<std::uint8_t>(actual[offset + i]);
        squares += difference * difference;
    }
    const double meanSquare = squares / static_cast<double>(expected.size());
    // Identical frames give 99 instead of dividing by zero; a mean square of 65.025 gives 10 ×
    // log10(65025 / 65.025) = 30 dB, the floor set for the lossy codecs.
    return meanSquare == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / meanSquare);
}

// Defaults are six uncompressed 64 × 48 24-bit frames at 25 fps with the writer's default part
// limit; each test changes only the fields it needs.
struct AviJob {
    std::uint32_t codec = kUncompressedFourcc;
    SDibHeader header = MakeDibHeader(64, 48, 24);
    int frameCount = 6;
    int keyFrameRate = kDefaultKeyFrameRate;
    float framesPerSecond = kFramesPerSecond;
    std::uint64_t riffPartLimit = CAviFileWriter::kDefaultRiffPartLimit;
};

// Publishes frames exactly as the publish run does: open, every frame, close.
bool Publish(const std::string& path, const AviJob& job, const std::vector<Frame>& frames) {
    // The part limit goes to the constructor so AviPartTest can force early splits.
    CAviPublisher publisher(job.riffPartLimit);
    // The frame count announced here caps the frames that may be written; one extra frame fails,
    // as a later test shows.
    if (!publisher.Open(path, job.header, job.frameCount, job.framesPerSecond, job.codec, kDefaultQuality,
                        job.keyFrameRate, kDefaultDataRate)) {
        return false;
    }
    for (const Frame& frame : frames) {
        if (!publisher.WriteFrame(frame.data())) {
            return false;
        }
    }
    return publisher.Close();
}

// The video stream as ffprobe sees it, with the packets counted by reading the file.
std::map<std::string, std::string> Probe(const std::string& path) {
    // -count_packets makes ffprobe read every packet to fill nb_read_packets, while nb_frames is
    // what the file itself declares.
    const ProcessResult probe =
        RunProcess({"ffprobe", "-v", "error", "-count_packets", "-select_streams", "v:0", "-show_entries",
                    "stream=codec_name,codec_tag_string,width,height,nb_frames,nb_read_packets,r_frame_rate",
                    "-of", "default=noprint_wrappers=1", path});
    EXPECT_EQ(probe.exitCode, 0) << probe.errors;
    EXPECT_EQ(probe.errors, "");
    std::map<std::string, std::string> fields;
    std::istringstream lines(probe.output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        // Splits at the first '=' only, so a value such as 25/1, or one holding '=', stays whole;
        // lines without '=' are skipped.
        if (equals != std::string::npos) {
            fields[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return fields;
}

// One entry per packet: whether ffprobe sees it as a key frame.
struct Packet {
    bool keyFrame;
    int size;
    bool operator==(const Packet&) const = default;
};

// The stream's packets as ffprobe reads them.
std::vector<Packet> Packets(const std::string& path) {
    // csv=p=0 prints one line per packet, with fields separated by commas and no section name.
    const ProcessResult probe = RunProcess({"ffprobe", "-v", "error", "-select_streams", "v:0",
                                            "-show_entries", "packet=flags,size", "-of", "csv=p=0", path});
    EXPECT_EQ(probe.exitCode, 0) << probe.errors;
    std::vector<Packet> packets;
    std::istringstream lines(probe.output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t comma = line.find(',');
        if (comma != std::string::npos) {
            // Text before the first comma is read as the size, and a 'K' right after it marks a
            // key frame.
            packets.push_back({line.compare(comma + 1, 1, "K") == 0, std::stoi(line.substr(0, comma))});
        }
    }
    return packets;
}

std::vector<bool> KeyFrameFlags(const std::string& path) {
    std::vector<bool> flags;
    for (const Packet& packet : Packets(path)) {
        flags.push_back(packet.keyFrame);
    }
    return flags;
}

// Decodes every frame with ffmpeg into top-down B,G,R or B,G,R,A bytes.
std::string Decode(const std::string& path, const SDibHeader& header) {
    // The raw output has no row padding and, like TopDown, starts at the top row; bgra keeps the
    // alpha channel for 32-bit headers.
    const ProcessResult decode = RunProcess({"ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo",
                                             "-pix_fmt", header.bitCount == 32 ? "bgra" : "bgr24", "-"});
    EXPECT_EQ(decode.exitCode, 0) << decode.errors;
    EXPECT_EQ(decode.errors, "");
    return decode.output;
}

// minimumPsnr 0: the decoded frames must equal the input exactly.
void ExpectDecodesTo(const std::string& path, const SDibHeader& header, const std::vector<Frame>& frames,
                     double minimumPsnr = 0) {
    const std::string decoded = Decode(path, header);
    const std::size_t frameBytes = FrameByteCount(header);
    // Asserting the total size first keeps the per-frame comparisons from reading past the decoded
    // data.
    ASSERT_EQ(decoded.size(), frames.size() * frameBytes);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Frame expected = TopDown(frames[i], header);
        if (minimumPsnr == 0) {
            EXPECT_EQ(FirstDifference(expected, decoded, i * frameBytes), std::nullopt);
        } else {
            EXPECT_GE(Psnr(expected, decoded, i * frameBytes), minimumPsnr);
        }
    }
}

class AviPublisherTest : public testing::Test {
protected:
    CTempFolder folder_;
};

struct CodecCase {
    const char* name;
    std::uint32_t codec;
    int depth;
    const char* codecName; // as ffprobe names the stream
    double minimumPsnr;    // 0: lossless
};

class AviCodecRoundTripTest : public AviPublisherTest, public testing::WithParamInterface<CodecCase> {};

// Every compressor (and both uncompressed depths) gives a file that ffprobe reads with the announced
// stream, that decodes to the frames that went in, alpha included, and that is the same byte for byte
// when written again.
TEST_P(AviCodecRoundTripTest, DecodesToTheFramesThatWentIn) {
    // Each codec case uses the default six 64 × 48 frames; only the codec and the depth vary.
    const CodecCase& codec = GetParam();
    AviJob job;
    job.codec = codec.codec;
    job.header = MakeDibHeader(64, 48, codec.depth);
    const std::vector<Frame> frames = MakeFrames(job.header, job.frameCount);
    const std::string path = folder_.File("movie.avi");
    ASSERT_TRUE(Publish(path, job, frames));

    std::map<std::string, std::string> stream = Probe(path);
    EXPECT_EQ(stream["codec_name"], codec.codecName);
    // The tag is compared only for compressors; for 0 and kUncompressedFourcc only the codec name
    // rawvideo is checked.
    if (IsCompressor(codec.codec)) {
        EXPECT_EQ(stream["codec_tag_string"], FourccText(codec.codec));
    }
    EXPECT_EQ(stream["width"], "64");
    EXPECT_EQ(stream["height"], "48");
    EXPECT_EQ(stream["r_frame_rate"], "25/1");
    // nb_frames is what the file declares and nb_read_packets what ffprobe counted by reading it;
    // both must be 6.
    EXPECT_EQ(stream["nb_frames"], "6");
    EXPECT_EQ(stream["nb_read_packets"], "6");
    ExpectDecodesTo(path, job.header, frames, codec.minimumPsnr);

    const std::string again = folder_.File("again.avi");
    ASSERT_TRUE(Publish(again, job, frames));
    // Comparing inside EXPECT_TRUE keeps a failure from printing both whole files; equal bytes
    // show that the output depends only on the inputs.
    EXPECT_TRUE(ReadFileText(path) == ReadFileText(again)) << "output differs between two identical runs";
}

// Lossless codecs must decode exactly (a minimum of 0 means exact), while Motion JPEG and MPEG-4
// need at least 30 dB; 32-bit cases check that alpha survives.
INSTANTIATE_TEST_SUITE_P(
    Codecs, AviCodecRoundTripTest,
    testing::Values(CodecCase{"Uncompressed24", kUncompressedFourcc, 24, "rawvideo", 0},
                    CodecCase{"Uncompressed32", kUncompressedFourcc, 32, "rawvideo", 0},
                    CodecCase{"ZeroIsUncompressed", 0, 24, "rawvideo", 0},
                    CodecCase{"Ffv1_24", MakeFourcc('F', 'F', 'V', '1'), 24, "ffv1", 0},
                    CodecCase{"Ffv1_32", MakeFourcc('F', 'F', 'V', '1'), 32, "ffv1", 0},
                    CodecCase{"Huffyuv24", MakeFourcc('H', 'F', 'Y', 'U'), 24, "huffyuv", 0},
                    CodecCase{"Huffyuv32", MakeFourcc('H', 'F', 'Y', 'U'), 32, "huffyuv", 0},
                    CodecCase{"UtVideoRgb", MakeFourcc('U', 'L', 'R', 'G'), 24, "utvideo", 0},
                    CodecCase{"UtVideoRgba24", MakeFourcc('U', 'L', 'R', 'A'), 24, "utvideo", 0},
                    CodecCase{"UtVideoRgba32", MakeFourcc('U', 'L', 'R', 'A'), 32, "utvideo", 0},
                    CodecCase{"MagicYuvRgb", MakeFourcc('M', '8', 'R', 'G'), 24, "magicyuv", 0},
                    CodecCase{"MagicYuvRgba", MakeFourcc('M', '8', 'R', 'A'), 32, "magicyuv", 0},
                    CodecCase{"Png24", MakeFourcc('p', 'n', 'g', ' '), 24, "png", 0},
                    CodecCase{"Png32", MakeFourcc('p', 'n', 'g', ' '), 32, "png", 0},
                    CodecCase{"MotionJpeg", MakeFourcc('M', 'J', 'P', 'G'), 24, "mjpeg", 30},
                    CodecCase{"Mpeg4", MakeFourcc('X', 'V', 'I', 'D'), 24, "mpeg4", 30}),
    [](const testing::TestParamInfo<CodecCase>& param) { return std::string(param.param.name); });

TEST_F(AviPublisherTest, KeyFramesFollowTheKeyFrameRate) {
    struct Case {
        std::uint32_t codec;
        int keyFrameRate;
        std::vector<bool> keyFrames;
    };
    // With a key frame rate of 3 over 8 frames, MPEG-4 must mark frames 0, 3 and 6 only, while
    // every uncompressed frame is a key frame.
    const std::vector<Case> cases = {
        {kUncompressedFourcc, 3, std::vector<bool>(8, true)}, // every uncompressed frame is a key frame
        {MakeFourcc('X', 'V', 'I', 'D'), 3, {true, false, false, true, false, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FourccText(c.codec));
        AviJob job;
        job.codec = c.codec;
        job.frameCount = 8;
        job.keyFrameRate = c.keyFrameRate;
        // Naming the file after the codec gives each case its own file.
        const std::string path = folder_.File(FourccText(c.codec) + ".avi");
        ASSERT_TRUE(Publish(path, job, MakeFrames(job.header, job.frameCount)));
        EXPECT_EQ(KeyFrameFlags(path), c.keyFrames);
    }
}

// Bitmap rows are stored padded to 32-bit words; frames of a width that needs padding still decode exactly.
TEST_F(AviPublisherTest, UncompressedRowsArePadded) {
    AviJob job;
    job.header = MakeDibHeader(30, 16, 24);
    const std::vector<Frame> frames = MakeFrames(job.header, job.frameCount);
    const std::string path = folder_.File("movie.avi");
    ASSERT_TRUE(Publish(path, job, frames));
    // 30 pixels × 3 bytes = 90, padded to the next multiple of 4 = 92 bytes a row, so each packet
    // holds 92 × 16 = 1472 bytes and is a key frame.
    const Packet padded{true, 92 * 16};
    EXPECT_EQ(Packets(path), std::vector<Packet>(frames.size(), padded));
    ExpectDecodesTo(path, job.header, frames);
}

// The stream counts frames per 1000 seconds.
TEST_F(AviPublisherTest, FrameRateIsStoredInThousandths) {
    // In thousandths, 29.97 is 29970/1000, reduced to 2997/100, and 12.5 is 12500/1000 = 25/2.
    const std::vector<std::pair<float, std::string>> cases = {
        {25.0f, "25/1"}, {29.97f, "2997/100"}, {12.5f, "25/2"}};
    for (const auto& [rate, expected] : cases) {
        SCOPED_TRACE(expected);
        AviJob job;
        job.codec = MakeFourcc('X', 'V', 'I', 'D');
        job.frameCount = 2;
        job.framesPerSecond = rate;
        const std::string path = folder_.File("movie.avi");
        ASSERT_TRUE(Publish(path, job, MakeFrames(job.header, job.frameCount)));
        EXPECT_EQ(Probe(path)["r_frame_rate"], expected);
    }
}

// A failed frame abandons the file: what was at the path before stays (here: nothing).
TEST_F(AviPublisherTest, OneFrameMoreThanAnnouncedFailsAndLeavesNoFile) {
    AviJob job;
    job.frameCount = 3;
    // Four frames are made for three announced, so the last write goes past the count.
    const std::vector<Frame> frames = MakeFrames(job.header, 4);
    const std::string path = folder_.File("movie.avi");
    CAviPublisher publisher;
    ASSERT_TRUE(publisher.Open(path, job.header, job.frameCount, kFramesPerSecond, job.codec, kDefaultQuality,
                               kDefaultKeyFrameRate, kDefaultDataRate));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(publisher.WriteFrame(frames[i].data()));
    }
    EXPECT_FALSE(publisher.WriteFrame(frames[3].data()));
    EXPECT_FALSE(publisher.IsOpen()) << "a failed frame closes the writer";
    EXPECT_FALSE(publisher.Close());
    // An empty folder shows that neither the target file nor any partial output was left behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
}

// A run that stops early (cancelled) leaves the file it would have replaced as it was.
TEST_F(AviPublisherTest, StoppedRunKeepsTheEarlierFile) {
    const SDibHeader header = MakeDibHeader(32, 16, 24);
    const std::vector<Frame> frames = MakeFrames(header, 4);
    const std::string path = folder_.File("movie.avi");
    // Content that the stopped run must not overwrite.
    WriteFileBytes(path, {'o', 'l', 'd'});
    {
        CAviPublisher publisher;
        // 100 frames are announced but only 4 are written, so the publisher is destroyed long
        // before it could finish.
        ASSERT_TRUE(publisher.Open(path, header, 100, kFramesPerSecond, MakeFourcc('F', 'F', 'V', '1'),
                                   kDefaultQuality, kDefaultKeyFrameRate, kDefaultDataRate));
        for (const Frame& frame : frames) {
            ASSERT_TRUE(publisher.WriteFrame(frame.data()));
        }
    } // dropped unfinished, as when the publish dialog goes away
    EXPECT_EQ(ReadFileBytes(path), (Bytes{'o', 'l', 'd'}));
    // Exactly one entry means the old file and nothing beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 1);
}

TEST_F(AviPublisherTest, OpenRefusals) {
    struct Case {
        const char* name;
        std::string path;
        SDibHeader header;
        float framesPerSecond;
        std::uint32_t codec;
    };
    const SDibHeader good = MakeDibHeader(64, 48, 24);
    SDibHeader eightBit = good;
    eightBit.bitCount = 8;
    const std::string path = folder_.File("movie.avi");
    // Each case breaks one requirement: an empty path, an empty or 8-bit header, a missing folder,
    // a codec that refuses the header, or a frame rate of 0 or 0.0005 fps, which is 0.5
    // thousandths and so below one stored unit.
    const std::vector<Case> cases = {
        {"no path", "", good, kFramesPerSecond, kUncompressedFourcc},
        {"no header", path, SDibHeader{}, kFramesPerSecond, kUncompressedFourcc},
        {"8-bit header", path, eightBit, kFramesPerSecond, kUncompressedFourcc},
        {"missing folder", folder_.File("missing/movie.avi"), good, kFramesPerSecond, kUncompressedFourcc},
        {"alpha into MJPEG", path, MakeDibHeader(64, 48, 32), kFramesPerSecond,
         MakeFourcc('M', 'J', 'P', 'G')},
        {"unknown compressor", path, good, kFramesPerSecond, MakeFourcc('Q', 'Z', 'X', '9')},
        {"no frame rate", path, good, 0.0f, kUncompressedFourcc},
        {"frame rate below 1/1000", path, good, 0.0005f, kUncompressedFourcc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAviPublisher publisher;
        EXPECT_FALSE(publisher.Open(c.path, c.header, 5, c.framesPerSecond, c.codec, kDefaultQuality,
                                    kDefaultKeyFrameRate, kDefaultDataRate));
        EXPECT_FALSE(publisher.IsOpen());
        EXPECT_FALSE(publisher.Close());
        // All the cases share one path, so its absence after each case shows that no refused Open
        // created a file there.
        EXPECT_FALSE(std::filesystem::exists(path)) << "a refused Open writes nothing";
    }
}

TEST_F(AviPublisherTest, OpenSaysWhyItFailed) {
    const SDibHeader good = MakeDibHeader(64, 48, 24);
    const std::string path = folder_.File("movie.avi");
    // A directory in the file's place makes creation fail, and the system's error text appears in
    // parentheses.
    std::filesystem::create_directory(folder_.File("taken.avi"));
    const struct {
        const char* name;
        std::string path;
        SDibHeader header;
        std::uint32_t codec;
        std::string cause;
    } cases[] = {
        {"missing folder", folder_.File("missing/movie.avi"), good, kUncompressedFourcc,
         "the folder " + folder_.File("missing") + " does not exist"},
        // The folder speaks before the compressor.
        {"missing folder and alpha into MJPEG", folder_.File("missing/movie.avi"), MakeDibHeader(64, 48, 32),
         MakeFourcc('M', 'J', 'P', 'G'), "the folder " + folder_.File("missing") + " does not exist"},
        {"alpha into MJPEG", path, MakeDibHeader(64, 48, 32), MakeFourcc('M', 'J', 'P', 'G'),
         "the compressor Motion JPEG cannot take 64 x 48 frames with alpha"},
        {"too wide for MPEG-4", path, MakeDibHeader(9000, 16, 24), MakeFourcc('X', 'V', 'I', 'D'),
         "the compressor MPEG-4 Part 2 (Xvid compatible) cannot take 9000 x 16 frames"},
        {"unknown compressor", path, good, MakeFourcc('Q', 'Z', 'X', '9'),
         "the compressor Unknown cannot take 64 x 48 frames"},
        {"a folder in the file's place", folder_.File("taken.avi"), good, kUncompressedFourcc,
         "the file could not be created (Is a directory)"},
    };
    for (const auto& c : cases) {
        CAviPublisher publisher;
        // Open returns an SIoResult that tests as false on failure and carries the cause in
        // message.
        const SIoResult opened = publisher.Open(c.path, c.header, 5, kFramesPerSecond, c.codec,
                                                kDefaultQuality, kDefaultKeyFrameRate, kDefaultDataRate);
        EXPECT_FALSE(opened) << c.name;
        EXPECT_EQ(opened.message, c.cause) << c.name;
    }
}

TEST_F(AviPublisherTest, SecondOpenIsRefusedAndTheFirstFileCarriesOn) {
    AviJob job;
    const std::vector<Frame> frames = MakeFrames(job.header, job.frameCount);
    const std::string first = folder_.File("first.avi");
    const std::string second = folder_.File("second.avi");
    CAviPublisher publisher;
    ASSERT_TRUE(publisher.Open(first, job.header, job.frameCount, kFramesPerSecond, job.codec, kDefaultQuality,
                               kDefaultKeyFrameRate, kDefaultDataRate));
    // The refused second Open must not create its file or disturb the first, which still takes
    // every frame and closes.
    EXPECT_FALSE(publisher.Open(second, job.header, job.frameCount, kFramesPerSecond, job.codec,
                                kDefaultQuality, kDefaultKeyFrameRate, kDefaultDataRate));
    EXPECT_FALSE(std::filesystem::exists(second));
    for (const Frame& frame : frames) {
        EXPECT_TRUE(publisher.WriteFrame(frame.data()));
    }
    EXPECT_TRUE(publisher.Close());
    ExpectDecodesTo(first, job.header, frames);
}

// A frame that cannot be written fails at once and closes the writer.
TEST_F(AviPublisherTest, FrameWriteErrorIsReported) {
    const SDibHeader header = MakeDibHeader(256, 256, 32);
    const std::vector<Frame> frames = MakeFrames(header, 1);
    // One 256 × 256 frame at 4 bytes per pixel is 262144 bytes, four times the 65536 bytes passed
    // to CFileSizeLimit, so its write cannot complete.
    CFileSizeLimit limit(64 * 1024);
    CAviPublisher publisher;
    ASSERT_TRUE(publisher.Open(folder_.File("movie.avi"), header, 1, kFramesPerSecond, kUncompressedFourcc,
                               kDefaultQuality, kDefaultKeyFrameRate, kDefaultDataRate));
    EXPECT_FALSE(publisher.WriteFrame(frames[0].data()));
    EXPECT_FALSE(publisher.IsOpen());
}

// When only the end of the file (indexes, final counts) cannot be written, Close says so.
TEST_F(AviPublisherTest, CloseReportsAnUnfinishedFile) {
    for (std::uint32_t codec : {kUncompressedFourcc, MakeFourcc('F', 'F', 'V', '1')}) {
        SCOPED_TRACE(FourccText(codec));
        AviJob job;
        job.codec = codec;
        job.frameCount = 3;
        const std::vector<Frame> frames = MakeFrames(job.header, job.frameCount);
        const std::string complete = folder_.File("complete.avi");
        ASSERT_TRUE(Publish(complete, job, frames));

        // One byte under the complete file's size: the frames still fit, as the writes below
        // expect, but the file's end does not.
        CFileSizeLimit limit(std::filesystem::file_size(complete) - 1);
        CAviPublisher publisher;
        ASSERT_TRUE(publisher.Open(folder_.File("short.avi"), job.header, job.frameCount, kFramesPerSecond,
                                   codec, kDefaultQuality, kDefaultKeyFrameRate, kDefaultDataRate));
        for (const Frame& frame : frames) {
            EXPECT_TRUE(publisher.WriteFrame(frame.data()));
        }
        EXPECT_FALSE(publisher.Close());
    }
}

// --- The file's own structure: parts and indexes, read back independently of the writer.

std::uint32_t Le32(const std::string& bytes, std::uint64_t at) {
    // Little endian: the highest byte is read first and shifted down, so the bytes 10 00 00 00
    // give 16.
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
    }
    return value;
}
std::uint64_t Le64(const std::string& bytes, std::uint64_t at) {
    // The low 32 bits come first, then the high 32.
    return Le32(bytes, at) | static_cast<std::uint64_t>(Le32(bytes, at + 4)) << 32;
}
std::string Id(const std::string& bytes, std::uint64_t at) {
    return bytes.substr(at, 4);
}

struct RiffPart {
    std::uint64_t start;
    std::uint32_t size;
    std::string form;
};

std::vector<RiffPart> TopLevelParts(const std::string& file) {
    std::vector<RiffPart> parts;
    std::uint64_t at = 0;
    // Each part has an 8-byte header and a 4-byte form, and its size field counts from the form
    // on; an odd size is followed by one pad byte.
    while (at + 12 <= file.size()) {
        EXPECT_EQ(Id(file, at), "RIFF");
        parts.push_back({at, Le32(file, at + 4), Id(file, at + 8)});
        at += 8 + parts.back().size + (parts.back().size & 1);
    }
    // The walk must end exactly at the file's end; a leftover or an overrun means a wrong size
    // field.
    EXPECT_EQ(at, file.size()) << "parts do not add up to the file";
    return parts;
}

// The position of the first chunk with this id, searching lists depth-first.
std::optional<std::uint64_t> FindChunk(const std::string& file, std::uint64_t begin, std::uint64_t end,
                                       const std::string& id) {
    // Inside a LIST or RIFF the search skips the 4-byte list type and descends before moving past
    // the chunk.
    for (std::uint64_t at = begin; at + 8 <= end;) {
        const std::uint32_t size = Le32(file, at + 4);
        if (Id(file, at) == id) {
            return at;
        }
        if (Id(file, at) == "LIST" || Id(file, at) == "RIFF") {
            if (auto inner = FindChunk(file, at + 12, at + 8 + size, id)) {
                return inner;
            }
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

void ExpectFrameChunk(const std::string& file, std::uint64_t chunk, std::uint32_t size) {
    ASSERT_LT(chunk + 8, file.size());
    // Ids that start with 00 belong to stream 0, the only stream written here.
    EXPECT_EQ(Id(file, chunk).substr(0, 2), "00");
    EXPECT_EQ(Le32(file, chunk + 4), size);
}

// A chunk directly inside a RIFF part (for a LIST, one of this list type).
std::optional<std::uint64_t> FindInPart(const std::string& file, const RiffPart& part, const std::string& id,
                                        const std::string& listType = "") {
    // Only the part's direct children are visited, never the contents of nested lists.
    for (std::uint64_t at = part.start + 12; at + 8 <= part.start + 8 + part.size;) {
        if (Id(file, at) == id && (listType.empty() || Id(file, at + 8) == listType)) {
            return at;
        }
        at += 8 + Le32(file, at + 4) + (Le32(file, at + 4) & 1);
    }
    return std::nullopt;
}

// Follows every 'idx1' entry of the first part to its chunk; returns the number of entries.
std::uint32_t CheckLegacyIndex(const std::string& file, const RiffPart& first) {
    const std::optional<std::uint64_t> movi = FindInPart(file, first, "LIST", "movi");
    const std::optional<std::uint64_t> index = FindInPart(file, first, "idx1");
    if (!movi || !index) {
        ADD_FAILURE() << "no movi list or no idx1";
        return 0;
    }
    // Each idx1 entry is 16 bytes: chunk id, flags, offset and size, with the offset at +8 and the
    // size at +12.
    const std::uint32_t entries = Le32(file, *index + 4) / 16;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint64_t entry = *index + 8 + 16 * i;
        // Offsets count from the list type 'movi'.
        ExpectFrameChunk(file, *movi + 8 + Le32(file, entry + 8), Le32(file, entry + 12));
    }
    return entries;
}

// Follows the super index to every part's 'ix00' and every 'ix00' entry to its chunk; returns the
// frame count of each part.
std::vector<std::uint32_t> CheckOpenDmlIndex(const std::string& file, const RiffPart& first) {
    std::vector<std::uint32_t> partFrames;
    // The super index is searched for inside the first part only; a file without one yields no
    // part counts.
    const std::optional<std::uint64_t> superIndex = FindChunk(file, 12, first.start + 8 + first.size, "indx");
    if (!superIndex) {
        return partFrames;
    }
    // The super index holds its entry count at +12 and 16-byte entries from +32: the part index
    // position (64 bits), its size and its frame count.
    const std::uint32_t parts = Le32(file, *superIndex + 12);
    for (std::uint32_t p = 0; p < parts; ++p) {
        const std::uint64_t entry = *superIndex + 32 + 16 * p;
        const std::uint64_t partIndex = Le64(file, entry);
        EXPECT_EQ(Id(file, partIndex), "ix00");
        // The entry's size counts the part index chunk together with its 8-byte header.
        EXPECT_EQ(Le32(file, partIndex + 4) + 8, Le32(file, entry + 8));
        const std::uint32_t entries = Le32(file, partIndex + 12);
        EXPECT_EQ(entries, Le32(file, entry + 12)) << "duration of part " << p;
        // Offsets in the part index are relative to this 64-bit base at +20, and its 8-byte
        // entries start at +32.
        const std::uint64_t base = Le64(file, partIndex + 20);
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::uint64_t chunkEntry = partIndex + 32 + 8 * i;
            // Each entry points at the frame data, so 8 is subtracted to reach the chunk header;
            // bit 31 of the size marks a non-key frame and is masked off.
            ExpectFrameChunk(file, base + Le32(file, chunkEntry) - 8,
                             Le32(file, chunkEntry + 4) & 0x7FFFFFFFu);
        }
        partFrames.push_back(entries);
    }
    return partFrames;
}

struct PartCase {
    const char* name;
    std::uint32_t codec;
    int depth;
    std::uint64_t riffPartLimit;
    bool splits;
};

class AviPartTest : public AviPublisherTest, public testing::WithParamInterface<PartCase> {};

// Past the part limit the file goes on in AVIX parts with OpenDML indexes; a small limit stands in
// for 1 GiB. Every frame must still be found, by ffprobe and through the file's own indexes.
TEST_P(AviPartTest, EveryFrameIsIndexedAndDecodes) {
    AviJob job;
    job.codec = GetParam().codec;
    job.header = MakeDibHeader(32, 32, GetParam().depth);
    job.frameCount = 60;
    job.riffPartLimit = GetParam().riffPartLimit;
    const std::vector<Frame> frames = MakeFrames(job.header, job.frameCount);
    const std::string path = folder_.File("movie.avi");
    ASSERT_TRUE(Publish(path, job, frames));

    const std::string file = ReadFileText(path);
    const std::vector<RiffPart> parts = TopLevelParts(file);
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts[0].form, "AVI ");
    for (std::size_t i = 1; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].form, "AVIX");
    }
    for (const RiffPart& part : parts) {
        // Every part, header included, must stay within the limit.
        EXPECT_LE(part.size + 8u, job.riffPartLimit);
    }
    const std::uint32_t firstPartFrames = CheckLegacyIndex(file, parts[0]);
    const std::vector<std::uint32_t> partFrames = CheckOpenDmlIndex(file, parts[0]);
    // A split file needs a super index that lists every part, with the first part's count agreeing
    // with idx1 and all counts adding up to 60.
    if (GetParam().splits) {
        EXPECT_GE(parts.size(), 3u);
        ASSERT_EQ(partFrames.size(), parts.size());
        EXPECT_EQ(partFrames[0], firstPartFrames);
        EXPECT_EQ(std::accumulate(partFrames.begin(), partFrames.end(), 0u), 60u);
    } else {
        EXPECT_EQ(parts.size(), 1u);
        EXPECT_TRUE(partFrames.empty()) << "a one-part file is a plain AVI";
        EXPECT_EQ(firstPartFrames, 60u);
    }

    std::map<std::string, std::string> stream = Probe(path);
    EXPECT_EQ(stream["nb_frames"], "60");
    EXPECT_EQ(stream["nb_read_packets"], "60");
    ExpectDecodesTo(path, job.header, frames);
}

// A 32 × 32 24-bit frame is 3072 bytes, so 60 of them, 184320 bytes, need at least three 64 KiB
// parts.
constexpr std::uint64_t kSmallPart = 64 * 1024;

// FFV1 compresses, so its limit is cut to an eighth, 8192 bytes, to still force splits; OnePart
// keeps the default limit and must stay a plain AVI.
INSTANTIATE_TEST_SUITE_P(
    Parts, AviPartTest,
    testing::Values(PartCase{"OnePart", kUncompressedFourcc, 24, CAviFileWriter::kDefaultRiffPartLimit, false},
                    PartCase{"Uncompressed", kUncompressedFourcc, 24, kSmallPart, true},
                    PartCase{"UncompressedAlpha", kUncompressedFourcc, 32, kSmallPart, true},
                    PartCase{"Ffv1Alpha", MakeFourcc('F', 'F', 'V', '1'), 32, kSmallPart / 8, true}),
    [](const testing::TestParamInfo<PartCase>& param) { return std::string(param.param.name); });

} // namespace
