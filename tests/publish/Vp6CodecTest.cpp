/*
 * Tests the VP6 publishing path against a fake compressor installed through the factory hook.
 * Without a compressor, availability, settings reads and writes, codec opening and stream writer
 * opening must all refuse. With the fake installed, the settings block is checked offset by
 * offset, read back after writing, and guarded against short state. Frames are then followed from
 * the stream writer into the compressor and on into the written file. CFakeCompressor records
 * every call in a CFakeCompressorState that outlives each compressor, so tests read it after the
 * writer is gone. CFakeInstallation swaps the factory in for one scope and restores the previous
 * one.
 */
#include "publish/Vp6Codec.h"

#include "publish/VideoStreamWriter.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the fake compressor keeps between openings, like an installed compressor's saved state.
struct CFakeCompressorState {
    // The bytes GetState hands out and SetState replaces; tests seed it, then read back what the
    // code under test left there.
    Bytes state;
    int opened = 0;
    int begun = 0;
    int ended = 0;
    int width = 0;
    int height = 0;
    std::vector<int> frameNumbers;
    std::vector<Bytes> frames; // the pixels handed over
    // When set, CompressFrame returns false before recording anything, so the writer's failure
    // path runs.
    bool failFrames = false;
};

class CFakeCompressor : public CVp6Compressor {
public:
    // Holds a reference only, so the shared state must outlive every compressor the factory makes.
    explicit CFakeCompressor(CFakeCompressorState& shared) : shared_(shared) { ++shared_.opened; }
    bool GetState(Bytes& state) override {
        state = shared_.state;
        return true;
    }
    bool SetState(const Bytes& state) override {
        shared_.state = state;
        return true;
    }
    bool BeginCompression(int width, int height) override {
        ++shared_.begun;
        shared_.width = width;
        shared_.height = height;
        return true;
    }
    bool CompressFrame(const std::uint8_t* pixels, int frameNumber, Bytes& output, bool& keyFrame) override {
        if (shared_.failFrames) {
            return false;
        }
        shared_.frameNumbers.push_back(frameNumber);
        // Copies width * height * 3 bytes using the size from the last BeginCompression, so the
        // pixels must be at least that long.
        shared_.frames.emplace_back(pixels, pixels + shared_.width * shared_.height * 3);
        // Three bytes with the frame number in the middle: frame 2 gives A5 02 5A, which the file
        // checks look for.
        output = {0xA5, static_cast<std::uint8_t>(frameNumber), 0x5A};
        // In a four-frame clip, frames 0 and 3 are key frames; the FLV check expects type byte
        // 0x14 for those and 0x24 for the rest.
        keyFrame = frameNumber % 3 == 0;
        return true;
    }
    void EndCompression() override { ++shared_.ended; }

private:
    CFakeCompressorState& shared_;
};

// Installs the fake compressor for the life of the object.
class CFakeInstallation {
public:
    explicit CFakeInstallation(CFakeCompressorState& state)
        : previous_(SetVp6CompressorFactory([&state] { return std::make_unique<CFakeCompressor>(state); })) {}
    // Restoring the previous factory means tests after this one see the hook as it was before.
    ~CFakeInstallation() { SetVp6CompressorFactory(previous_); }
    CFakeInstallation(const CFakeInstallation&) = delete;
    CFakeInstallation& operator=(const CFakeInstallation&) = delete;

private:
    Vp6CompressorFactory previous_;
};

// Reads four bytes in host byte order through memcpy, so the offset need not be aligned; offset +
// 4 must lie within state.
std::int32_t At(const Bytes& state, int offset) {
    std::int32_t value = 0;
    std::memcpy(&value, state.data() + offset, 4);
    return value;
}

void Put(Bytes& state, int offset, std::int32_t value) {
    std::memcpy(state.data() + offset, &value, 4);
}

