#pragma once

#include <cstdint>

// One textured, colored, rotated sprite quad, in the terms the drawing code uses:
// translate by (translateX, translateY, translateZ), rotate by angleDegrees about z, translate by
// (pivotX, pivotY, 0), then a quad from (−halfWidth, halfHeight) to (halfWidth, −halfHeight) with
// texture coordinates (0, 0) at its upper-left corner and the same color at every vertex.
struct SSpriteQuad {
    float translateX = 0;
    float translateY = 0;
    float translateZ = 0;
    float angleDegrees = 0;
    float pivotX = 0;
    float pivotY = 0;
    float halfWidth = 0;
    float halfHeight = 0;
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;
    bool additive = true; // blend (SRC_ALPHA, ONE); otherwise (SRC_ALPHA, ONE_MINUS_SRC_ALPHA)
};

// What particle drawing needs from a graphics back end. The renderer implements it with OpenGL;
// tests record the calls. Texture names are the back end's own (OpenGL texture names).
class CParticleCanvas {
public:
    virtual ~CParticleCanvas() = default;
    // Creates the texture image of one texture name: RGBA texels, first row first.
    virtual void UploadTexture(unsigned name, int width, int height, const std::uint8_t* rgba) = 0;
    virtual void BindTexture(unsigned name) = 0;
    virtual void DrawSprite(const SSpriteQuad& quad) = 0;
};
