#include "render/GLRenderer.h"

#include <GL/gl.h>
#include <algorithm>
#include <initializer_list>

#include "engine/ParticleEffect.h"
#include "image/RgbImage.h"
#include "project/EffectProject.h"
#include "render/MediaSources.h"

namespace {

// Every picture, line and particle lies at this eye depth, inside the near and far planes.
constexpr float kEyeDepth = -10.0f;
constexpr double kNearPlane = 0.2;
constexpr double kFarPlane = 2000.0;
constexpr int kCheckerSquares = 10;

// Pixel rows to draw: width x height pixels of a picture whose rows hold rowLength pixels.
struct SPixelRect {
    const std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int rowLength = 0;
    int channels = 4;
};

SPixelRect PixelsOf(const CRgbImage& picture) {
    return {picture.Bits(), picture.Width(), picture.Height(), picture.Width(), picture.Channels()};
}

// Draws pixels with their lower-left corner at (moveX, moveY) from the view centre, each pixel
// zoomX x zoomY view pixels. The raster position is set at the centre, where it is always valid,
// and then moved with an empty bitmap, so pictures may start outside the view.
void DrawPixels(const SPixelRect& pixels, float zoomX, float zoomY, float moveX, float moveY) {
    if (!pixels.bits || pixels.width < 1 || pixels.height < 1) {
        return;
    }
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, kEyeDepth);
    glRasterPos2i(0, 0);
    glPixelZoom(zoomX, zoomY);
    glBitmap(0, 0, 0.0f, 0.0f, moveX, moveY, nullptr);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pixels.rowLength);
    glDrawPixels(pixels.width, pixels.height, pixels.channels == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE,
                 pixels.bits);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelZoom(1.0f, 1.0f);
}

// Draws pixels centred on the effect at its scale, a frame of frameWidth x frameHeight pixels
// giving the centre.
void DrawAtEffect(const CViewGeometry& geometry, const CParticleEffect& effect, const SPixelRect& pixels,
                  int frameWidth, int frameHeight) {
    const float zoomX = geometry.SourceZoomX(effect.ScaleX());
    const float zoomY = geometry.SourceZoomY(effect.ScaleY());
    const float left = geometry.PanX() + geometry.EffectX(effect.OffsetX()) - frameWidth * zoomX / 2.0f;
    const float bottom = geometry.PanY() + geometry.EffectY(effect.OffsetY()) - frameHeight * zoomY / 2.0f;
    DrawPixels(pixels, zoomX, zoomY, left, bottom);
}

