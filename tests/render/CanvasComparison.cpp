/*
 * Helpers for comparing rendered frames. CompareFrames measures per-channel differences over a
 * corner region, and Describe turns the result into a failure message with both pixels at the
 * worst spot. PatternTexture builds a texture that varies in every channel. DrawQuads runs one
 * whole canvas frame in a fixed order: texture upload, clear, sprites, an optional hook, readback,
 * then texture deletion.
 */
#include "render/CanvasComparison.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

SFrameDifference CompareFrames(const CRgbImage& a, const CRgbImage& b, int limit) {
    SFrameDifference difference;
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        // 256 is one more than any channel difference can be, so a size mismatch fails any
        // tolerance and Describe skips the pixel values.
        difference.largest = 256;
        return difference;
    }
    // The limit clips both axes from row and column 0.
    for (int y = 0; y < std::min(a.Height(), limit); ++y) {
        for (int x = 0; x < std::min(a.Width(), limit); ++x) {
            const std::size_t offset = (static_cast<std::size_t>(y) * a.Width() + x) * 4;
            int largest = 0;
            for (int channel = 0; channel < 4; ++channel) {
                largest =
                    std::max(largest, std::abs(a.Bits()[offset + channel] - b.Bits()[offset + channel]));
            }
            // Counts a pixel once, however many of its channels differ.
            difference.differing += largest > 0;
            if (largest > difference.largest) {
                // Only a strictly larger difference moves the position, so on ties the first pixel
                // scanned is kept.
                difference = {largest, difference.differing, x, y};
            }
        }
    }
    return difference;
}

std::string SFrameDifference::Describe(const CRgbImage& a, const CRgbImage& b) const {
    std::ostringstream text;
    text << "largest difference " << largest << " at (" << x << ", " << y << "), " << differing
         << " pixels differ";
    // Zero means no pixel was recorded and 256 means the sizes differ, so the offset is only read
    // in between.
    if (largest > 0 && largest < 256) {
        const std::size_t offset = (static_cast<std::size_t>(y) * a.Width() + x) * 4;
        text << "; pixel " << int(a.Bits()[offset]) << "," << int(a.Bits()[offset + 1]) << ","
             << int(a.Bits()[offset + 2]) << "," << int(a.Bits()[offset + 3]) << " against "
             << int(b.Bits()[offset]) << "," << int(b.Bits()[offset + 1]) << "," << int(b.Bits()[offset + 2])
             << "," << int(b.Bits()[offset + 3]);
    }
    return text.str();
}

STestTexture PatternTexture(int width, int height) {
    STestTexture texture{width, height,
                         std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* texel = texture.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            // Red rises with the column: for width 4, x = 0 gives 63 and x = 3 gives 255.
            texel[0] = static_cast<std::uint8_t>(255 * (x + 1) / width);
            texel[1] = static_cast<std::uint8_t>(255 * (height - y) / height);
            texel[2] = static_cast<std::uint8_t>((x * 37 + y * 91) & 0xFF);
            // Alpha is 255 on every third diagonal; elsewhere it is 60 + 190 * x / width, which
            // stays below 250.
            texel[3] = static_cast<std::uint8_t>(((x + y) % 3 == 0) ? 255 : 60 + 190 * x / width);
        }
    }
    return texture;
}

CRgbImage DrawQuads(CFrameCanvas& canvas, int width, int height, const SClearColor& clear,
                    const STestTexture& texture, const std::vector<SSpriteQuad>& quads,
                    const std::function<void()>& beforeRead) {
    std::vector<unsigned> names;
    canvas.CreateTextures(1, names);
    canvas.UploadTexture(names[0], texture.width, texture.height, texture.rgba.data());
    canvas.BeginFrame(width, height);
    canvas.Clear(clear);
    canvas.BeginPictures();
    canvas.BeginParticles();
    canvas.BindTexture(names[0]);
    for (const SSpriteQuad& quad : quads) {
        canvas.DrawSprite(quad);
    }
    if (beforeRead) {
        beforeRead();
    }
    CRgbImage frame;
    frame.Create(width, height, true);
    canvas.ReadPixels(frame);
    // The texture is deleted only after the readback.
    canvas.DeleteTextures(names);
    return frame;
}
