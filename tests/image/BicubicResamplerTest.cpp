/*
 * Checks that resampling a sparse picture, given as runs of held pixels per row, gives byte for
 * byte the result of resampling the whole picture. The picture class fills boxes of varied colour
 * and alpha and serves the same bytes both as row runs and as a dense view. The cases vary box
 * placement, channel count, and shrinking or enlarging.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "image/BicubicResampler.h"

namespace {

// A rectangle of held pixels in picture coordinates.
struct SHeldBox {
    int left, top, width, height;
};

// A picture zero outside some boxes (apart, listed left to right where they share rows), held
// whole so that the dense route can resample the same pixels.
class CBoxedPicture : public CSparsePixels {
public:
    // The vector starts all zero, so pixels outside the boxes are zero in every channel.
    CBoxedPicture(int width, int height, int channels, std::vector<SHeldBox> boxes)
        : width_(width), height_(height), channels_(channels), boxes_(std::move(boxes)),
          pixels_(static_cast<std::size_t>(width * height * channels)) {
        for (const SHeldBox& box : boxes_) {
            for (int y = box.top; y < box.top + box.height; ++y) {
                for (int x = box.left; x < box.left + box.width; ++x) {
                    FillPixel(x, y);
                }
            }
        }
    }

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int Channels() const override { return channels_; }
    // Gives one run per box that crosses row y, pointing into the held pixels at the box's left
    // edge. Runs come out in box order, which is why boxes that share rows must be listed left to
    // right.
    void RowRuns(int y, std::vector<SPixelRun>& runs) const override {
        runs.clear();
        for (const SHeldBox& box : boxes_) {
            if (y >= box.top && y < box.top + box.height) {
                runs.push_back({box.left, box.width, Whole().Pixel(box.left, y)});
            }
        }
    }

    SPixelView Whole() const { return {pixels_.data(), width_, height_, channels_}; }

private:
    // Colors that differ from pixel to pixel; alpha 0, partial and 255.
    void FillPixel(int x, int y) {
        std::uint8_t* pixel = pixels_.data() + static_cast<std::size_t>((y * width_ + x) * channels_);
        for (int c = 0; c < 3; ++c) {
            pixel[c] = static_cast<std::uint8_t>(x * 37 + y * 91 + c * 53);
        }
        if (channels_ == 4) {
            // Alpha is ((x + 2y) % 5) * 70 capped at 255, giving 0, 70, 140, 210 or 255; for
            // example x = 3, y = 1 gives 5 % 5 = 0, fully transparent.
            pixel[3] = static_cast<std::uint8_t>(std::min(255, (x + 2 * y) % 5 * 70));
        }
    }

    int width_;
    int height_;
    int channels_;
    std::vector<SHeldBox> boxes_;
    std::vector<std::uint8_t> pixels_;
};

TEST(BicubicResampler, SparsePicturesResampleExactlyLikeTheWholePicture) {
    struct Case {
        const char* name;
        int width, height, channels;
        std::vector<SHeldBox> boxes;
        int newWidth, newHeight;
    };
    const Case cases[] = {
        {"small box far inside", 300, 40, 4, {{120, 10, 7, 5}}, 16, 3},
        {"boxes in opposite corners (edge taps repeat)", 300, 40, 4, {{0, 0, 7, 5}, {293, 35, 7, 5}}, 16, 3},
        {"runs side by side in the same rows", 300, 40, 3, {{10, 10, 32, 8}, {42, 10, 32, 8}}, 37, 11},
        {"one column, shrunk across only", 300, 40, 3, {{150, 0, 1, 40}}, 37, 40},
        {"everything held", 300, 40, 4, {{0, 0, 300, 40}}, 16, 3},
        {"nothing held", 300, 40, 4, {}, 16, 3},
        {"enlarged", 20, 10, 4, {{5, 3, 4, 2}}, 45, 23},
        {"wider and lower", 20, 10, 4, {{5, 3, 4, 2}, {12, 3, 8, 7}}, 45, 4},
    };
    // Each case builds its own picture, so no pixels are shared between cases.
    for (const Case& c : cases) {
        const CBoxedPicture picture(c.width, c.height, c.channels, c.boxes);
        const std::vector<std::uint8_t> sparse = ResampleBicubic(picture, c.newWidth, c.newHeight);
        // Output is packed newWidth x newHeight pixels of the source's channel count, for example
        // 16 * 3 * 4 = 192 bytes.
        EXPECT_EQ(sparse.size(), static_cast<std::size_t>(c.newWidth * c.newHeight * c.channels)) << c.name;
        // The dense view of the same pixels is the reference, compared for exact equality, not
        // within a tolerance.
        EXPECT_EQ(sparse, ResampleBicubic(picture.Whole(), c.newWidth, c.newHeight)) << c.name;
    }
}

} // namespace
