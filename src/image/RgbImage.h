#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ColorRef.h"
#include "base/IoResult.h"
#include "image/PixelView.h"

// The program's in-memory picture: packed R, G, B (3 channels) or R, G, B, A (4 channels) bytes,
// rows without padding. Pictures read from files hold their top row first; pictures drawn by or
// read back from OpenGL hold their bottom row first (FlipRows turns one into the other).
// A picture loaded from an animated file keeps every frame (RGB) in a frame store with its delay;
// the pixel buffer then holds the selected frame.
class CRgbImage {
public:
    CRgbImage() = default;

    // Frees the picture and allocates width x height pixels of 3 or 4 bytes, zeroed; one frame.
    // Sizes below 1 or too large to allocate give false and an empty picture.
    bool Create(int width, int height, bool withAlpha);
    void Free();
    bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }

    void SetFillColor(ColorRef color) { fillColor_ = color; }
    // Fills the buffer with the fill color (alpha 255 in 4-channel pictures); with allFrames and
    // several frames every stored frame too, otherwise the current frame is copied into the store.
    void Clear(bool allFrames);
    // Deep copy of every frame, delay and pixel; an empty source gives an empty picture.
    void Copy(const CRgbImage& source);

    // Loads bmp, jpg/jif/jpeg, png, gif, tif/tiff, pcx and tga (extension compared in lower case).
    // With maxWidth and maxHeight (−1: no limit) the picture is fitted into that box, keeping its
    // aspect, enlarged only when allowEnlarge. allFrames keeps every frame of an animated GIF or a
    // multi-page TIFF. Any failure leaves an empty picture; its message is the reason a loader
    // refused the picture (the TIFF memory check, the size), if any.
    SIoResult Load(const std::string& path, int maxWidth = -1, int maxHeight = -1, bool allFrames = true,
              bool allowEnlarge = false);
    bool IsLoaded() const { return loaded_; }

    // Writers for a top-row-first picture. 24-bit BMP and JPEG drop any alpha; PNG and TIFF keep alpha when
    // withAlpha and the picture has 4 channels. The file is written through a CReplacingFile, so a
    // failed write leaves what was at path as it was. A failure's message is the cause.
    SIoResult SaveBmp(const std::string& path) const;
    SIoResult SaveJpeg(const std::string& path, int quality) const;
    SIoResult SavePng(const std::string& path, bool withAlpha) const;
    // associatedAlpha marks the alpha as premultiplied.
    SIoResult SaveTiff(const std::string& path, bool withAlpha, bool associatedAlpha = false) const;

    // Frames of an animated picture. An index outside 0..count-1 selects frame 0.
    void SelectFrame(int index);
    int FrameCount() const { return frameCount_; }
    int CurrentFrame() const { return currentFrame_; }
    // Delay of frame i in hundredths of a second, or −1 when the file gave none.
    int Delay(int index) const;

    void AddAlpha();  // RGB -> RGBA, alpha 255
    void DropAlpha(); // RGBA -> RGB
    // Copies an RGBA source of the same layout.
    void CopyRGBA(const CRgbImage& source);
    // RGB picture of the RGBA source's size whose three channels all equal the source's alpha.
    void AlphaAsGrey(const CRgbImage& rgbaSource);
    // Exchanges the first and third byte of every pixel (3 or 4 channels).
    void SwapRedBlue();
    // Reverses the row order (3 or 4 channels).
    void FlipRows();
    // Operations that change the size (ExpandCanvas, Resize) keep only the current frame.
    // Adds rows and columns around the picture without scaling; new pixels get (r, g, b) and, in a
    // 4-channel picture, alpha 0.
    void ExpandCanvas(int top, int left, int bottom, int right, std::uint8_t r, std::uint8_t g,
                      std::uint8_t b);
    // RGB -> RGBA: pixels within the tolerance (percent) of the key become (0, 0, 0, 0), the
    // others keep their color with alpha 255.
    void ColorKey(ColorRef key, float tolerancePercent);
    // RGBA from the color picture's RGB and the first byte of the alpha picture's pixels.
    void AlphaFromPair(const CRgbImage& color, const CRgbImage& alpha);
    // Called on a picture rendered on white; onBlack is the same rendered on black.
    void AlphaFromWhiteBlack(const CRgbImage& onBlack, CRgbImage& outColor, CRgbImage& outAlpha) const;
    // RGB picture of the source's size: 0 where the source pixel equals the color, 255 elsewhere.
    void MaskOfColor(const CRgbImage& source, ColorRef color);
    // High-quality bicubic resize (antialiased when shrinking), 3 or 4 channels.
    bool Resize(int newWidth, int newHeight, bool allowEnlarge, bool keepAspect);
    // Draws this picture into target (already sized), filled first with fillColor, scaled to fit
    // without enlarging and centred (both pictures top row first, RGB).
    void DrawInto(CRgbImage& target, ColorRef fillColor) const;
    // RGBA texels of one frame for texture upload: color from bytes 2, 1, 0 of the frame (or
    // greyLevel in all three when grey), alpha from byte 0.
    std::vector<std::uint8_t> TextureRGBA(int frame, bool grey, std::uint8_t greyLevel) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Channels() const { return channels_; }
    bool HasAlpha() const { return channels_ == 4; }
    std::size_t ByteSize() const { return pixels_.size(); }
    std::uint8_t* Bits() { return pixels_.data(); }
    const std::uint8_t* Bits() const { return pixels_.data(); }
    // The pixel buffer as the picture writers read it.
    SPixelView View() const { return SPixelView{pixels_.data(), width_, height_, channels_}; }
    // RGB bytes of stored frame i (the buffer itself for a single-frame picture).
    const std::uint8_t* FrameBits(int index) const;

    // Used by the decoders to hand over what they read.
    void AssignFrames(int width, int height, std::vector<std::vector<std::uint8_t>> rgbFrames,
                      std::vector<int> delays);

private:
    // Installs new pixels; when the size changes, the frame store no longer fits and only this
    // picture remains (one frame).
    void ReplacePixels(int width, int height, int channels, std::vector<std::uint8_t> pixels);
    // The buffer's color bytes repacked to 3 or 4 channels (alpha 255 when added).
    std::vector<std::uint8_t> WithChannels(int channels) const;
    // Bytes per pixel of FrameBits(index).
    int FrameChannels() const;

    std::vector<int> delays_;
    std::vector<std::uint8_t> pixels_;
    std::vector<std::uint8_t> frameStore_;
    int frameCount_ = 0;
    int currentFrame_ = 0;
    int width_ = 0;
    int height_ = 0;
    int channels_ = 3;
    ColorRef fillColor_ = 0;
    bool loaded_ = false;
};
