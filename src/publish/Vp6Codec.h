#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The "Flash 8" video format: frames compressed by an installed VP6 compressor. The program has
// no VP6 encoder of its own; a compressor is reached through CVp6Compressor, and none is
// installed unless something registers a factory (nothing does on this platform, so
// IsVp6Available() is false and "Flash 8" is refused).

// Shown when "Flash 8" is chosen without a VP6 compressor (then the plug-in page is opened).
extern const char* const kVp6PluginMissingText;
// The page about obtaining a VP6 compressor.
extern const char* const kVp6PluginPageAddress;
// Why a project whose video format is "Flash 8" cannot be published without a compressor.
extern const char* const kVp6PublishRefusedText;

// One opened VP6 compressor. Frames are rows of width × 3 bytes B, G, R, top row first, without
// row padding.
class CVp6Compressor {
public:
    virtual ~CVp6Compressor() = default;
    // The compressor's saved state block.
    virtual bool GetState(std::vector<std::uint8_t>& state) = 0;
    virtual bool SetState(const std::vector<std::uint8_t>& state) = 0;
    virtual bool BeginCompression(int width, int height) = 0;
    // Compresses the next frame into output; keyFrame tells whether it is a key frame.
    virtual bool CompressFrame(const std::uint8_t* pixels, int frameNumber, std::vector<std::uint8_t>& output,
                               bool& keyFrame) = 0;
    virtual void EndCompression() = 0;
};

// Opens a compressor, or returns null when none can be opened.
using Vp6CompressorFactory = std::function<std::unique_ptr<CVp6Compressor>()>;
// Installs the source of compressors; returns the previous one. Empty by default.
Vp6CompressorFactory SetVp6CompressorFactory(Vp6CompressorFactory factory);

// The program's copy of the values it reads from and writes into the compressor's state block:
// 32-bit little-endian values at fixed offsets, and a 256-byte file path whose offset depends
// on the block's layout marker.
class CVp6Settings {
public:
    static constexpr std::size_t kStateSize = 460;
    static constexpr int kMarkerOffset = 8;
    static constexpr int kBitRateOffset = 20;
    static constexpr int kKeyFrameIntervalOffset = 56;
    static constexpr std::int32_t kPathAt196Marker = 1724;
    static constexpr std::int32_t kPathAt200Marker = 1728;
    static constexpr std::size_t kPathSize = 256;
    // Offsets of the 32-bit values the record carries.
    static constexpr std::array<int, 26> kValueOffsets{20,  24,  28,  36,  44,  56,  60,  64,  68,
                                                      100, 104, 108, 112, 116, 120, 124, 148, 152,
                                                      156, 160, 168, 172, 176, 184, 188, 192};

    // Takes the values (and the path, when the marker places it) from a state block; false when
    // the block is shorter than kStateSize.
    bool ReadFrom(const std::vector<std::uint8_t>& state);
    // Puts the values (and the path, when the marker places it) into a state block of at least
    // kStateSize bytes; the other bytes stay as they are.
    bool WriteInto(std::vector<std::uint8_t>& state) const;

    // The values a publish run sets: bit rate (kbit/s), key-frame interval and the compressor's
    // file path; the others keep what was read.
    void SetPublishValues(int bitRate, int keyFrameInterval, const std::string& codecFilePath);

    std::int32_t Value(int offset) const;
    void SetValue(int offset, std::int32_t value);
    std::int32_t Marker() const { return marker_; }
    const std::string& FilePath() const { return filePath_; }

private:
    static int PathOffset(std::int32_t marker);

    std::array<std::int32_t, kValueOffsets.size()> values_{};
    std::int32_t marker_ = 0;
    std::string filePath_;
};

// True when a VP6 compressor can be opened.
bool IsVp6Available();
// 0, or -1 when no compressor can be opened or its state is too short.
int ReadVp6Settings(CVp6Settings& settings);
int WriteVp6Settings(const CVp6Settings& settings);
// Writes the publish values into the compressor's state: bit rate, key-frame interval and the
// file path scratchFolder + "/tempCodec.dat". False when that fails.
bool ConfigureVp6ForPublish(int bitRate, int keyFrameInterval, const std::string& scratchFolder);

// One VP6 compressor opened for compressing frames of one size, for the length of a run.
class CVP6Codec {
public:
    CVP6Codec(int width, int height);
    ~CVP6Codec();
    CVP6Codec(const CVP6Codec&) = delete;
    CVP6Codec& operator=(const CVP6Codec&) = delete;

    bool IsOpen() const { return compressor_ != nullptr; }
    // Compresses one frame (width × 3 bytes per row, B, G, R, top row first). False when no
    // compressor is open or it fails.
    bool Compress(const std::uint8_t* pixels, bool& keyFrame);
    const std::uint8_t* Output() const { return output_.data(); }
    std::size_t OutputSize() const { return output_.size(); }

private:
    std::unique_ptr<CVp6Compressor> compressor_;
    std::vector<std::uint8_t> output_;
    int framesCompressed_ = 0;
};
