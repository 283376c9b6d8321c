#pragma once

// A rectangle in view units: one unit a view pixel, the origin at the view centre, y up.
struct SViewRect {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
};

// The part of the effect frame under the mouse.
enum class EffectFramePart : int {
    None = -1,
    TopLeft = 1,
    TopRight = 2,
    BottomRight = 3,
    BottomLeft = 4,
    Inside = 5
};

// Where the stage and the current effect lie in a view of a given size at a zoom level and pan:
// the scale k (stage pixels per view pixel), the stage's size in the view, the effect's centre
// and frame, and the mouse maths of moving and sizing the effect frame. A preview keeps a margin
// of 10 pixels on every side; a publish view is the output picture itself.
//
// The effect position (stage pixels from the stage centre) is shown at position / k, so the
// particles, the frame and its handles coincide at every zoom level.
class CViewGeometry {
public:
    static constexpr int kPreviewMargin = 10;
    static constexpr int kHighestZoom = 7;

    // A divisor above 1 is the same view drawn at 1 / divisor of its size: the margin, the pan and
    // the stage shrink with it.
    CViewGeometry(int stageWidth, int stageHeight, int viewWidth, int viewHeight, bool publish, int zoomLevel,
                  float panX, float panY, int divisor = 1);

    // The view holds an inner area to draw in.
    bool HasRoom() const { return innerWidth_ > 0 && innerHeight_ > 0; }
    float ViewWidth() const { return viewWidth_; }
    float InnerWidth() const { return innerWidth_; }
    float InnerHeight() const { return innerHeight_; }
    // Stage pixels per view pixel.
    float ScaleX() const { return kx_; }
    float ScaleY() const { return ky_; }
    // The stage's size in view pixels.
    float StageWidth() const { return stageWidth_ / kx_; }
    float StageHeight() const { return stageHeight_ / ky_; }
    float PanX() const { return panX_; }
    float PanY() const { return panY_; }

    // View pixels per source pixel of an effect scaled by scalePercent.
    float SourceZoomX(float scalePercent) const { return scalePercent / (kx_ * 100.0f); }
    float SourceZoomY(float scalePercent) const { return scalePercent / (ky_ * 100.0f); }
    // The effect's centre relative to the stage centre, in view pixels (pan not included).
    float EffectX(float positionX) const { return positionX / kx_; }
    float EffectY(float positionY) const { return positionY / ky_; }
    // The frame of a source of sourceWidth x sourceHeight placed at the effect (pan not included).
    SViewRect EffectFrame(float positionX, float positionY, float scaleX, float scaleY, int sourceWidth,
                          int sourceHeight) const;

    // A mouse position in the view's client area (y down) in view units.
    float ViewX(int clientX) const;
    float ViewY(int clientY) const;
    // Which part of frame (as EffectFrame gives it) lies under a mouse position: the four 6 x 6
    // handles outside the corners first, then the inside.
    EffectFramePart HitTest(int clientX, int clientY, const SViewRect& frame) const;
    // The effect scale (percent) that puts the frame's corner under the mouse.
    float CornerScaleX(int clientX, float positionX, int sourceWidth) const;
    float CornerScaleY(int clientY, float positionY, int sourceHeight) const;
    // The effect position after the mouse moved by (dx, dy) client pixels.
    float MovedPositionX(float startX, int dx) const { return startX + static_cast<float>(dx) * kx_; }
    float MovedPositionY(float startY, int dy) const { return startY - static_cast<float>(dy) * ky_; }

private:
    float stageWidth_;
    float stageHeight_;
    float viewWidth_;
    float viewHeight_;
    float innerWidth_;
    float innerHeight_;
    float kx_ = 1.0f;
    float ky_ = 1.0f;
    float panX_;
    float panY_;
};
