/*
 * Serves a picture file as a movie source: it is loaded once into one CRgbImage, which holds
 * either a single image or a set of frames with per-frame delays. Each drawn frame is copied out
 * as an RGB picture without alpha, and FitWithin rebuilds every frame scaled down, keeping the
 * delays.
 */
#include "render/PictureSource.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "image/ImageFit.h"

namespace {

// Frame index of source as a single-frame RGB picture, rows in the source's order.
void CopyFrame(const CRgbImage& source, int index, CRgbImage& target) {
    if (source.FrameCount() <= 1) {
        // A still is copied whole and stripped of alpha, so it matches the alpha-free frames made
        // below.
        target.Copy(source);
        target.DropAlpha();
        return;
    }
    if (target.Create(source.Width(), source.Height(), false)) {
        std::memcpy(target.Bits(), source.FrameBits(index), target.ByteSize());
    }
}

} // namespace

SIoResult CPictureSource::Open(const std::string& path) {
    return picture_.Load(path, -1, -1, true);
}

int CPictureSource::FrameCount() const {
    // A still reports 0 frames yet plays as one.
    return std::max(picture_.FrameCount(), 1);
}

float CPictureSource::FrameRate() const {
    const int delay = picture_.Delay(0);
    // 100 divided by the first delay: a delay of 5 gives 20 frames per second; a zero delay or a
    // single frame gives 0.
    return picture_.FrameCount() >= 2 && delay > 0 ? 100.0f / static_cast<float>(delay) : 0.0f;
}

bool CPictureSource::DrawFrame(int frame, CRgbImage& picture) {
    CopyFrame(picture_, frame, picture);
    return !picture.IsEmpty();
}

void CPictureSource::FitWithin(int limit) {
    if (picture_.Width() <= limit && picture_.Height() <= limit) {
        return;
    }
    // Both sides are fitted into the square limit box, so the larger ratio decides: 800 x 400 with
    // limit 200 gives 200 x 100.
    const SFitSize size = FitByLargerRatio(picture_.Width(), picture_.Height(), limit, limit, false);
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<int> delays;
    for (int i = 0; i < picture_.FrameCount(); ++i) {
        CRgbImage frame;
        CopyFrame(picture_, i, frame);
        frame.Resize(size.width, size.height, true, false);
        frames.emplace_back(frame.Bits(), frame.Bits() + frame.ByteSize());
        delays.push_back(picture_.Delay(i));
    }
    // Frames and delays stay index-aligned, so each frame keeps its own timing after scaling.
    picture_.AssignFrames(size.width, size.height, std::move(frames), std::move(delays));
}
