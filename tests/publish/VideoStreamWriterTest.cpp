/*
 * Checks CVideoStreamWriter's FLV and SWF output byte by byte, and through ffprobe and ffmpeg when
 * they are installed. WriteStream drives each stream in the order the writer needs: Open, then
 * WriteFrame for frames 0 to frameCount − 1, then Close, stopping at the first failure. The
 * hand-parsing tests walk tags with Le for SWF fields and Be for FLV fields. Further tests pin the
 * exact bytes of a reference stream, the placement of key frames, the refusal of bad settings
 * before any file exists, frame order and size checks, reporting of write errors, reuse of one
 * writer, and an abandoned run.
 */
#include "publish/VideoStreamWriter.h"

#include "base/Checksum.h"
#include "image/RgbImage.h"
#include "publish/SyntheticFrames.h"
#include "support/FileContents.h"
#include "support/ProcessRunner.h"
#include "support/TempFolder.h"
#include "swf/SwfBitReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The FLV header and its metadata tag.
constexpr std::size_t kFlvHeaderSize = 64;

// Little-endian, read from the highest byte down: bytes 0x0A 0x0F give 0x0F0A. at() throws past
// the end, so a short file fails the test instead of being read beyond.
std::uint32_t Le(const Bytes& b, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | b.at(at + static_cast<std::size_t>(i));
    }
    return value;
}

// Big-endian, as FLV stores its sizes and timestamps.
std::uint32_t Be(const Bytes& b, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        value = value << 8 | b.at(at + static_cast<std::size_t>(i));
    }
    return value;
}

// Defaults for every test stream: 12 frames at 20 per second, a key frame every 5 and quantiser 8.
// Tests override single fields with designated initializers.
struct CStream {
    int width = 32;
    int height = 24;
    float framesPerSecond = 20.0f;
    int frameCount = 12;
    int keyFrameInterval = 5;
    int quantiser = 8;
    CSyntheticScene scene = CSyntheticScene::MovingSquare;
};

// Writes a whole stream; false when any call fails.
SIoResult WriteStream(CVideoStreamWriter& writer, const std::string& path, bool flv, const CStream& s) {
    // The first failing call's result is returned unchanged, so its message reaches the test.
    if (SIoResult opened =
            writer.Open(path, s.framesPerSecond, s.frameCount, s.width, s.height, s.keyFrameInterval,
                        s.quantiser, flv, 550, CVideoStreamWriter::kSorensonCodec);
        !opened) {
        return opened;
    }
    for (int i = 0; i < s.frameCount; ++i) {
        const Bytes frame = SyntheticFrame(s.scene, s.width, s.height, i);
        if (SIoResult written = writer.WriteFrame(i, frame.data(), s.width, s.height); !written) {
            return written;
        }
    }
    return writer.Close();
}

bool WriteStream(const std::string& path, bool flv, const CStream& s) {
    // A fresh writer each time; the overload taking a writer is used to test reuse.
    CVideoStreamWriter writer;
    return WriteStream(writer, path, flv, s).succeeded;
}

// The bytes of a stream written to path; empty when writing failed.
Bytes WrittenFile(const std::string& path, bool flv, const CStream& s) {
    // An empty result makes the callers' size assertions fail instead of reading a missing file.
    return WriteStream(path, flv, s) ? ReadFileBytes(path) : Bytes{};
}

// --- FLV -------------------------------------------------------------------------------------

