#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "engine/SpriteParticle.h"
#include "render/GLRenderer.h"
#include "render/MediaSources.h"
#include "render/RenderTestSupport.h"
#include "render/Timeline.h"
#include "support/ImageTestSupport.h"
#include "support/TempFolder.h"

namespace {

// Records the sprites it is asked to draw and draws them. With a stand-in sprite it draws that one
// instead, once a frame, and gives every texture plain white texels.
class CTestCanvas : public CGlParticleCanvas {
public:
    void UploadTexture(unsigned name, int width, int height, const std::uint8_t* rgba) override {
        const std::vector<std::uint8_t> white(16, 255);
        CGlParticleCanvas::UploadTexture(name, standIn ? 2 : width, standIn ? 2 : height,
                                         standIn ? white.data() : rgba);
    }
    void DrawSprite(const SSpriteQuad& quad) override {
        if (!standIn || quads.empty()) {
            CGlParticleCanvas::DrawSprite(standIn.value_or(quad));
        }
        quads.push_back(quad);
    }

    std::optional<SSpriteQuad> standIn;
    std::vector<SSpriteQuad> quads;
};

// The sprites a frame draws, in drawing order: the living particles whose type has textures.
std::vector<const CSpriteParticle*> DrawnSprites(const CSimulation& simulation, const CParticleTextures& textures) {
    std::vector<const CSpriteParticle*> sprites;
    for (const CParticle* object : simulation.LiveObjects()) {
        const CSpriteParticle* sprite = object->AsSprite();
        if (sprite && sprite->IsAlive() && textures.TextureForFrame(*sprite->Type(), sprite->Frame()) >= 0) {
            sprites.push_back(sprite);
        }
    }
    return sprites;
}

class ParticleRenderingTest : public HeadlessGlTest {
protected:
    // Simulates the first frames and draws frame 10 into a view of width x height.
    CRgbImage DrawFrameTen(CGLRenderer& renderer, int width, int height) {
        renderer.LoadMedia();
        timeline_.Seek(10, true);
        canvas_.quads.clear();
        UseView(width, height);
        CRgbImage frame;
        EXPECT_TRUE(renderer.ReadBack(width, height, frame));
        return frame;
    }

    std::unique_ptr<CEffectProject> project_ = MakeFireProject(320, 240, EffectMode::Intro);
    CMediaSources media_{*project_};
    CTimeline timeline_{*project_, &media_};
    CTestCanvas canvas_;
};

TEST_F(ParticleRenderingTest, ParticlesArePlacedAndScaledByZoomPanAndOutputRatio) {
    CParticleEffect& effect = EffectOf(*project_);
    effect.SetOffsetX(10);
    effect.SetOffsetY(5);
    const struct {
        bool publish;
        int viewWidth, viewHeight, zoom;
        float panX, panY;
        float originX, originY, scale;
    } cases[] = {
        {true, 640, 480, 0, 0, 0, 20, 10, 2}, // output twice the stage: offsets doubled
        {true, 320, 240, 0, 0, 0, 10, 5, 1},  //
        {false, 400, 300, 1, 3, 4, 13, 9, 1}, // preview at 100 %, panned
        {false, 400, 300, 7, 0, 0, 10 / 0.3f, 5 / 0.3f, 1 / 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewWidth << " zoom " << c.zoom);
        CGLRenderer renderer(*project_, timeline_.Simulation(), media_, c.publish, &canvas_);
        renderer.InitializeContext();
        if (c.publish) {
            renderer.PreparePublishing(PublishBackground::Transparent);
        }
        renderer.SetZoomLevel(c.zoom);
        renderer.SetPan(c.panX, c.panY);
        DrawFrameTen(renderer, c.viewWidth, c.viewHeight);
        const std::vector<const CSpriteParticle*> sprites = DrawnSprites(timeline_.Simulation(), renderer.Textures());
        ASSERT_FALSE(sprites.empty());
        ASSERT_EQ(canvas_.quads.size(), sprites.size());
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const SSpriteQuad& quad = canvas_.quads[i];
            EXPECT_NEAR(quad.translateX, c.originX - sprites[i]->X() * c.scale, 1e-3f);
            EXPECT_NEAR(quad.translateY, c.originY - sprites[i]->Y() * c.scale, 1e-3f);
            EXPECT_NEAR(quad.halfWidth, sprites[i]->Width() / 2 * c.scale, 1e-3f);
        }
    }
}

TEST_F(ParticleRenderingTest, AdditiveAndNormalTypesBlendOverTheBackground) {
    CTempFolder folder;
    ASSERT_TRUE(TwoBandPicture(320, 240, MakeColorRef(0, 0, 255), MakeColorRef(0, 0, 255))
                    .SaveBmp(folder.File("blue.bmp")));
    project_->SetUseBackgroundImage(true);
    ASSERT_TRUE(project_->SetBackgroundPath(folder.File("blue.bmp")));
    // Half-transparent red over the middle of the output.
    SSpriteQuad standIn;
    standIn.translateZ = -10;
    standIn.halfWidth = standIn.halfHeight = 20;
    standIn.red = 1;
    standIn.alpha = 0.5f;
    const struct {
        bool additive;
        PublishBackground background;
        std::vector<int> expected;
    } cases[] = {
        {true, PublishBackground::Workspace, {128, 0, 255, 255}},
        // Normal blending also blends the alpha: 0.5 x 0.5 + 1 x 0.5.
        {false, PublishBackground::Workspace, {128, 0, 128, 191}},
        // Over a transparent clear the alpha is the sprite's alpha times itself.
        {true, PublishBackground::Transparent, {128, 0, 0, 64}},
        {false, PublishBackground::Transparent, {128, 0, 0, 64}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.additive << " over " << static_cast<int>(c.background));
        standIn.additive = c.additive;
        canvas_.standIn = standIn;
        CGLRenderer renderer(*project_, timeline_.Simulation(), media_, true, &canvas_);
        renderer.InitializeContext();
        renderer.PreparePublishing(c.background);
        const CRgbImage frame = DrawFrameTen(renderer, 320, 240);
        ASSERT_FALSE(canvas_.quads.empty());
        const std::vector<int> centre = PixelBytes(frame, 160, 120);
        for (std::size_t channel = 0; channel < 4; ++channel) {
            EXPECT_NEAR(centre[channel], c.expected[channel], 1) << "channel " << channel;
        }
    }
}

} // namespace
