#include "render/GlParticleCanvas.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include "image/RgbImage.h"

namespace {

// Every picture and particle lies at this eye depth, inside the near and far planes.
constexpr float kEyeDepth = -10.0f;
constexpr double kNearPlane = 0.2;
constexpr double kFarPlane = 2000.0;

enum class Blending { Additive, Normal };

// The one place the blend functions are chosen: the color is weighted by the source alpha and
// either added (additive) or laid over what is there (normal); alpha is blended the same way, or,
// gathering coverage, gains the whole source alpha (normal) or nothing (additive).
void SetBlending(Blending blending, bool coverage) {
    const GLenum destination = blending == Blending::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA;
    if (!coverage) {
        glBlendFunc(GL_SRC_ALPHA, destination);
        return;
    }
    glBlendFuncSeparate(GL_SRC_ALPHA, destination, blending == Blending::Additive ? GL_ZERO : GL_ONE,
                        destination);
}

} // namespace

void CGlParticleCanvas::UploadTexture(unsigned name, int width, int height, const std::uint8_t* rgba) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void CGlParticleCanvas::BindTexture(unsigned name) {
    glBindTexture(GL_TEXTURE_2D, name);
}

void CGlParticleCanvas::DrawSprite(const SSpriteQuad& quad) {
    SetBlending(quad.additive ? Blending::Additive : Blending::Normal, coverageAlpha_);
    glEnable(GL_COLOR_MATERIAL);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(quad.translateX, quad.translateY, quad.translateZ);
    glRotatef(quad.angleDegrees, 0.0f, 0.0f, 1.0f);
    glTranslatef(quad.pivotX, quad.pivotY, 0.0f);
    glBegin(GL_QUADS);
    glColor4f(quad.red, quad.green, quad.blue, quad.alpha);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-quad.halfWidth, quad.halfHeight, 0.0f);
    glColor4f(quad.red, quad.green, quad.blue, quad.alpha);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(quad.halfWidth, quad.halfHeight, 0.0f);
    glColor4f(quad.red, quad.green, quad.blue, quad.alpha);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(quad.halfWidth, -quad.halfHeight, 0.0f);
    glColor4f(quad.red, quad.green, quad.blue, quad.alpha);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-quad.halfWidth, -quad.halfHeight, 0.0f);
    glEnd();
    glPopMatrix();
    glDisable(GL_COLOR_MATERIAL);
}

void CGlParticleCanvas::CreateTextures(int count, std::vector<unsigned>& names) {
    names.assign(static_cast<std::size_t>(count > 0 ? count : 0), 0u);
    if (count > 0) {
        glGenTextures(count, names.data());
    }
}

void CGlParticleCanvas::DeleteTextures(std::vector<unsigned>& names) {
    if (!names.empty()) {
        glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    }
    names.clear();
}

void CGlParticleCanvas::SetCoverageAlpha(bool coverage) {
    coverageAlpha_ = coverage;
}

void CGlParticleCanvas::BeginFrame(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-width / 2.0, width / 2.0, -height / 2.0, height / 2.0, kNearPlane, kFarPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
}

void CGlParticleCanvas::Clear(const SClearColor& color) {
    glClearColor(color.red, color.green, color.blue, color.alpha);
    glDisable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CGlParticleCanvas::BeginPictures() {
    glEnable(GL_BLEND);
    SetBlending(Blending::Normal, coverageAlpha_);
}

// The raster position is set at the centre, where it is always valid, and then moved with an
// empty bitmap, so pictures may start outside the view.
void CGlParticleCanvas::DrawPixels(const SPixelRect& pixels, float zoomX, float zoomY, float moveX,
                                   float moveY) {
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

void CGlParticleCanvas::BeginParticles() {
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    SetBlending(Blending::Additive, coverageAlpha_);
}

void CGlParticleCanvas::FinishFrame() {
    glFinish();
}

bool CGlParticleCanvas::ReadPixels(CRgbImage& picture) {
    // Only an error of the read itself fails the read-back; earlier ones are dropped.
    for (int pending = 0; pending < 16 && glGetError() != GL_NO_ERROR; ++pending) {
    }
    glReadPixels(0, 0, picture.Width(), picture.Height(), GL_RGBA, GL_UNSIGNED_BYTE, picture.Bits());
    return glGetError() == GL_NO_ERROR;
}
