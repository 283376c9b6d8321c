#pragma once

#include "engine/ParticleCanvas.h"

// Particle drawing with fixed-function OpenGL on the current context: each sprite sets its blend
// function, loads its own model-view matrix and emits one GL_QUADS primitive.
class CGlParticleCanvas : public CParticleCanvas {
public:
    void UploadTexture(unsigned name, int width, int height, const std::uint8_t* rgba) override;
    void BindTexture(unsigned name) override;
    void DrawSprite(const SSpriteQuad& quad) override;
};