TEST(VideoStreamWriter, FlvHasItsHeaderMetadataAndOneVideoTagPerFrame) {
    CTempFolder folder;
    const std::string path = folder.File("clip.flv");
    const CStream stream{.width = 16, .height = 16, .frameCount = 120};
    const Bytes file = WrittenFile(path, true, stream);

    // The fixed opening bytes must match exactly; the eight duration bytes at 53 to 60 are checked
    // separately below.
    const std::uint8_t header[] = {'F', 'L', 'V', 1,   1,   0,   0,   0,   9,   0,   0, 0, 0,  18,
                                   0,   0,   40,  0,   0,   0,   0,   0,   0,   0,   2, 0, 10, 'o',
                                   'n', 'M', 'e', 't', 'a', 'D', 'a', 't', 'a', 8,   0, 0, 0,  1,
                                   0,   8,   'd', 'u', 'r', 'a', 't', 'i', 'o', 'n', 0};
    ASSERT_GE(file.size(), kFlvHeaderSize);
    EXPECT_TRUE(std::equal(std::begin(header), std::end(header), file.begin()));
    std::uint64_t durationBits = 0;
    for (int i = 0; i < 8; ++i) {
        durationBits = durationBits << 8 | file[53 + static_cast<std::size_t>(i)];
    }
    // The duration is stored as a big-endian double, assembled byte by byte into durationBits and
    // reinterpreted.
    EXPECT_EQ(std::bit_cast<double>(durationBits), 6.0); // 120 frames at 20 per second
    EXPECT_EQ(Be(file, 61, 3), 9u);                      // the array's end marker

    // Each tag is preceded by the size of the one before it. The first must be 51, the metadata
    // tag, which with the 13 bytes before it fills kFlvHeaderSize.
    std::size_t at = kFlvHeaderSize;
    std::uint32_t previousTagSize = 51;
    for (int i = 0; i < 120; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        ASSERT_EQ(Be(file, at, 4), previousTagSize);
        EXPECT_EQ(file.at(at + 4), 9); // video
        const std::uint32_t dataSize = Be(file, at + 5, 3);
        // Milliseconds: at 20 frames per second frame i sits at i × 50, so frame 3 is at 150.
        EXPECT_EQ(Be(file, at + 8, 3), std::uint32_t(i * 50)); // timestamp
        EXPECT_EQ(Be(file, at + 11, 4), 0u);                   // extension, stream id
        // Frames 0, 5, 10 and so on are key frames; the low nibble of both values is the codec.
        EXPECT_EQ(file.at(at + 15), i % 5 == 0 ? 0x12 : 0x22); // key or inter, Sorenson
        // Shifting out 7 of the 24 bits leaves the picture start code.
        EXPECT_EQ(Be(file, at + 16, 3) >> 7, 1u);              // picture start code
        // A tag is an 11-byte header plus its data, and the next tag starts 4 bytes after it.
        previousTagSize = 11 + dataSize;
        at += 4 + previousTagSize;
    }
    // The file ends with one last previous-tag size and nothing after it.
    EXPECT_EQ(Be(file, at, 4), previousTagSize); // after the last tag
    EXPECT_EQ(at + 4, file.size());
}

TEST(VideoStreamWriter, FlvTimestampsBeyond24BitsGoOnInTheExtension) {
    CTempFolder folder;
    const std::string path = folder.File("long.flv");
    // 100 s a frame: frame 168 is at 16 800 000 ms, beyond 2^24.
    const CStream stream{.width = 16, .height = 16, .framesPerSecond = 0.01f, .frameCount = 170};
    const Bytes file = WrittenFile(path, true, stream);
    std::size_t at = kFlvHeaderSize;
    for (int i = 0; i < 170; ++i) {
        // The low 24 bits come from the 3 timestamp bytes, the high 8 from the extension byte.
        const std::uint32_t timestamp = Be(file, at + 8, 3) | std::uint32_t(file.at(at + 11)) << 24;
        // Frame 168 is at 16 800 000 ms, above 16 777 215, so its top byte must land in the
        // extension.
        ASSERT_EQ(timestamp, static_cast<std::uint32_t>(i * 1000.0 / 0.01f)) << "frame " << i;
        at += 4 + 11 + Be(file, at + 5, 3);
    } // Past 32 bits of milliseconds a frame cannot be placed: it fails instead of wrapping.
    CTempFolder another;
    CVideoStreamWriter writer;
    // At 1e-6 frames per second each frame is 1e9 ms on: frame 4 at 4e9 fits in 32 bits, frame 5
    // at 5e9 does not.
    ASSERT_TRUE(writer.Open(another.File("late.flv"), 1e-6f, 10, 16, 16, 5, 8, true, 550, 0));
    const Bytes frame = SyntheticFrame(CSyntheticScene::Flat, 16, 16, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(writer.WriteFrame(i, frame.data(), 16, 16)) << "frame " << i; // 4e9 ms still fits
    }
    EXPECT_FALSE(writer.WriteFrame(5, frame.data(), 16, 16));
    // Once a frame could not be placed, Close reports failure as well.
    EXPECT_FALSE(writer.Close());
}

