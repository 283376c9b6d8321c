#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/DecodedPicture.h"

// Upper bound on the pixels of all frames of one picture (8192 x 8192). Sizes read from files are
// checked against it before anything is allocated, so a lying header cannot ask for gigabytes: the
// largest form a reader holds, RGBA, then takes at most kMaxPictureBytes.
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{1} << 26;
constexpr std::uint64_t kMaxPictureBytes = kMaxPicturePixels * 4;

// Upper bound on the bytes read from one picture or movie file.
constexpr std::uint64_t kMaxInputFileBytes = std::uint64_t{1} << 29;

inline bool IsAcceptedPictureSize(std::int64_t width, std::int64_t height, std::uint64_t frames) {
    if (width < 1 || height < 1 || frames < 1) {
        return false;
    }
    const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    return pixels <= kMaxPicturePixels && frames <= kMaxPicturePixels / pixels;
}

// IsAcceptedPictureSize for the size a file declares; a size refused as too large is kept in out
// for the message that names the file (PictureSizeRefusal).
inline bool AcceptDeclaredSize(std::int64_t width, std::int64_t height, SDecodedPicture& out) {
    if (IsAcceptedPictureSize(width, height, 1)) {
        return true;
    }
    if (width > 0 && height > 0) {
        out.refusedWidth = width;
        out.refusedHeight = height;
    }
    return false;
}

// The message for a file refused for its size: it names the file, the size and the limit.
inline std::string PictureSizeRefusal(const std::string& path, std::int64_t width, std::int64_t height) {
    return "The picture " + path + " is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels; pictures of more than " + std::to_string(kMaxPicturePixels) + " pixels are not read.";
}

// Upper bound on the frames of one animated picture.
constexpr std::size_t kMaxPictureFrames = 100000;
