#pragma once

#include <cstdint>
#include <vector>

#include "engine/ParticleTextures.h"
#include "project/ProjectTypes.h"
#include "render/GlParticleCanvas.h"
#include "render/PreviewDisplay.h"
#include "render/ViewGeometry.h"

class CEffectProject;
class CMediaSources;
class CSimulation;
class CRgbImage;

// Draws one frame of the project on a frame canvas (fixed-function OpenGL on the current context,
// or the CPU canvas): the clear, the checkerboard, the background picture, the effect's source
// bitmap and source area, the stage border with the effect frame, and the particles. The same
// drawing serves the preview (inside a margin, with zoom and pan) and publishing (the output
// picture, the stage stretched onto it). A GL host owns the context and makes it current before
// every call; the renderer keeps no window.
class CGLRenderer {
public:
    // canvas is the drawing back end (a GL canvas that, say, also counts what it draws, or the CPU
    // canvas of a publish run or a preview); the renderer's own GL canvas when null. The particles
    // and the source area drawn are those of the simulation run given.
    CGLRenderer(CEffectProject& project, const CSimulation& simulation, CMediaSources& media,
                bool publishMode, CFrameCanvas* canvas = nullptr);
    // Deletes the particle textures: the context must still be current.
    ~CGLRenderer();
    CGLRenderer(const CGLRenderer&) = delete;
    CGLRenderer& operator=(const CGLRenderer&) = delete;

    // The state a fresh context is given once.
    void InitializeContext();
    // Reads the media, recreates the particle textures and becomes ready; the host seeks after.
    void LoadMedia();
    // Recreates the particle textures only (the effects changed, the media did not).
    void LoadTextures();
    void ReleaseTextures();
    bool IsReady() const { return ready_; }
    void SetReady(bool ready) { ready_ = ready; }

    // Draws one frame into the current framebuffer, whose size is viewWidth x viewHeight. A view
    // without room (not positive, or a preview of 20 pixels or less) only gets the clear.
    void Draw(int viewWidth, int viewHeight);
    // Draws the frame and reads it back: RGBA, bottom row first, no row padding.
    bool ReadBack(int viewWidth, int viewHeight, CRgbImage& picture);
    // The two halves of ReadBack, for timing them: the drawing carried out to the end, and the
    // read-back of what was drawn (into the picture as it is when it already has the frame's
    // size and four channels).
    void FinishDrawing();
    bool ReadDrawn(int viewWidth, int viewHeight, CRgbImage& picture);
    // Gives picture the frame's layout for a read-back, keeping it when it has it already.
    static bool PrepareReadBack(int viewWidth, int viewHeight, CRgbImage& picture);

    // Publishing shows the whole stage with the background of the publish setting and the
    // particles, and nothing else. With a transparent background and an alpha mode other than
    // classic the frame is drawn premultiplied (the canvas gathers coverage in alpha).
    void PreparePublishing(PublishBackground background, AlphaMode alpha = AlphaMode::Classic);
    bool IsPublishMode() const { return publishMode_; }
    PublishBackground PublishBackgroundMode() const;

    // Display options of the preview. Transparency also decides whether the media key the
    // background; reload the media after a change.
    void SetDisplay(const SPreviewDisplay& display);
    SPreviewDisplay Display() const;
    void SetBackgroundDisplay(BackgroundDisplay mode) { display_.background = mode; }
    BackgroundDisplay GetBackgroundDisplay() const { return display_.background; }
    void SetShowParticles(bool show) { display_.showParticles = show; }
    bool ShowParticles() const { return display_.showParticles; }
    void SetShowSourceArea(bool show) { display_.showSourceArea = show; }
    bool ShowSourceArea() const { return display_.showSourceArea; }
    void SetShowTransparency(bool show);
    bool ShowTransparency() const;
    void SetShowStageBorder(bool show) { display_.showStageBorder = show; }
    bool ShowStageBorder() const { return display_.showStageBorder; }
    void SetShowHandles(bool show) { display_.showHandles = show; }
    bool ShowHandles() const { return display_.showHandles; }
    void SetZoomLevel(int level);
    int ZoomLevel() const { return display_.zoomLevel; }
    void SetPan(float x, float y);
    float PanX() const { return display_.panX; }
    float PanY() const { return display_.panY; }
    // The effect frame and its handles are hidden while playing.
    void SetPlaying(bool playing) { playing_ = playing; }
    // A preview playing behind its rate draws at 1 / divisor of the view's size (1, 2 or 4).
    void SetResolutionDivisor(int divisor) { divisor_ = divisor; }

    // Where the stage and the effect lie in a view of that size under the current options (and
    // the resolution divisor).
    CViewGeometry Geometry(int viewWidth, int viewHeight) const;
    // The current effect's frame in that view (pan not included).
    SViewRect EffectFrame(const CViewGeometry& geometry) const;
    const std::vector<unsigned int>& TextureNames() const { return textureNames_; }
    const CParticleTextures& Textures() const { return textures_; }

private:
    SClearColor ClearColor() const;
    // The background (flat color or picture) belongs in the frame under the display settings.
    bool BackgroundWanted() const;
    void DrawCheckerboard(const CViewGeometry& geometry) const;
    void DrawBackground(const CViewGeometry& geometry) const;
    void DrawSourceBitmap(const CViewGeometry& geometry) const;
    void DrawSourceArea(const CViewGeometry& geometry) const;
    void DrawGuides(const CViewGeometry& geometry) const;
    void DrawEffectFrame(const CViewGeometry& geometry) const;
    void DrawParticles(const CViewGeometry& geometry);

    CEffectProject& project_;
    const CSimulation& simulation_;
    CMediaSources& media_;
    CGlParticleCanvas ownCanvas_;
    CFrameCanvas& canvas_;
    std::vector<unsigned int> textureNames_;
    CParticleTextures textures_;
    bool publishMode_;
    bool ready_ = false;
    SPreviewDisplay display_;
    bool playing_ = false;
    int divisor_ = 1;
};