// --- SWF -------------------------------------------------------------------------------------

struct CSwfCase {
    int width, height;
    float framesPerSecond;
    // Bits per rectangle field, the value of its 5-bit size field.
    std::uint32_t fieldBits;
    int rectangle[4]; // Xmin, Xmax, Ymin, Ymax in twips
    // The frame rate as an 8.8 fixed-point value, fraction byte first: 12.5 gives 0x80, 12, and
    // 29.97 gives 29 and 0.97 × 256 ≈ 248, 0xF8.
    std::uint8_t rate[2];
};

TEST(VideoStreamWriter, SwfHeaderDescribesStageRateAndVideo) {
    // Twips are 20 per pixel: 1638 pixels make 32760, which fits 16 signed bits, while 3276 make
    // 65520 and need 17.
    const CSwfCase cases[] = {
        {300, 300, 20.0f, 16, {0, 6000, 0, 6000}, {0x00, 20}},
        {5, 5, 12.5f, 16, {0, 200, 0, 200}, {0x80, 0x0C}},
        {1638, 16, 29.97f, 16, {0, 32760, 0, 320}, {0xF8, 29}},
        {3276, 16, 29.97f, 17, {0, 65520, 0, 320}, {0xF8, 29}},
        {16, 3276, 100.0f, 17, {0, 320, 0, 65520}, {0x00, 100}},
    };
    for (const CSwfCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        CTempFolder folder;
        const std::string path = folder.File("movie.swf");
        const CStream stream{.width = c.width,
                             .height = c.height,
                             .framesPerSecond = c.framesPerSecond,
                             .frameCount = 3,
                             .scene = CSyntheticScene::Gradient};
        const Bytes file = WrittenFile(path, false, stream);
        ASSERT_GT(file.size(), 38u);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "FWS");
        EXPECT_EQ(file[3], 8);
        // The length covers the whole file, so it can only be written at Close.
        EXPECT_EQ(Le(file, 4, 4), file.size()); // the length field, fixed at Close
        // A 5-bit size plus four fields, rounded up to whole bytes: 16-bit fields give 69 bits, 9
        // bytes, and 17-bit fields give 73 bits, 10 bytes.
        const std::size_t rectangleBytes = (5 + 4 * c.fieldBits + 7) / 8;
        const std::size_t after = 8 + rectangleBytes; // the fields behind the rectangle
        CSwfBitReader rectangle(file.data() + 8, rectangleBytes);
        EXPECT_EQ(rectangle.UBits(5), c.fieldBits);
        for (int value : c.rectangle) {
            EXPECT_EQ(rectangle.SBits(static_cast<int>(c.fieldBits)), value);
        }
        EXPECT_EQ(file[after], c.rate[0]);
        EXPECT_EQ(file[after + 1], c.rate[1]);
        EXPECT_EQ(Le(file, after + 2, 2), 3u); // frame count
        const Bytes background = {0x43, 0x02, 0, 0, 0};
        EXPECT_TRUE(std::equal(background.begin(), background.end(),
                               file.begin() + static_cast<std::ptrdiff_t>(after + 4)));
        EXPECT_EQ(Le(file, after + 9, 2), 0x0F0Au); // DefineVideoStream, 10 bytes
        // The video's character id, which each VideoFrame and the PlaceObject2 refer to.
        EXPECT_EQ(Le(file, after + 11, 2), 1000u);
        // The number of frames the stream was opened with.
        EXPECT_EQ(Le(file, after + 13, 2), 3u);
        EXPECT_EQ(Le(file, after + 15, 2), std::uint32_t(c.width));
        EXPECT_EQ(Le(file, after + 17, 2), std::uint32_t(c.height));
        EXPECT_EQ(file[after + 19], 0x05);
        EXPECT_EQ(file[after + 20], 2); // Sorenson H.263
    }
}

