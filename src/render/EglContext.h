#pragma once

#include <string>

// A headless OpenGL context: Mesa's surfaceless EGL platform, the desktop OpenGL API with the
// compatibility profile (fixed-function calls), drawing into a framebuffer object with 8-bit RGBA
// color and a 16-bit depth buffer of the output size. Made once per run, not per frame.
class CEglContext {
public:
    CEglContext() = default;
    ~CEglContext();
    CEglContext(const CEglContext&) = delete;
    CEglContext& operator=(const CEglContext&) = delete;

    // Creates the context and a width x height framebuffer and makes them current. False with
    // ErrorText() when no context can be made.
    bool Create(int width, int height);
    // Replaces the framebuffer by one of the new size (the context stays).
    bool Resize(int width, int height);
    bool MakeCurrent();
    bool IsValid() const { return context_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& ErrorText() const { return error_; }

private:
    bool Fail(const std::string& text);
    bool CreateFramebuffer(int width, int height);
    void DeleteFramebuffer();

    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned framebuffer_ = 0;
    unsigned colorBuffer_ = 0;
    unsigned depthBuffer_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::string error_;
};
