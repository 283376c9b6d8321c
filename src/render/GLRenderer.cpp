#include "render/GLRenderer.h"

#include <GL/gl.h>
#include <algorithm>
#include <initializer_list>

#include "engine/ParticleEffect.h"
#include "engine/Simulation.h"
#include "image/RgbImage.h"
#include "project/EffectProject.h"
#include "render/MediaSources.h"

namespace {

// Every line and square of the preview lies at this eye depth, as the pictures and particles do.
constexpr float kEyeDepth = -10.0f;
constexpr int kCheckerSquares = 10;

SPixelRect PixelsOf(const CRgbImage& picture) {
    return {picture.Bits(), picture.Width(), picture.Height(), picture.Width(), picture.Channels()};
}

// Draws pixels centred on the effect at its scale, a frame of frameWidth x frameHeight pixels
// giving the centre.
void DrawAtEffect(CFrameCanvas& canvas, const CViewGeometry& geometry, const CParticleEffect& effect,
                  const SPixelRect& pixels, int frameWidth, int frameHeight) {
    const float zoomX = geometry.SourceZoomX(effect.ScaleX());
    const float zoomY = geometry.SourceZoomY(effect.ScaleY());
    const float left = geometry.PanX() + geometry.EffectX(effect.OffsetX()) - frameWidth * zoomX / 2.0f;
    const float bottom = geometry.PanY() + geometry.EffectY(effect.OffsetY()) - frameHeight * zoomY / 2.0f;
    canvas.DrawPixels(pixels, zoomX, zoomY, left, bottom);
}

SClearColour OpaqueColour(ColorRef colour) {
    return {static_cast<float>(RedOf(colour)) / 255.0f, static_cast<float>(GreenOf(colour)) / 255.0f,
            static_cast<float>(BlueOf(colour)) / 255.0f, 1.0f};
}

enum class Corner { TopLeft, TopRight, BottomRight, BottomLeft };

void LineStrip(const SViewRect& rect, std::initializer_list<Corner> corners) {
    glBegin(GL_LINE_STRIP);
    for (const Corner corner : corners) {
        const bool left = corner == Corner::TopLeft || corner == Corner::BottomLeft;
        const bool top = corner == Corner::TopLeft || corner == Corner::TopRight;
        glVertex2f(left ? rect.left : rect.right, top ? rect.top : rect.bottom);
    }
    glEnd();
}

// A black outline with a white one a pixel outside it, visible on any background.
void DoubleOutline(const SViewRect& rect, std::initializer_list<Corner> corners) {
    glColor3f(0.0f, 0.0f, 0.0f);
    LineStrip(rect, corners);
    glColor3f(1.0f, 1.0f, 1.0f);
    LineStrip({rect.left - 1.0f, rect.bottom - 1.0f, rect.right + 1.0f, rect.top + 1.0f}, corners);
}

void FilledRect(float left, float bottom, float right, float top) {
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(left, top);
}

} // namespace

CGLRenderer::CGLRenderer(CEffectProject& project, const CSimulation& simulation, CMediaSources& media,
                         bool publishMode, CFrameCanvas* canvas)
    : project_(project), simulation_(simulation), media_(media), canvas_(canvas ? *canvas : ownCanvas_),
      publishMode_(publishMode) {
    media_.SetPublishMode(publishMode, media_.PublishBackgroundMode());
}

CGLRenderer::~CGLRenderer() {
    ReleaseTextures();
}

void CGLRenderer::InitializeContext() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Pictures keep their rows without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

void CGLRenderer::LoadMedia() {
    ready_ = false;
    media_.LoadMedia();
    ReleaseTextures();
    // The renderer's own textures: the project is only read, whichever thread this runs on.
    canvas_.CreateTextures(textures_.Register(project_), textureNames_);
    textures_.Upload(textureNames_, canvas_);
    ready_ = true;
}

void CGLRenderer::ReleaseTextures() {
    canvas_.DeleteTextures(textureNames_);
}

void CGLRenderer::PreparePublishing(PublishBackground background, AlphaMode alpha) {
    publishMode_ = true;
    canvas_.SetCoverageAlpha(background == PublishBackground::Transparent && alpha != AlphaMode::Classic);
    zoomLevel_ = 0;
    panX_ = panY_ = 0.0f;
    showSourceArea_ = false;
    showParticles_ = true;
    backgroundDisplay_ = BackgroundDisplay::Background;
    media_.SetShowTransparency(false);
    media_.SetPublishMode(true, background);
}

PublishBackground CGLRenderer::PublishBackgroundMode() const {
    return media_.PublishBackgroundMode();
}

void CGLRenderer::SetShowTransparency(bool show) {
    media_.SetShowTransparency(show);
}

bool CGLRenderer::ShowTransparency() const {
    return media_.ShowTransparency();
}