void SetClearColour(ColorRef colour) {
    glClearColor(static_cast<float>(RedOf(colour)) / 255.0f, static_cast<float>(GreenOf(colour)) / 255.0f,
                 static_cast<float>(BlueOf(colour)) / 255.0f, 1.0f);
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

CGLRenderer::CGLRenderer(CEffectProject& project, CMediaSources& media, bool publishMode,
                         CGlParticleCanvas* canvas)
    : project_(project), media_(media), canvas_(canvas ? *canvas : ownCanvas_), publishMode_(publishMode) {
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
    const int count = project_.RegisterTextures();
    if (count > 0) {
        textureNames_.resize(static_cast<std::size_t>(count));
        glGenTextures(count, textureNames_.data());
    }
    project_.UploadTextures(textureNames_, canvas_);
    ready_ = true;
}

void CGLRenderer::ReleaseTextures() {
    if (!textureNames_.empty()) {
        glDeleteTextures(static_cast<GLsizei>(textureNames_.size()), textureNames_.data());
    }
    textureNames_.clear();
}

void CGLRenderer::PreparePublishing(PublishBackground background) {
    publishMode_ = true;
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
    SetProjection(viewWidth, viewHeight);
    glDisable(GL_TEXTURE_2D);
    Clear();
    const CViewGeometry geometry = Geometry(viewWidth, viewHeight);
    if (!ready_ || !geometry.HasRoom()) {
        return;
    }
    DrawCheckerboard(geometry);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawBackground(geometry);
    DrawSourceBitmap(geometry);
    // Drawn before texturing is on, so the yellow area is not tinted by a bound particle texture.
    DrawSourceArea(geometry);
    glEnable(GL_TEXTURE_2D);
    DrawGuides(geometry);
    DrawParticles(geometry);
}

bool CGLRenderer::ReadBack(int viewWidth, int viewHeight, CRgbImage& picture) {
    if (!picture.Create(viewWidth, viewHeight, true)) {
        return false;
    }
    Draw(viewWidth, viewHeight);
    // Only an error of the read itself fails the read-back; earlier ones are dropped.
    for (int pending = 0; pending < 16 && glGetError() != GL_NO_ERROR; ++pending) {
    }
    glReadPixels(0, 0, viewWidth, viewHeight, GL_RGBA, GL_UNSIGNED_BYTE, picture.Bits());
    return glGetError() == GL_NO_ERROR;
}

void CGLRenderer::SetProjection(int viewWidth, int viewHeight) const {
    glViewport(0, 0, viewWidth, viewHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-viewWidth / 2.0, viewWidth / 2.0, -viewHeight / 2.0, viewHeight / 2.0, kNearPlane, kFarPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

bool CGLRenderer::BackgroundWanted() const {
    if (publishMode_) {
        return PublishBackgroundMode() == PublishBackground::Workspace;
    }
    const CParticleEffect* effect = project_.CurrentEditableEffect();
    return backgroundDisplay_ == BackgroundDisplay::Background ||
           (backgroundDisplay_ == BackgroundDisplay::SourceBitmap && effect && effect->UseBackground());
}

void CGLRenderer::Clear() const {
    if (publishMode_ && PublishBackgroundMode() == PublishBackground::FlatColor) {
        SetClearColour(project_.PublishFlatColor());
    } else if (BackgroundWanted() && !project_.UsesBackgroundImage()) {
        SetClearColour(project_.FlatBackgroundColor());
    } else {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    glDisable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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
    DrawPixels(PixelsOf(media_.BackgroundDisplay()), 1.0f / zoomX, 1.0f / zoomY,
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
    DrawAtEffect(geometry, *effect, pixels, frame.Width(), frame.Height());
}

void CGLRenderer::DrawSourceArea(const CViewGeometry& geometry) const {
    const CParticleEffect* effect = project_.CurrentEditableEffect();
    if (!showSourceArea_ || !effect || !effect->Mask()) {
        return;
    }
    const SEmitterMask& mask = effect->MaskBuffer();
    const auto needed = static_cast<std::size_t>(std::max(mask.width, 0)) *
                        static_cast<std::size_t>(std::max(mask.height, 0)) * 4;
    if (needed == 0 || mask.pixels.size() < needed) {
        return;
    }
    // Centred by its own size: the mask is centred on the effect whatever picture it came from.
    DrawAtEffect(geometry, *effect, {mask.pixels.data(), mask.width, mask.height, mask.width, 4}, mask.width,
                 mask.height);
}

void CGLRenderer::DrawGuides(const CViewGeometry& geometry) const {
    glLoadIdentity();
    glTranslatef(geometry.PanX(), geometry.PanY(), kEyeDepth);
    if (publishMode_ || !showStageBorder_) {
        return;
    }
    glDisable(GL_TEXTURE_2D);
    const float halfWidth = geometry.StageWidth() / 2.0f;
    const float halfHeight = geometry.StageHeight() / 2.0f;
    DoubleOutline(
        {-halfWidth, -halfHeight, halfWidth, halfHeight},
        {Corner::TopLeft, Corner::TopRight, Corner::BottomRight, Corner::BottomLeft, Corner::TopLeft});
    if (showHandles_ && !playing_ && project_.CurrentEditableEffect()) {
        DrawEffectFrame(geometry);
    }
    glEnable(GL_TEXTURE_2D);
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
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    if (!showParticles_) {
        return;
    }
    const CParticleEffect* effect = project_.CurrentEditableEffect();
    const float positionX = effect ? effect->OffsetX() : 0.0f;
    const float positionY = effect ? effect->OffsetY() : 0.0f;
    const float scaleX = effect ? effect->ScaleX() : 100.0f;
    const float scaleY = effect ? effect->ScaleY() : 100.0f;
    project_.DrawParticles(canvas_, geometry.EffectX(positionX) + geometry.PanX(),
                           geometry.EffectY(positionY) + geometry.PanY(), geometry.SourceZoomX(scaleX),
                           geometry.SourceZoomY(scaleY));
}
