#include "render/ViewGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewGeometryTest, ScaleByZoomLevelAndView) {
    const struct {
        int viewWidth, viewHeight;
        bool publish;
        int zoom;
        float kx, ky;
    } cases[] = {
        {340, 260, false, 1, 1.0f, 1.0f}, // 100 %: the stage at its own size in any view
        {1000, 90, false, 1, 1.0f, 1.0f}, //
        {340, 260, false, 2, 0.8f, 0.8f}, // 125 %
        {340, 260, false, 7, 0.3f, 0.3f}, // 333 %
        {340, 260, false, 0, 1.0f, 1.0f}, // fitted into 320 x 240 inside the margin
        {660, 260, false, 0, 1.0f, 1.0f}, // the tighter direction decides
        {660, 500, false, 0, 0.5f, 0.5f}, //
        {640, 480, true, 0, 0.5f, 0.5f},  // publish: output 640 x 480 of a 320 x 240 stage
        {640, 240, true, 0, 0.5f, 1.0f},  // publish stretches each direction on its own
        {340, 260, false, 9, 0.3f, 0.3f}, // beyond the highest level
        {20, 260, false, 0, 1.0f, 1.0f},  // no room: nothing to fit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewWidth << "x" << c.viewHeight << " zoom " << c.zoom);
        const CViewGeometry geometry(320, 240, c.viewWidth, c.viewHeight, c.publish, c.zoom, 0, 0);
        EXPECT_FLOAT_EQ(geometry.ScaleX(), c.kx);
        EXPECT_FLOAT_EQ(geometry.ScaleY(), c.ky);
        EXPECT_FLOAT_EQ(geometry.StageWidth(), 320 / c.kx);
    }
    EXPECT_FALSE(CViewGeometry(320, 240, 20, 260, false, 0, 0, 0).HasRoom());
    EXPECT_TRUE(CViewGeometry(320, 240, 20, 260, true, 0, 0, 0).HasRoom());
}

TEST(ViewGeometryTest, PublishPlacesTheEffectByTheOutputRatio) {
    const CViewGeometry geometry(320, 240, 640, 480, true, 0, 0, 0);
    EXPECT_FLOAT_EQ(geometry.EffectX(10), 20);
    EXPECT_FLOAT_EQ(geometry.EffectY(5), 10);
    EXPECT_FLOAT_EQ(geometry.SourceZoomX(100), 2);
}

TEST(ViewGeometryTest, HitTestFindsHandlesBeforeTheInside) {
    // A 100 x 60 source at 100 % centred on (10, 0), panned by (5, 0), in a 300 x 200 preview at 100 %.
    const CViewGeometry geometry(200, 100, 300, 200, false, 1, 5, 0);
    const SViewRect frame = geometry.EffectFrame(10, 0, 100, 100, 100, 60);
    EXPECT_FLOAT_EQ(frame.left, -40);
    EXPECT_FLOAT_EQ(frame.top, 30);
    // Client coordinates: x - 150 - 5 and 100 - y give the frame's coordinates.
    const struct {
        int x, y;
        EffectFramePart part;
    } cases[] = {
        {110, 65, EffectFramePart::TopLeft},     {117, 62, EffectFramePart::None},
        {220, 65, EffectFramePart::TopRight},    {220, 135, EffectFramePart::BottomRight},
        {110, 135, EffectFramePart::BottomLeft}, {115, 100, EffectFramePart::Inside},
        {215, 130, EffectFramePart::Inside},     {216, 100, EffectFramePart::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(geometry.HitTest(c.x, c.y, frame), c.part) << c.x << ", " << c.y;
    }
}

TEST(ViewGeometryTest, DraggingACornerOrTheInside) {
    const CViewGeometry actual(200, 100, 300, 200, false, 1, 0, 0);
    // A handle dragged 40 pixels left of the centre of a 100-pixel-wide source: 80 %.
    EXPECT_FLOAT_EQ(actual.CornerScaleX(150 + 10 - 40, 10, 100), 80);
    EXPECT_FLOAT_EQ(actual.CornerScaleY(100 - 30, 0, 60), 100);
    EXPECT_FLOAT_EQ(actual.MovedPositionX(10, 7), 17);
    EXPECT_FLOAT_EQ(actual.MovedPositionY(10, 7), 3);
    // At 250 % a view pixel is 0.4 stage pixels.
    const CViewGeometry zoomed(200, 100, 300, 200, false, 6, 0, 0);
    EXPECT_FLOAT_EQ(zoomed.MovedPositionX(0, 10), 4);
    EXPECT_FLOAT_EQ(zoomed.CornerScaleX(150 + 100, 0, 100), 80);
}

} // namespace