void CGLRenderer::SetZoomLevel(int level) {
    zoomLevel_ = std::clamp(level, 0, CViewGeometry::kHighestZoom);
}

void CGLRenderer::SetPan(float x, float y) {
    panX_ = x;
    panY_ = y;
}

CViewGeometry CGLRenderer::Geometry(int viewWidth, int viewHeight) const {
    return CViewGeometry(project_.StageWidth(), project_.StageHeight(), viewWidth, viewHeight, publishMode_,
                         zoomLevel_, panX_, panY_);
}

SViewRect CGLRenderer::EffectFrame(const CViewGeometry& geometry) const {
    const CParticleEffect* effect = project_.CurrentEditableEffect();
    if (!effect) {
        return {};
    }
    return geometry.EffectFrame(effect->OffsetX(), effect->OffsetY(), effect->ScaleX(), effect->ScaleY(),
                                media_.SourceWidth(), media_.SourceHeight());
}

void CGLRenderer::Draw(int viewWidth, int viewHeight) {
    if (viewWidth < 1 || viewHeight < 1) {
        return;
    }
    canvas_.BeginFrame(viewWidth, viewHeight);
    canvas_.Clear(ClearColour());
    const CViewGeometry geometry = Geometry(viewWidth, viewHeight);
    if (!ready_ || !geometry.HasRoom()) {
        return;
    }
    DrawCheckerboard(geometry);
    canvas_.BeginPictures();
    DrawBackground(geometry);
    DrawSourceBitmap(geometry);
    // Drawn before texturing is on, so the yellow area is not tinted by a bound particle texture.
    DrawSourceArea(geometry);
    DrawGuides(geometry);
    canvas_.BeginParticles();
    DrawParticles(geometry);
}

bool CGLRenderer::ReadBack(int viewWidth, int viewHeight, CRgbImage& picture) {
    if (!picture.Create(viewWidth, viewHeight, true)) {
        return false;
    }
    Draw(viewWidth, viewHeight);
    return canvas_.ReadPixels(picture);
}

void CGLRenderer::FinishDrawing() {
    canvas_.FinishFrame();
}

bool CGLRenderer::ReadDrawn(int viewWidth, int viewHeight, CRgbImage& picture) {
    // A picture of the frame's layout is read into as it is: the read sets every byte.
    const bool sameLayout = picture.Width() == viewWidth && picture.Height() == viewHeight &&
                            picture.Channels() == 4 && picture.FrameCount() == 1;
    return (sameLayout || picture.Create(viewWidth, viewHeight, true)) && canvas_.ReadPixels(picture);
}

bool CGLRenderer::BackgroundWanted() const {
    if (publishMode_) {
        return PublishBackgroundMode() == PublishBackground::Workspace;
    }
    const CParticleEffect* effect = project_.CurrentEditableEffect();
    return backgroundDisplay_ == BackgroundDisplay::Background ||
           (backgroundDisplay_ == BackgroundDisplay::SourceBitmap && effect && effect->UseBackground());
}

SClearColour CGLRenderer::ClearColour() const {
    if (publishMode_ && PublishBackgroundMode() == PublishBackground::FlatColor) {
        return OpaqueColour(project_.PublishFlatColor());
    }
    if (BackgroundWanted() && !project_.UsesBackgroundImage()) {
        return OpaqueColour(project_.FlatBackgroundColor());
    }
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

void CGLRenderer::DrawCheckerboard(const CViewGeometry& geometry) const {
    if (publishMode_ || !media_.ShowTransparency() || !project_.UsesBackgroundImage()) {
        return;
    }
    const float viewWidth = geometry.InnerWidth();
    const float viewHeight = geometry.InnerHeight();
    const float side = viewHeight > viewWidth
                           ? viewHeight / kCheckerSquares
                           : (viewWidth + 2 * CViewGeometry::kPreviewMargin) / kCheckerSquares;
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, kEyeDepth);
    glBegin(GL_QUADS);
    for (int row = 0; row < kCheckerSquares; ++row) {
        for (int column = 0; column < kCheckerSquares; ++column) {
            const float grey = (row % 2) == (column % 2) ? 0.8f : 1.0f;
            glColor3f(grey, grey, grey);
            const float left = (static_cast<float>(column) - 5.0f) * side;
            const float top = (5.0f - static_cast<float>(row)) * side;
            FilledRect(left, top - side, left + side, top);
        }
    }
    glEnd();
}

