#include "render/GLRenderer.h"

#include <GL/gl.h>
#include <algorithm>
#include <array>

#include "engine/ParticleEffect.h"
#include "engine/Simulation.h"
#include "image/RgbImage.h"
#include "project/EffectProject.h"
#include "render/MediaSources.h"

namespace {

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

SClearColor OpaqueColor(ColorRef color) {
    return {static_cast<float>(RedOf(color)) / 255.0f, static_cast<float>(GreenOf(color)) / 255.0f,
            static_cast<float>(BlueOf(color)) / 255.0f, 1.0f};
}

constexpr std::uint8_t kBlack[4] = {0, 0, 0, 255};
constexpr std::uint8_t kWhite[4] = {255, 255, 255, 255};

// A filled rectangle of one color: a single pixel stretched over it, which every canvas draws.
void FillRect(CFrameCanvas& canvas, const std::uint8_t* color, float left, float bottom, float right,
              float top) {
    canvas.DrawPixels({color, 1, 1, 1, 4}, right - left, top - bottom, left, bottom);
}

// The one-pixel outline of a rectangle whose corners lie on pixel centres' lines.
void Outline(CFrameCanvas& canvas, const std::uint8_t* color, const SViewRect& rect, float panX,
             float panY) {
    const float left = rect.left + panX - 0.5f;
    const float right = rect.right + panX + 0.5f;
    const float bottom = rect.bottom + panY - 0.5f;
    const float top = rect.top + panY + 0.5f;
    FillRect(canvas, color, left, bottom, right, bottom + 1.0f);
    FillRect(canvas, color, left, top - 1.0f, right, top);
    FillRect(canvas, color, left, bottom, left + 1.0f, top);
    FillRect(canvas, color, right - 1.0f, bottom, right, top);
}

// A black outline with a white one a pixel outside it, visible on any background.
void DoubleOutline(CFrameCanvas& canvas, const SViewRect& rect, float panX, float panY) {
    Outline(canvas, kBlack, rect, panX, panY);
    Outline(canvas, kWhite, {rect.left - 1.0f, rect.bottom - 1.0f, rect.right + 1.0f, rect.top + 1.0f}, panX,
            panY);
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
    LoadTextures();
}

void CGLRenderer::LoadTextures() {
    ready_ = false;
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
    display_.zoomLevel = 0;
    display_.panX = display_.panY = 0.0f;
    display_.showSourceArea = false;
    display_.showParticles = true;
    display_.background = BackgroundDisplay::Background;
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

void CGLRenderer::SetDisplay(const SPreviewDisplay& display) {
    display_ = display;
    SetZoomLevel(display.zoomLevel);
    media_.SetShowTransparency(display.showTransparency);
}

SPreviewDisplay CGLRenderer::Display() const {
    SPreviewDisplay display = display_;
    display.showTransparency = media_.ShowTransparency();
    return display;
}

void CGLRenderer::SetZoomLevel(int level) {
    display_.zoomLevel = std::clamp(level, 0, CViewGeometry::kHighestZoom);
}

void CGLRenderer::SetPan(float x, float y) {
    display_.panX = x;
    display_.panY = y;
}

CViewGeometry CGLRenderer::Geometry(int viewWidth, int viewHeight) const {
    return CViewGeometry(project_.StageWidth(), project_.StageHeight(), viewWidth, viewHeight, publishMode_,
                         display_.zoomLevel, display_.panX, display_.panY, publishMode_ ? 1 : divisor_);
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
    canvas_.Clear(ClearColor());
    const CViewGeometry geometry = Geometry(viewWidth, viewHeight);
    if (!ready_ || !geometry.HasRoom()) {
        return;
    }
    canvas_.BeginPictures();
    DrawCheckerboard(geometry);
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
    return PrepareReadBack(viewWidth, viewHeight, picture) && canvas_.ReadPixels(picture);
}

bool CGLRenderer::PrepareReadBack(int viewWidth, int viewHeight, CRgbImage& picture) {
    // A picture of the frame's layout is read into as it is: the read sets every byte.
    const bool sameLayout = picture.Width() == viewWidth && picture.Height() == viewHeight &&
                            picture.Channels() == 4 && picture.FrameCount() == 1;
    return sameLayout || picture.Create(viewWidth, viewHeight, true);
}

bool CGLRenderer::BackgroundWanted() const {
    if (publishMode_) {
        return PublishBackgroundMode() == PublishBackground::Workspace;
    }
    const CParticleEffect* effect = project_.CurrentEditableEffect();
    return display_.background == BackgroundDisplay::Background ||
           (display_.background == BackgroundDisplay::SourceBitmap && effect && effect->UseBackground());
}

SClearColor CGLRenderer::ClearColor() const {
    if (publishMode_ && PublishBackgroundMode() == PublishBackground::FlatColor) {
        return OpaqueColor(project_.PublishSettings().FlatColor());
    }
    if (BackgroundWanted() && !project_.UsesBackgroundImage()) {
        return OpaqueColor(project_.FlatBackgroundColor());
    }
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

void CGLRenderer::DrawCheckerboard(const CViewGeometry& geometry) const {
    if (publishMode_ || !media_.ShowTransparency() || !project_.UsesBackgroundImage()) {
        return;
    }
    const float viewWidth = geometry.InnerWidth();
    const float viewHeight = geometry.InnerHeight();
    const float margin = (geometry.ViewWidth() - viewWidth) / 2.0f;
    const float side =
        viewHeight > viewWidth ? viewHeight / kCheckerSquares : (viewWidth + 2 * margin) / kCheckerSquares;
    // One pixel a square, rows bottom first: the top-left square is grey.
    std::array<std::uint8_t, kCheckerSquares * kCheckerSquares * 4> squares{};
    for (int row = 0; row < kCheckerSquares; ++row) {
        for (int column = 0; column < kCheckerSquares; ++column) {
            const int fromTop = kCheckerSquares - 1 - row;
            const std::uint8_t grey = (fromTop % 2) == (column % 2) ? 204 : 255;
            std::uint8_t* pixel = squares.data() + (row * kCheckerSquares + column) * 4;
            pixel[0] = pixel[1] = pixel[2] = grey;
            pixel[3] = 255;
        }
    }
    const float half = side * kCheckerSquares / 2.0f;
    canvas_.DrawPixels({squares.data(), kCheckerSquares, kCheckerSquares, kCheckerSquares, 4}, side, side,
                       -half, -half);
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
    if (display_.background != BackgroundDisplay::SourceBitmap || !effect || effect->UseBackground() ||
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
    if (!display_.showSourceArea || !built) {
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

// Lines and squares of the preview only: publishing draws none of them.
void CGLRenderer::DrawGuides(const CViewGeometry& geometry) const {
    if (publishMode_ || !display_.showStageBorder) {
        return;
    }
    const float halfWidth = geometry.StageWidth() / 2.0f;
    const float halfHeight = geometry.StageHeight() / 2.0f;
    DoubleOutline(canvas_, {-halfWidth, -halfHeight, halfWidth, halfHeight}, geometry.PanX(),
                  geometry.PanY());
    if (display_.showHandles && !playing_ && project_.CurrentEditableEffect()) {
        DrawEffectFrame(geometry);
    }
}

void CGLRenderer::DrawEffectFrame(const CViewGeometry& geometry) const {
    const SViewRect frame = EffectFrame(geometry);
    DoubleOutline(canvas_, frame, geometry.PanX(), geometry.PanY());
    const float x = geometry.PanX();
    const float y = geometry.PanY();
    FillRect(canvas_, kWhite, x + frame.left - 8, y + frame.bottom - 8, x + frame.left - 2,
             y + frame.bottom - 2);
    FillRect(canvas_, kWhite, x + frame.left - 8, y + frame.top + 2, x + frame.left - 2, y + frame.top + 8);
    FillRect(canvas_, kWhite, x + frame.right + 2, y + frame.bottom - 8, x + frame.right + 8,
             y + frame.bottom - 2);
    FillRect(canvas_, kWhite, x + frame.right + 2, y + frame.top + 2, x + frame.right + 8, y + frame.top + 8);
}

void CGLRenderer::DrawParticles(const CViewGeometry& geometry) {
    if (!display_.showParticles) {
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