// A state block of 500 bytes: each byte its offset's low bits, and the layout marker at 8.
Bytes StateWithMarker(std::int32_t marker) {
    // Every byte gets a known value (byte 10 is 73), so any byte the code touches shows up as a
    // change.
    Bytes state(500);
    for (std::size_t i = 0; i < state.size(); ++i) {
        state[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    // Overwrites bytes 8 to 11 of the pattern.
    Put(state, 8, marker);
    return state;
}

TEST(Vp6Codec, WithoutACompressorFlash8IsRefused) {
    EXPECT_FALSE(IsVp6Available());
    CVp6Settings settings;
    EXPECT_EQ(ReadVp6Settings(settings), -1);
    EXPECT_EQ(WriteVp6Settings(settings), -1);
    EXPECT_FALSE(CVP6Codec(64, 48).IsOpen());
    EXPECT_EQ(std::string(kVp6PluginMissingText),
              "You need a Free VP6.x DirectShow plugin in order to export to Flash 8 format.\n\nA website "
              "containing "
              "instruction to obtain this plugin will open as soon as you close this dialog.");

    // A project that holds "Flash 8" gets a clear refusal, not a stream without pictures.
    CTempFolder folder;
    // Both containers must be refused before anything is created on disk.
    for (bool flv : {false, true}) {
        const std::string path = folder.File(flv ? "clip.flv" : "clip.swf");
        CVideoStreamWriter writer;
        const SIoResult refused =
            writer.Open(path, 20, 10, 64, 48, 5, 8, flv, 550, CVideoStreamWriter::kVp6Codec);
        EXPECT_FALSE(refused);
        EXPECT_EQ(refused.message, kVp6PublishRefusedText);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

struct CMarkerCase {
    std::int32_t marker;
    int pathOffset; // -1: not written
};

TEST(Vp6Codec, PublishValuesGoToTheirOffsetsAndThePathFollowsTheMarker) {
    // Marker 1724 expects the path at 196, 1728 expects it at 200, and 1726 expects no path at
    // all.
    for (const CMarkerCase& c : {CMarkerCase{1724, 196}, CMarkerCase{1728, 200}, CMarkerCase{1726, -1}}) {
        SCOPED_TRACE("marker " + std::to_string(c.marker));
        CFakeCompressorState fake;
        fake.state = StateWithMarker(c.marker);
        const Bytes before = fake.state;
        CFakeInstallation installation(fake);
        ASSERT_TRUE(ConfigureVp6ForPublish(1200, 5, "/scratch"));
        const Bytes& after = fake.state;
        // The 1200 at offset 20 and the 5 at 56 are the arguments passed in; the other offsets get
        // fixed values whatever the state held.
        const std::pair<int, std::int32_t> written[] = {{20, 1200}, {24, 45},   {28, 0},  {44, 1},  {56, 5},
                                                        {60, 0},    {64, 0},    {68, 0},  {100, 0}, {104, 0},
                                                        {148, 0},   {152, 120}, {184, 2}, {188, 1}, {192, 4}};
        for (const auto& [offset, value] : written) {
            EXPECT_EQ(At(after, offset), value) << "offset " << offset;
        }
        for (int offset : {36, 108, 112, 116, 120, 124, 156, 160, 168, 172, 176}) {
            EXPECT_EQ(At(after, offset), At(before, offset))
                << "offset " << offset << " is read and written back";
        }
        for (int offset : {0, 4, 8, 12, 16, 32, 40, 48, 52, 72, 96, 128, 164, 180}) {
            EXPECT_EQ(At(after, offset), At(before, offset))
                << "offset " << offset << " is not the program's";
        }
        if (c.pathOffset >= 0) {
            const char* path = reinterpret_cast<const char*>(after.data() + c.pathOffset);
            EXPECT_STREQ(path, "/scratch/tempCodec.dat");
            // The path field is 256 bytes with its last byte zero, so a written path always ends
            // inside it.
            EXPECT_EQ(after[static_cast<std::size_t>(c.pathOffset) + 255], 0);
        } else {
            // Without a path, bytes 196 to 455 keep their pattern.
            EXPECT_TRUE(std::equal(before.begin() + 196, before.begin() + 456, after.begin() + 196));
        }
        // Bytes 456 to 459 go unchecked; everything from 460 on must be untouched for every
        // marker.
        EXPECT_TRUE(std::equal(before.begin() + 460, before.end(), after.begin() + 460));
    }
}

TEST(Vp6Codec, SettingsReadBackWhatWasWritten) {
    CFakeCompressorState fake;
    fake.state = StateWithMarker(1728);
    CFakeInstallation installation(fake);
    CVp6Settings settings;
    ASSERT_EQ(ReadVp6Settings(settings), 0);
    // Reading back gives 255 'x's, so the write truncates the 300-character path and keeps room
    // for the terminator.
    settings.SetPublishValues(150, 5, std::string(300, 'x')); // "Poor", with a path too long for its field
    ASSERT_EQ(WriteVp6Settings(settings), 0);
    CVp6Settings again;
    ASSERT_EQ(ReadVp6Settings(again), 0);
    EXPECT_EQ(again.Value(CVp6Settings::kBitRateOffset), 150);
    EXPECT_EQ(again.Value(CVp6Settings::kKeyFrameIntervalOffset), 5);
    EXPECT_EQ(again.FilePath(), std::string(255, 'x'));
    EXPECT_EQ(again.Marker(), 1728);
}

TEST(Vp6Codec, ShortStateIsAnErrorNotAnOverrun) {
    CFakeCompressorState fake;
    // 100 bytes is shorter than the offsets used, so reading and writing must both fail without
    // growing the state.
    fake.state = Bytes(100, 0);
    CFakeInstallation installation(fake);
    CVp6Settings settings;
    EXPECT_EQ(ReadVp6Settings(settings), -1);
    EXPECT_EQ(WriteVp6Settings(settings), -1);
    EXPECT_EQ(fake.state.size(), 100u);
}

TEST(Vp6Codec, StreamWriterCarriesTheCompressorsFrames) {
    CFakeCompressorState fake;
    fake.state = StateWithMarker(1724);
    CFakeInstallation installation(fake);
    ASSERT_TRUE(IsVp6Available());
    CTempFolder folder;
    constexpr int width = 20, height = 10, frames = 4;
    for (bool flv : {false, true}) {
        const std::string path = folder.File(flv ? "clip.flv" : "clip.swf");
        fake.frameNumbers.clear();
        fake.frames.clear();
        {
            CVideoStreamWriter writer;
            writer.SetScratchFolder(folder.Path());
            ASSERT_TRUE(
                writer.Open(path, 20, frames, width, height, 5, 8, flv, 800, CVideoStreamWriter::kVp6Codec));
            for (int i = 0; i < frames; ++i) {
                const Bytes frame(width * height * 3, static_cast<std::uint8_t>(10 * i));
                ASSERT_TRUE(writer.WriteFrame(i, frame.data(), width, height));
            }
            ASSERT_TRUE(writer.Close());
        }
        EXPECT_EQ(At(fake.state, 20), 800);
        // Under marker 1724 the path at 196 is the scratch folder plus "/tempCodec.dat".
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(fake.state.data() + 196)),
                  folder.Path() + "/tempCodec.dat");
        EXPECT_EQ(fake.width, width);
        EXPECT_EQ(fake.height, height);
        EXPECT_EQ(fake.frameNumbers, (std::vector<int>{0, 1, 2, 3}));
        ASSERT_EQ(fake.frames.size(), 4u);
        // Frame 2 was filled with 10 * 2 = 20 and must reach the compressor byte for byte.
        EXPECT_EQ(fake.frames[2], Bytes(width * height * 3, 20));
        const Bytes file = ReadFileBytes(path);
        if (flv) {
            // Tags after the 64-byte header: type byte, then the crop byte (12 columns, 6 rows).
            std::size_t at = 64;
            for (int i = 0; i < frames; ++i) {
                EXPECT_EQ(file.at(at + 15), i % 3 == 0 ? 0x14 : 0x24);
                EXPECT_EQ(file.at(at + 16), 0xC6);
                EXPECT_EQ(file.at(at + 17), 0xA5);
                // The second byte of the fake's output is the frame number, so the tags must come
                // in frame order.
                EXPECT_EQ(file.at(at + 18), i);
                // Bytes at + 5 to at + 7, read big-endian, give the payload length; adding the 4-
                // and 11-byte lead reaches the next tag.
                at += 4 + 11 +
                      (std::uint32_t(file.at(at + 5)) << 16 | std::uint32_t(file.at(at + 6)) << 8 |
                       file.at(at + 7));
            }
        } else {
            EXPECT_EQ(file.at(37), 4);         // DefineVideoStream codec: VP6
            EXPECT_EQ(file.at(38 + 10), 0xA5); // the first VideoFrame's data
            // The frame number byte of frame 0.
            EXPECT_EQ(file.at(38 + 11), 0);
        }
    }
    // Each BeginCompression across both writers is matched by an EndCompression.
    EXPECT_EQ(fake.begun, fake.ended);
}

TEST(Vp6Codec, CompressorFailureFailsTheFrame) {
    CFakeCompressorState fake;
    fake.state = StateWithMarker(1724);
    fake.failFrames = true;
    CFakeInstallation installation(fake);
    CTempFolder folder;
    CVideoStreamWriter writer;
    ASSERT_TRUE(
        writer.Open(folder.File("clip.flv"), 20, 3, 16, 16, 5, 8, true, 550, CVideoStreamWriter::kVp6Codec));
    const Bytes frame(16 * 16 * 3, 0);
    // A frame the compressor fails returns a failure with a message, and Close afterwards reports
    // failure too.
    const SIoResult failed = writer.WriteFrame(0, frame.data(), 16, 16);
    EXPECT_FALSE(failed);
    EXPECT_FALSE(failed.message.empty());
    EXPECT_FALSE(writer.Close());
}

} // namespace
