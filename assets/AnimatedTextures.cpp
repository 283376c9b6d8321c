/*
 * Builds the three animated grey textures by painting each frame with the shape painters and
 * collecting the canvases in order, along with one delay for all frames.
 */
#include "AnimatedTextures.h"

#include "LightningBolt.h"
#include "MatrixGlyphs.h"
#include "ShapeMath.h"
#include "ShapeTextures.h"

namespace {

constexpr int kPuffFrames = 8;
constexpr int kThunderFrames = 6;
constexpr int kMatrixFrames = 12;

} // namespace

GreyAnimation PuffAnimation() {
    GreyAnimation animation;
    animation.delay = 10;
    for (int frame = 0; frame < kPuffFrames; ++frame) {
        // The phase advances by a fraction of a full turn each frame: 0, π/4, … 7π/4. The last
        // frame stops one step short of 2π, so looping back to frame 0 finishes the cycle without
        // showing a frame twice.
        const float phase = 2.0f * kPi * static_cast<float>(frame) / kPuffFrames;
        animation.frames.push_back(PaintPuff(0xB111u, phase));
    }
    return animation;
}

GreyAnimation ThunderAnimation() {
    GreyAnimation animation;
    animation.delay = 6;
    for (int frame = 0; frame < kThunderFrames; ++frame) {
        // Each frame gets its own seed, spaced by a fixed stride, so the bolts differ from frame
        // to frame but are the same on every run.
        animation.frames.push_back(PaintLightningBolt(0x7B0u + static_cast<std::uint32_t>(frame) * 7919u));
    }
    return animation;
}

GreyAnimation MatrixAnimation() {
    GreyAnimation animation;
    animation.delay = 10;
    // The same glyph set is passed to every frame, so the frames differ only by the frame index.
    const std::vector<Glyph> glyphs = MakeGlyphs(kMatrixFrames, 0x6E0u);
    for (int frame = 0; frame < kMatrixFrames; ++frame) {
        animation.frames.push_back(PaintGlyphColumn(glyphs, frame));
    }
    return animation;
}
