/*
 * Places the stage and the effect in a view. The constructor derives the scale k from a zoom level
 * or from fitting the stage into the area inside the margin, and the divisor adjusts the margin,
 * the pan and k. Mouse positions go from client pixels to centred, y-up view units and lose the
 * pan. They are then tested against the effect frame's handles or turned back into an effect
 * scale.
 */
#include "render/ViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Zoom level 1 shows the stage at 100 %; levels 2 to 7 at 100 / (100 - 10 z) percent.
float ZoomScale(int zoomLevel) {
    // Example: level 3 gives k = 0.7, the stage at about 143 %; level 7 gives k = 0.3, about 333
    // %.
    return zoomLevel <= 1 ? 1.0f : static_cast<float>(100 - 10 * zoomLevel) / 100.0f;
}

bool Within(float value, float low, float high) {
    return value >= low && value <= high;
}

} // namespace

CViewGeometry::CViewGeometry(int stageWidth, int stageHeight, int viewWidth, int viewHeight, bool publish,
                             int zoomLevel, float panX, float panY, int divisor)
    : stageWidth_(static_cast<float>(stageWidth)), stageHeight_(static_cast<float>(stageHeight)),
      viewWidth_(static_cast<float>(viewWidth)), viewHeight_(static_cast<float>(viewHeight)) {
    // Divisors below 1 count as 1; divisor 2 halves the margin to 5 pixels and the pan, and
    // doubles k so the stage shows at half size.
    const float shrink = static_cast<float>(std::max(divisor, 1));
    const float margin = publish ? 0.0f : static_cast<float>(kPreviewMargin) / shrink;
    innerWidth_ = viewWidth_ - 2.0f * margin;
    innerHeight_ = viewHeight_ - 2.0f * margin;
    panX_ = panX / shrink;
    panY_ = panY / shrink;
    zoomLevel = std::clamp(zoomLevel, 0, kHighestZoom);
    if (zoomLevel != 0) {
        kx_ = ky_ = ZoomScale(zoomLevel) * shrink;
    } else if (HasRoom()) {
        // AutoFit: the whole stage in the inner area; a preview keeps the stage's proportions,
        // a publish view stretches it onto the output picture.
        kx_ = stageWidth_ / innerWidth_;
        ky_ = stageHeight_ / innerHeight_;
        // Example: a 640 × 480 stage in a 520 × 420 preview has an inner 500 × 400 area, kx 1.28
        // and ky 1.2; the larger shows the stage at 500 × 375. Without room, k stays 1.
        if (!publish) {
            kx_ = ky_ = std::max(kx_, ky_);
        }
    }
}

SViewRect CViewGeometry::EffectFrame(float positionX, float positionY, float scaleX, float scaleY,
                                     int sourceWidth, int sourceHeight) const {
    const float halfWidth = static_cast<float>(sourceWidth) * SourceZoomX(scaleX) / 2.0f;
    const float halfHeight = static_cast<float>(sourceHeight) * SourceZoomY(scaleY) / 2.0f;
    const float x = EffectX(positionX);
    const float y = EffectY(positionY);
    return {x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

float CViewGeometry::ViewX(int clientX) const {
    return static_cast<float>(clientX) - viewWidth_ / 2.0f;
}

float CViewGeometry::ViewY(int clientY) const {
    return viewHeight_ / 2.0f - static_cast<float>(clientY);
}

EffectFramePart CViewGeometry::HitTest(int clientX, int clientY, const SViewRect& frame) const {
    // The pan is taken off the mouse, since frames from EffectFrame do not include it.
    const float x = ViewX(clientX) - panX_;
    const float y = ViewY(clientY) - panY_;
    // Each handle band lies 2 to 8 units outside an edge, so handles never overlap the inside test
    // and a corner needs both its bands.
    const bool leftHandle = Within(x, frame.left - 8, frame.left - 2);
    const bool rightHandle = Within(x, frame.right + 2, frame.right + 8);
    const bool topHandle = Within(y, frame.top + 2, frame.top + 8);
    const bool bottomHandle = Within(y, frame.bottom - 8, frame.bottom - 2);
    if (leftHandle && topHandle) {
        return EffectFramePart::TopLeft;
    }
    if (rightHandle && topHandle) {
        return EffectFramePart::TopRight;
    }
    if (rightHandle && bottomHandle) {
        return EffectFramePart::BottomRight;
    }
    if (leftHandle && bottomHandle) {
        return EffectFramePart::BottomLeft;
    }
    if (Within(x, frame.left, frame.right) && Within(y, frame.bottom, frame.top)) {
        return EffectFramePart::Inside;
    }
    return EffectFramePart::None;
}

float CViewGeometry::CornerScaleX(int clientX, float positionX, int sourceWidth) const {
    const float halfWidth = std::fabs(ViewX(clientX) - panX_ - EffectX(positionX));
    // Inverts EffectFrame's half width, source × scale / (200 k): a corner 50 units from the
    // centre with k 1 and a 200-pixel source gives 50 %. A source with no width gives 100.
    return sourceWidth > 0 ? halfWidth * 200.0f * kx_ / static_cast<float>(sourceWidth) : 100.0f;
}

float CViewGeometry::CornerScaleY(int clientY, float positionY, int sourceHeight) const {
    const float halfHeight = std::fabs(ViewY(clientY) - panY_ - EffectY(positionY));
    return sourceHeight > 0 ? halfHeight * 200.0f * ky_ / static_cast<float>(sourceHeight) : 100.0f;
}
