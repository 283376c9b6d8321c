/*
 * Reaches an optional VP6 compressor through one process-wide factory and moves publish settings
 * into and out of the compressor's state block. Each helper opens its own compressor through
 * OpenCompressor, so reading, writing and compressing each use a separate instance, and with no
 * factory installed every one of them fails or reports unavailability. Settings travel as a
 * read-modify-write: ReadVp6Settings copies a block into CVp6Settings, SetPublishValues changes
 * some values, and WriteVp6Settings fetches a fresh block, overlays the carried values and hands
 * it back, so bytes the settings do not carry keep the compressor's own contents.
 */
#include "publish/Vp6Codec.h"

#include <algorithm>
#include <cstring>
#include <utility>

const char* const kVp6PluginMissingText =
    "You need a Free VP6.x DirectShow plugin in order to export to Flash 8 format.\n\nA website containing "
    "instruction to obtain this plugin will open as soon as you close this dialog.";
const char* const kVp6PluginPageAddress = "https://www.vantorix.example/help/vp6-plugin";
const char* const kVp6PublishRefusedText =
    "This project's video format is \"Flash 8\", which needs a VP6 compressor, and none is installed.\n\n"
    "Choose \"Sorenson\" as the format on the SWF or FLV page and publish again.";

namespace {

// The function-local static holds the installed factory for the whole process; it starts as an
// empty std::function.
Vp6CompressorFactory& Factory() {
    static Vp6CompressorFactory factory;
    return factory;
}

std::unique_ptr<CVp6Compressor> OpenCompressor() {
    const Vp6CompressorFactory& factory = Factory();
    // An empty factory tests false, so no compressor is opened and callers see null. Otherwise
    // every call opens a new compressor.
    return factory ? factory() : nullptr;
}

// Little-endian: the byte at offset + 3 is shifted in first and ends up most significant, so bytes
// 10 27 00 00 (hex) read as 10000.
std::int32_t ReadInt32(const std::vector<std::uint8_t>& block, int offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | block[static_cast<std::size_t>(offset + i)];
    }
    return static_cast<std::int32_t>(value);
}

