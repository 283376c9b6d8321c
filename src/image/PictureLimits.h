#pragma once

#include <cstddef>
#include <cstdint>

// Upper bound on the pixels of all frames of one picture. Sizes read from files are checked against
// it before anything is allocated, so a lying header cannot ask for gigabytes.
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{1} << 28;

// Upper bound on the bytes read from one picture or movie file.
constexpr std::uint64_t kMaxInputFileBytes = std::uint64_t{1} << 29;

inline bool IsAcceptedPictureSize(std::int64_t width, std::int64_t height, std::uint64_t frames) {
    if (width < 1 || height < 1 || frames < 1) {
        return false;
    }
    const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    return pixels <= kMaxPicturePixels && frames <= kMaxPicturePixels / pixels;
}

// Upper bound on the frames of one animated picture.
constexpr std::size_t kMaxPictureFrames = 100000;