void CGLRenderer::DrawBackground(const CViewGeometry& geometry) const {
    const CRgbImage& frame = media_.BackgroundFrame();
    if (!BackgroundWanted() || !project_.UsesBackgroundImage() || !media_.HasBackgroundPicture() ||
        frame.IsEmpty()) {
        return;
    }
    const float frameWidth = static_cast<float>(frame.Width());
    const float frameHeight = static_cast<float>(frame.Height());
    float zoomX = frameWidth / geometry.StageWidth();
    float zoomY = frameHeight / geometry.StageHeight();
    if (!publishMode_) {
        zoomX = zoomY = std::max(zoomX, zoomY);
    }
    const float shownWidth = frameWidth / zoomX;
    const float shownHeight = frameHeight / zoomY;
    // Not rounded: with an odd view the view's edge lies half a pixel from the centre, and a picture
    // of the view's size must start exactly there to cover every pixel.
    canvas_.DrawPixels(PixelsOf(media_.BackgroundDisplay()), 1.0f / zoomX, 1.0f / zoomY,
                       -shownWidth / 2.0f + geometry.PanX(), -shownHeight / 2.0f + geometry.PanY());
}

void CGLRenderer::DrawSourceBitmap(const CViewGeometry& geometry) const {
    const CParticleEffect* effect = project_.CurrentEditableEffect();
    const CRgbImage& display = media_.EffectSourceDisplay();
    const CRgbImage& frame = media_.EffectSourceFrame();
    if (backgroundDisplay_ != BackgroundDisplay::SourceBitmap || !effect || effect->UseBackground() ||
        !media_.HasEffectSourcePicture() || display.IsEmpty() || frame.IsEmpty()) {
        return;
    }
    // The simulation's copy is padded at the right and top; only the frame's own pixels show.
    SPixelRect pixels = PixelsOf(display);
    pixels.width = std::min(pixels.width, frame.Width());
    pixels.height = std::min(pixels.height, frame.Height());
    DrawAtEffect(canvas_, geometry, *effect, pixels, frame.Width(), frame.Height());
}

void CGLRenderer::DrawSourceArea(const CViewGeometry& geometry) const {
    const CParticleEffect* effect = project_.CurrentEditableEffect();
    const SEmitterMask* built = effect ? simulation_.MaskOf(*effect) : nullptr;
    if (!showSourceArea_ || !built) {
        return;
    }
    const SEmitterMask& mask = *built;
    const auto needed = static_cast<std::size_t>(std::max(mask.width, 0)) *
                        static_cast<std::size_t>(std::max(mask.height, 0)) * 4;
    if (needed == 0 || mask.pixels.size() < needed) {
        return;
    }
    // Centred by its own size: the mask is centred on the effect whatever picture it came from.
    DrawAtEffect(canvas_, geometry, *effect, {mask.pixels.data(), mask.width, mask.height, mask.width, 4},
                 mask.width, mask.height);
}

// Lines and squares of the preview only, drawn with GL directly: publishing draws none of them.
void CGLRenderer::DrawGuides(const CViewGeometry& geometry) const {
    if (publishMode_ || !showStageBorder_) {
        return;
    }
    glLoadIdentity();
    glTranslatef(geometry.PanX(), geometry.PanY(), kEyeDepth);
    const float halfWidth = geometry.StageWidth() / 2.0f;
    const float halfHeight = geometry.StageHeight() / 2.0f;
    DoubleOutline(
        {-halfWidth, -halfHeight, halfWidth, halfHeight},
        {Corner::TopLeft, Corner::TopRight, Corner::BottomRight, Corner::BottomLeft, Corner::TopLeft});
    if (showHandles_ && !playing_ && project_.CurrentEditableEffect()) {
        DrawEffectFrame(geometry);
    }
}

void CGLRenderer::DrawEffectFrame(const CViewGeometry& geometry) const {
    const SViewRect frame = EffectFrame(geometry);
    DoubleOutline(frame, {Corner::BottomLeft, Corner::BottomRight, Corner::TopRight, Corner::TopLeft,
                          Corner::BottomLeft});
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    FilledRect(frame.left - 8, frame.bottom - 8, frame.left - 2, frame.bottom - 2);
    FilledRect(frame.left - 8, frame.top + 2, frame.left - 2, frame.top + 8);
    FilledRect(frame.right + 2, frame.bottom - 8, frame.right + 8, frame.bottom - 2);
    FilledRect(frame.right + 2, frame.top + 2, frame.right + 8, frame.top + 8);
    glEnd();
}

void CGLRenderer::DrawParticles(const CViewGeometry& geometry) {
    if (!showParticles_) {
        return;
    }
    const CParticleEffect* effect = project_.CurrentEditableEffect();
    const float positionX = effect ? effect->OffsetX() : 0.0f;
    const float positionY = effect ? effect->OffsetY() : 0.0f;
    const float scaleX = effect ? effect->ScaleX() : 100.0f;
    const float scaleY = effect ? effect->ScaleY() : 100.0f;
    simulation_.Draw(canvas_, textures_, geometry.EffectX(positionX) + geometry.PanX(),
                     geometry.EffectY(positionY) + geometry.PanY(), geometry.SourceZoomX(scaleX),
                     geometry.SourceZoomY(scaleY));
}
