#pragma once

#include "render/FrameCanvas.h"

// Frame drawing with fixed-function OpenGL on the current context. Every piece of state the
// drawing depends on is set here, not left to the driver's defaults, so the CPU canvas can follow
// the same written rule: textures filter linearly without mipmaps and repeat at their edges, the
// texture modulates the sprite color, and the blend functions apply to alpha as well.
class CGlParticleCanvas : public CFrameCanvas {
public:
    void UploadTexture(unsigned name, int width, int height, const std::uint8_t* rgba) override;
    void BindTexture(unsigned name) override;
    void DrawSprite(const SSpriteQuad& quad) override;

    void CreateTextures(int count, std::vector<unsigned>& names) override;
    void DeleteTextures(std::vector<unsigned>& names) override;
    void SetCoverageAlpha(bool coverage) override;
    void BeginFrame(int width, int height) override;
    void Clear(const SClearColor& color) override;
    void BeginPictures() override;
    void DrawPixels(const SPixelRect& pixels, float zoomX, float zoomY, float moveX, float moveY) override;
    void BeginParticles() override;
    void FinishFrame() override;
    bool ReadPixels(CRgbImage& picture) override;

private:
    bool coverageAlpha_ = false;
};
