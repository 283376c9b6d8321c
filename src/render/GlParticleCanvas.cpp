#include "render/GlParticleCanvas.h"

#include <GL/gl.h>

void CGlParticleCanvas::UploadTexture(unsigned name, int width, int height, const std::uint8_t* rgba) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void CGlParticleCanvas::BindTexture(unsigned name) {
    glBindTexture(GL_TEXTURE_2D, name);
}

void CGlParticleCanvas::DrawSprite(const SSpriteQuad& quad) {
    glBlendFunc(GL_SRC_ALPHA, quad.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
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