// The inverse of ReadInt32: the lowest byte of value goes to offset, the highest to offset + 3.
void WriteInt32(std::vector<std::uint8_t>& block, int offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        block[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

// Linear search; offsets not listed in kValueOffsets give -1, which Value turns into 0 and
// SetValue ignores.
int IndexOfOffset(int offset) {
    const auto& offsets = CVp6Settings::kValueOffsets;
    const auto found = std::find(offsets.begin(), offsets.end(), offset);
    return found == offsets.end() ? -1 : static_cast<int>(found - offsets.begin());
}

} // namespace

Vp6CompressorFactory SetVp6CompressorFactory(Vp6CompressorFactory factory) {
    // std::exchange stores the new factory and hands back the one it replaced, so a caller can
    // restore it later.
    return std::exchange(Factory(), std::move(factory));
}

// Any marker other than the two known ones yields -1, meaning the block carries no path that these
// settings read or write.
int CVp6Settings::PathOffset(std::int32_t marker) {
    if (marker == kPathAt196Marker) {
        return 196;
    }
    return marker == kPathAt200Marker ? 200 : -1;
}

bool CVp6Settings::ReadFrom(const std::vector<std::uint8_t>& state) {
    if (state.size() < kStateSize) {
        return false;
    }
    for (std::size_t i = 0; i < kValueOffsets.size(); ++i) {
        values_[i] = ReadInt32(state, kValueOffsets[i]);
    }
    marker_ = ReadInt32(state, kMarkerOffset);
    const int pathOffset = PathOffset(marker_);
    if (pathOffset >= 0) {
        const char* path = reinterpret_cast<const char*>(state.data() + pathOffset);
        // strnlen stops at the first zero byte or at the end of the 256-byte field, whichever
        // comes first. With an unknown marker filePath_ keeps its earlier value.
        filePath_.assign(path, strnlen(path, kPathSize));
    }
    return true;
}

bool CVp6Settings::WriteInto(std::vector<std::uint8_t>& state) const {
    if (state.size() < kStateSize) {
        return false;
    }
    for (std::size_t i = 0; i < kValueOffsets.size(); ++i) {
        WriteInt32(state, kValueOffsets[i], values_[i]);
    }
    // The path's place comes from the marker of the block being written into, not from marker_ as
    // read, so a block with an unknown marker gets only the 32-bit values.
    const int pathOffset = PathOffset(ReadInt32(state, kMarkerOffset));
    if (pathOffset >= 0) {
        // The path field ends with a terminator, so a longer path is cut to kPathSize - 1 bytes.
        const std::size_t length = std::min(filePath_.size(), kPathSize - 1);
        std::uint8_t* field = state.data() + pathOffset;
        // The whole field is zeroed first so no bytes of an earlier, longer path remain after the
        // copied text.
        std::fill(field, field + kPathSize, std::uint8_t{0});
        std::memcpy(field, filePath_.data(), length);
    }
    return true;
}

void CVp6Settings::SetPublishValues(int bitRate, int keyFrameInterval, const std::string& codecFilePath) {
    SetValue(kBitRateOffset, bitRate);
    SetValue(24, 45);
    SetValue(28, 0);
    SetValue(44, 1);
    SetValue(kKeyFrameIntervalOffset, keyFrameInterval);
    for (int offset : {60, 64, 68, 100, 104, 148}) {
        SetValue(offset, 0);
    }
    SetValue(152, 120);
    SetValue(184, 2);
    SetValue(188, 1);
    SetValue(192, 4);
    filePath_ = codecFilePath;
}

std::int32_t CVp6Settings::Value(int offset) const {
    const int index = IndexOfOffset(offset);
    return index < 0 ? 0 : values_[static_cast<std::size_t>(index)];
}

void CVp6Settings::SetValue(int offset, std::int32_t value) {
    const int index = IndexOfOffset(offset);
    if (index >= 0) {
        values_[static_cast<std::size_t>(index)] = value;
    }
}

bool IsVp6Available() {
    return OpenCompressor() != nullptr;
}

int ReadVp6Settings(CVp6Settings& settings) {
    const std::unique_ptr<CVp6Compressor> compressor = OpenCompressor();
    std::vector<std::uint8_t> state;
    // The compressor opened here is destroyed on return, whether or not the state could be read.
    if (!compressor || !compressor->GetState(state) || !settings.ReadFrom(state)) {
        return -1;
    }
    return 0;
}

int WriteVp6Settings(const CVp6Settings& settings) {
    const std::unique_ptr<CVp6Compressor> compressor = OpenCompressor();
    std::vector<std::uint8_t> state;
    if (!compressor || !compressor->GetState(state) || !settings.WriteInto(state) ||
        !compressor->SetState(state)) {
        return -1;
    }
    return 0;
}

bool ConfigureVp6ForPublish(int bitRate, int keyFrameInterval, const std::string& scratchFolder) {
    CVp6Settings settings;
    // Reading first keeps every value not set below as the compressor reported it.
    if (ReadVp6Settings(settings) != 0) {
        return false;
    }
    settings.SetPublishValues(bitRate, keyFrameInterval, scratchFolder + "/tempCodec.dat");
    return WriteVp6Settings(settings) == 0;
}

CVP6Codec::CVP6Codec(int width, int height) : compressor_(OpenCompressor()) {
    // When BeginCompression fails the compressor is dropped, so IsOpen reports false and the
    // destructor does not call EndCompression on it.
    if (compressor_ && !compressor_->BeginCompression(width, height)) {
        compressor_.reset();
    }
}

CVP6Codec::~CVP6Codec() {
    if (compressor_) {
        compressor_->EndCompression();
    }
}

bool CVP6Codec::Compress(const std::uint8_t* pixels, bool& keyFrame) {
    // Clearing first means Output and OutputSize describe an empty result after any failure.
    output_.clear();
    keyFrame = false;
    if (!compressor_) {
        return false;
    }
    // The frame number counts attempts: it starts at 0 and advances even when compression fails.
    return compressor_->CompressFrame(pixels, framesCompressed_++, output_, keyFrame);
}
