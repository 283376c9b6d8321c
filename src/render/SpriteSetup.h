#pragma once

#include <cstdint>
#include <vector>

struct SSpriteQuad;

// A texture of the CPU canvas: RGBA texels, first row first (texture coordinate t = 0), stored
// with the first column repeated after the last and the first row after the last, so that the
// right and lower neighbours of any texel, as GL_REPEAT finds them, lie at +1 and +Stride(): a
// texel and its right neighbour are one 64-bit load.
struct SCanvasTexture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> texels; // Stride() x (height + 1)

    // Takes width x height RGBA texels, rows first to last.
    void Assign(int textureWidth, int textureHeight, const std::uint8_t* rgba);
    int Stride() const { return width + 1; }
    // Texel (x, y) with the coordinates repeated over the texture, as GL_REPEAT wraps them.
    std::uint32_t Repeated(int x, int y) const {
        return texels[static_cast<std::size_t>(Wrap(y, height)) * static_cast<std::size_t>(Stride()) +
                      static_cast<std::size_t>(Wrap(x, width))];
    }
    static int Wrap(int i, int size) {
        if ((size & (size - 1)) == 0) {
            return i & (size - 1);
        }
        const int rest = i % size;
        return rest < 0 ? rest + size : rest;
    }
};

// One edge of a sprite in fixed point (1/256 pixel): a sample point (x, y), in whole pixels, is on
// the inner side when a·x + b·y + c >= 0. c holds the tie rule for samples exactly on the edge.
struct SSpriteEdge {
    std::int64_t a = 0;
    std::int64_t b = 0;
    std::int64_t c = 0;
};

// A sprite made ready to rasterise into a frame, as the GL pipeline sees it: the quad's corners in
// frame pixels snapped to 1/256 pixel, pixel centres sampled, samples on an edge going to the quad
// on its left or lower side; texture coordinates as planes over the frame, in texels × 256 with
// the half-texel offset of linear filtering taken off; the color clamped to 0..1.
struct SSpriteSetup {
    SSpriteEdge edges[4];
    // The frame pixels the sprite may touch: columns left..right, rows bottom..top, inclusive.
    int left = 0;
    int bottom = 0;
    int right = -1;
    int top = -1;
    // u = u0 + dudx · (x − left) + dudy · (y − bottom), the same for v, over pixel indices x, y.
    float u0 = 0, dudx = 0, dudy = 0;
    float v0 = 0, dvdx = 0, dvdy = 0;
    float color[4] = {};
    bool additive = true;
    bool coverageAlpha = false; // alpha gathers coverage (CFrameCanvas::SetCoverageAlpha)
    const SCanvasTexture* texture = nullptr;

    // The columns [first, last] of row y inside the sprite; false when none.
    bool RowSpan(int y, int& first, int& last) const;
    // Makes the sprite one that touches no pixel.
    void MarkEmpty() {
        left = bottom = 0;
        right = top = -1;
    }
    bool IsEmpty() const { return right < left || top < bottom; }
    // The number of frame pixels in rows bottom..top of the bounding box, a cheap measure of work.
    std::int64_t BoxWidth() const { return right >= left ? right - left + 1 : 0; }
};

// Sets up quad for a frame of frameWidth x frameHeight (the origin of quad's coordinates at the
// frame centre, y up). False for a quad that draws nothing: outside the frame or the depth range of
// the projection, of no area, or with
// coordinates that are not finite numbers or lie beyond a million pixels.
bool SetUpSprite(const SSpriteQuad& quad, const SCanvasTexture& texture, int frameWidth, int frameHeight,
                 SSpriteSetup& setup);