TEST(VideoStreamWriter, SwfFramesAreVideoFramePlaceObjectShowFrame) {
    CTempFolder folder;
    const std::string path = folder.File("movie.swf");
    const CStream stream{.width = 300, .height = 300, .frameCount = 4};
    const Bytes file = WrittenFile(path, false, stream);
    // For a 300 × 300 stage the 9-byte rectangle puts DefineVideoStream at 26; its 2-byte header
    // and 10-byte body end at 38, where the first frame starts.
    std::size_t at = 38;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        ASSERT_EQ(Le(file, at, 2), 0x0F7Fu); // VideoFrame, long length
        // The long length follows the tag code, so the whole tag takes 6 + length bytes.
        const std::uint32_t length = Le(file, at + 2, 4);
        EXPECT_EQ(Le(file, at + 6, 2), 1000u);
        // The frame number within the stream, equal to the index it was written with.
        EXPECT_EQ(Le(file, at + 8, 2), std::uint32_t(i));
        at += 6 + length;
        // The first frame places the video on the stage with a matrix; later frames only change
        // the ratio.
        if (i == 0) {
            ASSERT_EQ(Le(file, at, 2), 0x068Au); // PlaceObject2, 10 bytes
            EXPECT_EQ(file[at + 2], 0x06);
            EXPECT_EQ(Le(file, at + 3, 2), 2u);
            EXPECT_EQ(Le(file, at + 5, 2), 1000u);
            CSwfBitReader matrix(file.data() + at + 7, 5);
            EXPECT_EQ(matrix.UBits(2), 0u);  // no scale, no rotation
            EXPECT_EQ(matrix.UBits(5), 16u); // translate bits
            EXPECT_EQ(matrix.SBits(16), 0);  // the video fills the stage from its origin
            EXPECT_EQ(matrix.SBits(16), 0);
            EXPECT_EQ(matrix.UBits(1), 0u);
            // The 2-byte tag header plus its 10 bytes.
            at += 12;
        } else {
            ASSERT_EQ(Le(file, at, 2), 0x0685u); // PlaceObject2, 5 bytes
            EXPECT_EQ(file[at + 2], 0x11);
            EXPECT_EQ(Le(file, at + 3, 2), 2u);
            // The ratio selects which video frame the placed stream shows, here the frame just
            // written.
            EXPECT_EQ(Le(file, at + 5, 2), std::uint32_t(i)); // ratio
            at += 7;
        }
        EXPECT_EQ(Le(file, at, 2), 0x0040u); // ShowFrame
        at += 2;
    }
    // The End tag is the last thing in the file.
    EXPECT_EQ(Le(file, at, 2), 0u); // End
    EXPECT_EQ(at + 2, file.size());
}

// --- Read back by ffprobe and ffmpeg -------------------------------------------------------

std::map<std::string, std::string> Probe(const std::string& path) {
    // Counting frames makes ffprobe decode the whole first video stream. Output lines are
    // key=value pairs; a key that never appears reads back as an empty string through operator[].
    const ProcessResult result =
        RunProcess({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                    "stream=codec_name,width,height,r_frame_rate,nb_read_frames:format=duration", "-of",
                    "default=noprint_wrappers=1", path});
    std::map<std::string, std::string> fields;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            fields[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    // The exit code is stored as a field so a failing ffprobe shows up in the comparison.
    fields["exit"] = std::to_string(result.exitCode);
    return fields;
}

// The time of the last frame, from the packets' times.
double LastFrameTime(const std::string& path) {
    // Packet times are not assumed to come in order, so the largest is kept; no output gives 0.0.
    const ProcessResult packets = RunProcess({"ffprobe", "-v", "error", "-select_streams", "v:0",
                                              "-show_entries", "packet=pts_time", "-of", "csv=p=0", path});
    std::istringstream lines(packets.output);
    double last = 0.0;
    for (std::string line; std::getline(lines, line);) {
        last = std::max(last, std::stod(line));
    }
    return last;
}

struct CProbeCase {
    bool flv;
    int width, height;
    float framesPerSecond;
    int frameCount;
    // The rate as ffprobe prints it, a reduced fraction: 12.5 per second is 25/2.
    const char* rate;
    // The duration the FLV metadata must give: frame count over frame rate.
    double duration;
};

TEST(VideoStreamWriter, FfprobeReadsBothFormatsAndFfmpegDecodesEveryFrame) {
    // Only these tests need ffprobe, so its absence skips them instead of failing.
    if (RunProcess({"ffprobe", "-version"}).exitCode != 0) {
        GTEST_SKIP() << "ffprobe is not installed";
    }
    const CProbeCase cases[] = {
        {true, 64, 48, 20.0f, 30, "20/1", 1.5},  {false, 64, 48, 20.0f, 30, "20/1", 1.5},
        {false, 37, 29, 12.5f, 25, "25/2", 2.0}, {true, 17, 9, 25.0f, 11, "25/1", 0.44},
        {true, 1, 1, 10.0f, 7, "10/1", 0.7},     {false, 320, 240, 15.0f, 16, "15/1", 16 / 15.0},
    };
    for (const CProbeCase& c : cases) {
        const std::string name =
            std::string(c.flv ? "flv " : "swf ") + std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(name);
        CTempFolder folder;
        const std::string path = folder.File(c.flv ? "clip.flv" : "clip.swf");
        const CStream stream{.width = c.width,
                             .height = c.height,
                             .framesPerSecond = c.framesPerSecond,
                             .frameCount = c.frameCount};
        ASSERT_TRUE(WriteStream(path, c.flv, stream));
        std::map<std::string, std::string> fields = Probe(path);
        EXPECT_EQ(fields["exit"], "0");
        EXPECT_EQ(fields["codec_name"], "flv1");
        EXPECT_EQ(fields["width"], std::to_string(c.width));
        EXPECT_EQ(fields["height"], std::to_string(c.height));
        EXPECT_EQ(fields["r_frame_rate"], c.rate);
        EXPECT_EQ(fields["nb_read_frames"], std::to_string(c.frameCount));
        // The last frame is at (n − 1) / rate, 1.45 s for 30 frames at 20 per second; the
        // tolerance allows for timestamps rounded to milliseconds.
        EXPECT_NEAR(LastFrameTime(path), (c.frameCount - 1) / c.framesPerSecond, 0.0011);
        if (c.flv) {
            EXPECT_NEAR(std::stod(fields["duration"]), c.duration, 1e-6); // from the metadata
        }
        // -xerror makes ffmpeg stop with an error on the first bad frame, and anything on standard
        // error fails the test.
        const ProcessResult decoded =
            RunProcess({"ffmpeg", "-v", "error", "-xerror", "-i", path, "-f", "null", "-"});
        EXPECT_EQ(decoded.exitCode, 0);
        EXPECT_EQ(decoded.errors, "");
    }
}

// Players read Sorenson Spark as studio range (black 16, white 235): flat colors come back from
// libavcodec's decoder as they went in, dark, light and saturated alike (full-range samples played
// #303030 as 37, 37, 32 and #C0C0C0 as 204, 204, 201).
TEST(VideoStreamWriter, FlatColorsPlayBackInOtherPlayersAsTheyWentIn) {
    constexpr int side = 32;
    const std::uint8_t colors[][3] = {{0x30, 0x30, 0x30}, {0xC0, 0xC0, 0xC0}, {0, 0, 0},     {255, 255, 255},
                                       {255, 0, 0},        {0, 160, 64},       {20, 40, 220}}; // R, G, B
    for (const bool flv : {false, true}) {
        CTempFolder folder;
        const std::string path = folder.File(flv ? "flat.flv" : "flat.swf");
        CVideoStreamWriter writer;
        // Quantiser 2 keeps coding loss small, so the remaining difference comes from the color
        // range.
        ASSERT_TRUE(writer.Open(path, 10.0f, std::size(colors), side, side, 5, 2, flv, 550,
                                CVideoStreamWriter::kSorensonCodec));
        for (std::size_t i = 0; i < std::size(colors); ++i) {
            Bytes frame;
            for (int pixel = 0; pixel < side * side; ++pixel) {
                // The table is R, G, B, but frames are handed over as B, G, R.
                frame.insert(frame.end(), {colors[i][2], colors[i][1], colors[i][0]});
            }
            ASSERT_TRUE(writer.WriteFrame(static_cast<int>(i), frame.data(), side, side));
        }
        ASSERT_TRUE(writer.Close());
        const ProcessResult decoded =
            RunProcess({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
        ASSERT_EQ(decoded.exitCode, 0) << decoded.errors;
        // Seven 32 × 32 RGB frames: 7 × 1024 × 3 = 21 504 bytes.
        ASSERT_EQ(decoded.output.size(), std::size(colors) * side * side * 3);
        for (std::size_t i = 0; i < std::size(colors); ++i) {
            // Only the top-left pixel of each decoded frame is compared, each channel within 2
            // levels.
            const auto* pixel = reinterpret_cast<const std::uint8_t*>(decoded.output.data()) + i * side * side * 3;
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_NEAR(pixel[channel], colors[i][channel], 2)
                    << (flv ? "flv" : "swf") << " colour " << i << " channel " << channel;
            }
        }
    }
}

// --- Settings, order and failures ------------------------------------------------------------

TEST(VideoStreamWriter, SameInputGivesTheSameBytes) {
    CTempFolder folder;
    // Two writes of the same stream in each format must match byte for byte.
    const CStream stream{.width = 40, .height = 24, .frameCount = 7};
    ASSERT_TRUE(WriteStream(folder.File("a.swf"), false, stream));
    ASSERT_TRUE(WriteStream(folder.File("b.swf"), false, stream));
    ASSERT_TRUE(WriteStream(folder.File("a.flv"), true, stream));
    ASSERT_TRUE(WriteStream(folder.File("b.flv"), true, stream));
    EXPECT_EQ(ReadFileBytes(folder.File("a.swf")), ReadFileBytes(folder.File("b.swf")));
    EXPECT_EQ(ReadFileBytes(folder.File("a.flv")), ReadFileBytes(folder.File("b.flv")));
    // Changes of these checksums change the published files and must be on purpose.
    EXPECT_EQ(Fnv1a(ReadFileBytes(folder.File("a.swf"))), 0x72dd92033d9f2be0ull)
        << std::hex << Fnv1a(ReadFileBytes(folder.File("a.swf")));
    EXPECT_EQ(Fnv1a(ReadFileBytes(folder.File("a.flv"))), 0xe746ce2012ac1c9full)
        << std::hex << Fnv1a(ReadFileBytes(folder.File("a.flv")));
}

TEST(VideoStreamWriter, KeyFramesComeAtTheIntervalAndNeverLessThanEveryFrame) {
    // An interval of 0 behaves like 1, a key frame every time; an interval of 7 keys frames 0 and
    // 7.
    for (const auto& [interval, keys] : {std::pair{5, "KIIIIKIIIIKI"}, std::pair{1, "KKKKKKKKKKKK"},
                                         std::pair{0, "KKKKKKKKKKKK"}, std::pair{7, "KIIIIIIKIIII"}}) {
        CTempFolder folder;
        const CStream stream{.keyFrameInterval = interval};
        ASSERT_TRUE(WriteStream(folder.File("k.flv"), true, stream));
        const Bytes file = ReadFileBytes(folder.File("k.flv"));
        std::string found;
        // Fewer than 16 bytes left means only the trailing previous-tag size remains; byte 15 of a
        // tag is its video flags.
        for (std::size_t at = kFlvHeaderSize; at + 16 <= file.size(); at += 4 + 11 + Be(file, at + 5, 3)) {
            found += file[at + 15] == 0x12 ? 'K' : 'I';
        }
        EXPECT_EQ(found, keys) << "interval " << interval;
    }
}

// Every case must fail at Open with a message and leave no file at the path.
TEST(VideoStreamWriter, UnwritableSettingsAreRefusedBeforeAnyFileExists) {
    struct CBadCase {
        const char* why;
        bool flv;
        float framesPerSecond;
        int frameCount, width, height, codec;
    } const cases[] = {
        {"zero width", true, 20, 10, 0, 10, 0},
        {"negative height", false, 20, 10, 10, -4, 0},
        {"SWF wider than the twip fields", false, 20, 10, 3277, 10, 0},
        {"SWF taller than the twip fields", false, 20, 10, 10, 3277, 0},
        {"SWF with more frames than its counters", false, 20, 65536, 10, 10, 0},
        {"Sorenson size field", true, 20, 10, 65536, 16, 0},
        {"more pixels than the encoder can hold", true, 20, 10, 20000, 20000, 0},
        {"no frame rate", true, 0, 10, 10, 10, 0},
        {"negative frame rate", false, -5, 10, 10, 10, 0},
        {"frame rate not a number", true, std::nanf(""), 10, 10, 10, 0},
        {"negative frame count", true, 20, -1, 10, 10, 0},
        {"unknown codec", true, 20, 10, 10, 10, 7},
    };
    for (const CBadCase& c : cases) {
        CTempFolder folder;
        const std::string path = folder.File(c.flv ? "bad.flv" : "bad.swf");
        CVideoStreamWriter writer;
        const SIoResult refused =
            writer.Open(path, c.framesPerSecond, c.frameCount, c.width, c.height, 5, 8, c.flv, 550, c.codec);
        EXPECT_FALSE(refused) << c.why;
        EXPECT_FALSE(refused.message.empty()) << c.why;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.why;
    }
    CTempFolder folder;
    CVideoStreamWriter writer;
    EXPECT_TRUE(
        writer.Open(folder.File("big.flv"), 20, 70000, 16, 16, 5, 8, true, 550, 0)); // FLV has no such limits
    EXPECT_TRUE(writer.Close());
}

TEST(VideoStreamWriter, FileThatCannotBeCreatedWritesNoFrame) {
    CTempFolder folder;
    // Folders that do not exist make the file impossible to create.
    const std::string path = folder.File("missing/folder/clip.swf");
    CVideoStreamWriter writer;
    const SIoResult refused = writer.Open(path, 20, 10, 16, 16, 5, 8, false, 550, 0);
    EXPECT_FALSE(refused);
    // The message names the path that could not be created.
    EXPECT_NE(refused.message.find(path), std::string::npos);
    const Bytes frame = SyntheticFrame(CSyntheticScene::Flat, 16, 16, 0);
    // After a failed Open every later call fails too and nothing is created.
    EXPECT_FALSE(writer.WriteFrame(0, frame.data(), 16, 16));
    EXPECT_FALSE(writer.Close());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(VideoStreamWriter, FramesOutOfOrderOrOfAnotherSizeAreRefusedAndLeaveTheFileSound) {
    CTempFolder folder;
    const std::string path = folder.File("order.flv");
    CVideoStreamWriter writer;
    ASSERT_TRUE(writer.Open(path, 20, 3, 16, 16, 5, 8, true, 550, 0));
    const Bytes frame = SyntheticFrame(CSyntheticScene::Gradient, 16, 16, 0);
    const Bytes wide = SyntheticFrame(CSyntheticScene::Gradient, 17, 16, 0);
    // Each refused frame leaves frame 0 still expected, since the loop below then writes 0 to 2
    // successfully.
    EXPECT_FALSE(writer.WriteFrame(1, frame.data(), 16, 16)); // frame 0 comes first
    EXPECT_FALSE(writer.WriteFrame(0, wide.data(), 17, 16));
    EXPECT_FALSE(writer.WriteFrame(0, nullptr, 16, 16));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(writer.WriteFrame(i, frame.data(), 16, 16));
    }
    EXPECT_FALSE(writer.WriteFrame(3, frame.data(), 16, 16)); // beyond the frame count
    EXPECT_FALSE(writer.WriteFrame(2, frame.data(), 16, 16)); // twice
    EXPECT_TRUE(writer.Close());
    const Bytes file = ReadFileBytes(path);
    std::size_t tags = 0;
    // Only three tags: none of the refused frames left anything in the file.
    for (std::size_t at = kFlvHeaderSize; at + 16 <= file.size(); at += 4 + 11 + Be(file, at + 5, 3)) {
        ++tags;
    }
    EXPECT_EQ(tags, 3u);
}

TEST(VideoStreamWriter, TakesFramesAsThreeChannelPictures) {
    CTempFolder folder;
    const Bytes bgr = SyntheticFrame(CSyntheticScene::Gradient, 24, 16, 0);
    CRgbImage picture;
    ASSERT_TRUE(picture.Create(24, 16, false));
    // The BGR bytes are copied straight into the picture, and both files must come out identical.
    std::copy(bgr.begin(), bgr.end(), picture.Bits());
    CRgbImage withAlpha;
    ASSERT_TRUE(withAlpha.Create(24, 16, true));
    CVideoStreamWriter byPicture;
    CVideoStreamWriter byBytes;
    ASSERT_TRUE(byPicture.Open(folder.File("a.flv"), 20, 1, 24, 16, 5, 8, true, 550, 0));
    ASSERT_TRUE(byBytes.Open(folder.File("b.flv"), 20, 1, 24, 16, 5, 8, true, 550, 0));
    // A picture with alpha is refused and does not use up frame 0.
    EXPECT_FALSE(byPicture.WriteFrame(0, withAlpha));
    EXPECT_TRUE(byPicture.WriteFrame(0, picture));
    EXPECT_TRUE(byBytes.WriteFrame(0, bgr.data(), 24, 16));
    EXPECT_TRUE(byPicture.Close());
    EXPECT_TRUE(byBytes.Close());
    EXPECT_EQ(ReadFileBytes(folder.File("a.flv")), ReadFileBytes(folder.File("b.flv")));
}

TEST(VideoStreamWriter, WriteErrorsAreReportedNotHidden) {
    // Every write to /dev/full fails for lack of space.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    for (bool flv : {true, false}) {
        CVideoStreamWriter writer;
        // Noise frames compress poorly, so the stream carries plenty of data to write.
        const CStream stream{.width = 64, .height = 64, .frameCount = 40, .scene = CSyntheticScene::Noise};
        const SIoResult failed = WriteStream(writer, "/dev/full", flv, stream);
        EXPECT_FALSE(failed) << (flv ? "flv" : "swf");
        EXPECT_FALSE(failed.message.empty());
    }
}

TEST(VideoStreamWriter, AWriterServesStreamsOfDifferentSizesInTurn) {
    CTempFolder folder;
    CVideoStreamWriter writer;
    // One writer, Closed and Opened again with a different size: the second file must carry its
    // own size and all 12 default frames.
    const CStream first{.width = 48, .height = 32};
    const CStream second{.width = 23, .height = 51};
    ASSERT_TRUE(WriteStream(writer, folder.File("first.swf"), false, first));
    ASSERT_TRUE(WriteStream(writer, folder.File("second.swf"), false, second));
    if (RunProcess({"ffprobe", "-version"}).exitCode == 0) {
        std::map<std::string, std::string> fields = Probe(folder.File("second.swf"));
        EXPECT_EQ(fields["width"], "23");
        EXPECT_EQ(fields["height"], "51");
        EXPECT_EQ(fields["nb_read_frames"], "12");
    }
}

// A cancelled run leaves the file it would have replaced as it was, and nothing beside it.
TEST(VideoStreamWriter, AbandonedRunKeepsTheEarlierFile) {
    CTempFolder folder;
    // The folder starts with one file holding three bytes.
    const std::string path = folder.Write("cancelled.swf", {'o', 'l', 'd'});
    {
        CVideoStreamWriter writer;
        ASSERT_TRUE(writer.Open(path, 20, 10, 16, 16, 5, 8, false, 550, 0));
        const Bytes frame = SyntheticFrame(CSyntheticScene::Flat, 16, 16, 0);
        ASSERT_TRUE(writer.WriteFrame(0, frame.data(), 16, 16));
    }
    // The frame written before the writer was destroyed never reached the path.
    EXPECT_EQ(ReadFileBytes(path), (Bytes{'o', 'l', 'd'}));
    // The folder still holds only the earlier file, with nothing left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

} // namespace
