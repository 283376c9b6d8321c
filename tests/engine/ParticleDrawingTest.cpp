/*
 * Checks how particles reach a CParticleCanvas: the texels uploaded for each type, the quad
 * computed for a sprite, when textures are bound, and which texture frame a particle shows over
 * time. A recording canvas stores every upload, bind and quad instead of drawing. The fixture
 * holds a host with one plain effect and type. SimulateFirstFrame runs the steps in the order the
 * host needs: register textures, upload them under names 100, 101 and so on, prepare the
 * simulation, then simulate frame 0 on a one-pixel source.
 */
#include "SimulationTestSupport.h"
#include "TestEffectHost.h"
#include "engine/ParticleCanvas.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "engine/SpriteParticle.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Keeps every call instead of drawing.
class CRecordingCanvas : public CParticleCanvas {
public:
    // One UploadTexture call, holding its own copy of the texels.
    struct SUpload {
        unsigned name;
        int width;
        int height;
        std::vector<std::uint8_t> texels;
    };
    void UploadTexture(unsigned name, int width, int height, const std::uint8_t* rgba) override {
        // Copies width * height * 4 bytes, so rgba must hold a full RGBA image of that size.
        uploads.push_back({name, width, height, {rgba, rgba + static_cast<std::size_t>(width * height) * 4}});
    }
    void BindTexture(unsigned name) override { binds.push_back(name); }
    void DrawSprite(const SSpriteQuad& quad) override { sprites.push_back(quad); }

    std::vector<SUpload> uploads;
    std::vector<unsigned> binds;
    std::vector<SSpriteQuad> sprites;
};

// A texture picture whose first pixels have the given colors and the rest are black.
std::string WriteTexture(const CTempFolder& folder, const std::string& name, int width, int height,
                         const std::vector<ColorRef>& colors) {
    CRgbImage picture;
    EXPECT_TRUE(picture.Create(width, height, false));
    // Writes three bytes per colour in red, green, blue order from the first pixel on; colors must
    // not hold more entries than width * height.
    for (std::size_t i = 0; i < colors.size(); ++i) {
        picture.Bits()[i * 3] = static_cast<std::uint8_t>(RedOf(colors[i]));
        picture.Bits()[i * 3 + 1] = static_cast<std::uint8_t>(GreenOf(colors[i]));
        picture.Bits()[i * 3 + 2] = static_cast<std::uint8_t>(BlueOf(colors[i]));
    }
    const std::string path = folder.File(name);
    EXPECT_TRUE(picture.SaveBmp(path));
    return path;
}

// One emission point at column 13, row 4 of a 40 x 30 source: particles are born at (7, 11).
class ParticleDrawingTest : public ::testing::Test {
protected:
    // effect and type are initialised from project, which is declared before them and so is
    // already constructed.
    ParticleDrawingTest() : effect(AddPlainEffect(project, 20.0f)), type(PlainType(*effect)) {}

    void SimulateFirstFrame() {
        // Textures are registered before they are counted, so one name is made per registered
        // texture.
        project.RegisterTextures();
        std::vector<unsigned> names;
        for (int i = 0; i < project.TextureCount(); ++i) {
            names.push_back(static_cast<unsigned>(100 + i));
        }
        project.UploadTextures(names, canvas);
        project.PrepareSimulation();
        // Simulates frame 0 only, with the one-pixel picture as the emission source.
        SimulateFrames(project, 0, 0, &source);
    }

    CTempFolder folder;
    CTestEffectHost project;
    CParticleEffect* effect;
    CParticleType* type;
    CRecordingCanvas canvas;
    CRgbImage source = PictureWithWhiteBlock(40, 30, 13, 4, 1, 1);
};

TEST_F(ParticleDrawingTest, TexelsAreGreyForAdditiveTypesAndTakeTheirAlphaFromRed) {
    const std::vector<ColorRef> colors = {MakeColorRef(255, 255, 255), MakeColorRef(0, 0, 0),
                                           MakeColorRef(255, 0, 0), MakeColorRef(10, 20, 30)};
    type->SetTexture(WriteTexture(folder, "glow.bmp", 4, 1, colors));
    CParticleType* plain = effect->AddParticleType();
    plain->SetAdditive(false);
    plain->SetTexture(WriteTexture(folder, "plain.bmp", 4, 1, colors));
    // Two types with their own files register two textures, and the names 7 and 8 are given in
    // registration order.
    EXPECT_EQ(project.RegisterTextures(), 2);
    project.UploadTextures({7, 8}, canvas);
    ASSERT_EQ(canvas.uploads.size(), 2u);
    EXPECT_EQ(canvas.uploads[0].name, 7u);
    // The additive type uploads every texel as grey 180 and takes alpha from red: white gives 255,
    // black 0, red 255 and (10, 20, 30) gives 10.
    EXPECT_EQ(canvas.uploads[0].texels, (std::vector<std::uint8_t>{180, 180, 180, 255, 180, 180, 180, 0, 180,
                                                                   180, 180, 255, 180, 180, 180, 10}));
    EXPECT_EQ(canvas.uploads[1].name, 8u);
    // The plain type keeps its colours, uploaded in reverse byte order to how WriteTexture stored
    // them: (255, 0, 0) arrives as 0, 0, 255 and (10, 20, 30) as 30, 20, 10, while alpha still
    // equals red.
    EXPECT_EQ(canvas.uploads[1].texels,
              (std::vector<std::uint8_t>{255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 30, 20, 10, 10}));
}

TEST_F(ParticleDrawingTest, QuadIsPlacedFromTheOriginAndSizedByTheHorizontalScale) {
    // A 4 x 256 texture with pivot (6, -114); zero speed and spin keep the particle at its birth
    // point, and a width base of 100 gives a half width of 50.
    type->SetTexture(WriteTexture(folder, "tall.bmp", 4, 256, {MakeColorRef(255, 255, 255)}));
    type->SetPivotX(6);
    type->SetPivotY(-114);
    type->SetRotationMode(1);
    SetConstant(type->Curve(NodeCurve::SpeedBase), 0.0f);
    SetConstant(type->Curve(NodeCurve::SpinBase), 0.0f);
    SetConstant(type->Curve(NodeCurve::WidthBase), 100.0f);
    SimulateFirstFrame();
    ASSERT_EQ(project.LiveObjectCount(), 2);
    // The sprite is the second live object.
    const CSpriteParticle& particle = *project.LiveObjects()[1]->AsSprite();
    EXPECT_EQ(particle.X(), 7.0f);
    EXPECT_EQ(particle.Y(), 11.0f);

    struct Case {
        float scaleX, scaleY;
    } cases[] = {{1.0f, 1.0f}, {1.0f, 2.0f}, {0.5f, 3.0f}};
    for (const Case& c : cases) {
        canvas.sprites.clear();
        project.DrawParticles(canvas, 5.0f, -3.0f, c.scaleX, c.scaleY);
        ASSERT_EQ(canvas.sprites.size(), 1u);
        const SSpriteQuad& quad = canvas.sprites[0];
        // The quad is translated to origin minus position times scale: at scale 1 that is 5 - 7 =
        // -2 and -3 - 11 = -14.
        EXPECT_FLOAT_EQ(quad.translateX, 5.0f - 7.0f * c.scaleX);
        EXPECT_FLOAT_EQ(quad.translateY, -3.0f - 11.0f * c.scaleY);
        EXPECT_EQ(quad.translateZ, -10.0f);
        EXPECT_EQ(quad.angleDegrees, particle.Angle());
        // The pivot is negated and scaled by half size over texture size on each axis: -6 * 50 / 4
        // = -75 across the 4-texel width, and 114 * 50 / 256 down the 256-texel height.
        EXPECT_FLOAT_EQ(quad.pivotX, -6.0f * c.scaleX * 50.0f / 4.0f);
        EXPECT_FLOAT_EQ(quad.pivotY, 114.0f * c.scaleY * 50.0f / 256.0f);
        // Both half sizes follow scaleX, so the quad stays square whatever scaleY is and despite
        // the texture's 4 x 256 shape.
        EXPECT_FLOAT_EQ(quad.halfWidth, 50.0f * c.scaleX);
        EXPECT_FLOAT_EQ(quad.halfHeight, 50.0f * c.scaleX);
        EXPECT_EQ(quad.red, particle.Red());
        EXPECT_EQ(quad.alpha, particle.Alpha());
        EXPECT_TRUE(quad.additive);
    }
    // The vertical pivot at scale 1 works out to about 22.27.
    EXPECT_NEAR(114.0f * 50.0f / 256.0f, 22.27f, 0.01f);
}

// Particles of one type are born in runs; a type whose texture is missing draws nothing.
TEST_F(ParticleDrawingTest, BindsOnlyWhenTheTextureChanges) {
    // Each type gets a birth rate of 40; the two added ones also get a life of 1, and the last
    // points at a file that is never written.
    SetConstant(type->Curve(NodeCurve::BirthRateCurve), 40.0f);
    type->SetTexture(WriteTexture(folder, "a.bmp", 2, 2, {}));
    for (const char* name : {"b.bmp", "missing.bmp"}) {
        CParticleType* other = effect->AddParticleType();
        SetConstant(other->Curve(NodeCurve::BirthRateCurve), 40.0f);
        SetConstant(other->Curve(NodeCurve::LifeCurve), 1.0f);
        other->SetTexture(name == std::string("b.bmp") ? WriteTexture(folder, name, 2, 2, {})
                                                       : folder.File(name));
    }
    SimulateFirstFrame();
    ASSERT_EQ(project.LiveObjectCount(), 7);
    for (int pass = 0; pass < 2; ++pass) {
        project.DrawParticles(canvas, 0.0f, 0.0f, 1.0f, 1.0f);
        // Two binds per pass, one per textured type; the type without a texture adds neither a
        // bind nor sprites, so four quads are drawn from seven live objects. The second pass binds
        // again, so no bound texture is remembered across DrawParticles calls.
        EXPECT_EQ(canvas.binds, (std::vector<unsigned>{100, 101}));
        EXPECT_EQ(canvas.sprites.size(), 4u);
        canvas.binds.clear();
        canvas.sprites.clear();
    }
}

// One long-lived particle on a three-frame texture, followed over seven frames.
TEST_F(ParticleDrawingTest, TextureFramesFollowTheAnimationMode) {
    const std::string path = folder.File("anim.gif");
    // A 2 x 2 GIF with three frames, and a life of 10 so the particle outlives the seven frames
    // followed.
    ASSERT_TRUE(WriteFlatGif(path, 2, 2, 3, 10));
    type->SetTexture(path);
    SetConstant(type->Curve(NodeCurve::LifeCurve), 10.0f);
    struct Case {
        int animMode;
        int startFrame;
        int intervalInSeconds;
        float interval;
        std::vector<int> frames; // empty: any frame, and more than one of them
    } cases[] = {
        {1, 0, 0, 1.0f, {0, 1, 2, 0, 1, 2, 0}},
        {1, 0, 0, 2.0f, {0, 0, 1, 1, 2, 2, 0}},
        {1, 0, 1, 0.09f, {0, 0, 1, 1, 2, 2, 0}},
        {0, 0, 0, 1.0f, {0, 0, 0, 0, 0, 0, 0}},
        {2, 0, 0, 1.0f, {}},
    };
    // Mode 1 steps one frame per interval and wraps: interval 1 advances every frame, 2 every
    // second frame, and with intervalInSeconds set 0.09 s at the test host's 20 frames per second
    // also advances every second frame. Mode 0 keeps the start frame, and mode 2 must show varying
    // frames.
    for (const Case& c : cases) {
        type->SetAnimMode(c.animMode);
        type->SetStartFrame(c.startFrame);
        type->SetIntervalInSeconds(c.intervalInSeconds);
        SetConstant(type->FrameIntervalCurve(), c.interval);
        // Each case starts again from a fresh first frame and looks up the followed particle anew.
        SimulateFirstFrame();
        ASSERT_EQ(type->TextureFrameCount(), 3);
        const CParticle* followed = project.LiveObjects()[1];
        std::vector<int> frames;
        for (int frame = 0; frame < 7; ++frame) {
            if (frame > 0) {
                // Later frames are simulated one at a time so the frame can be read after each
                // step.
                SimulateFrames(project, frame, frame, &source);
            }
            frames.push_back(followed->AsSprite()->Frame());
        }
        if (!c.frames.empty()) {
            EXPECT_EQ(frames, c.frames) << "mode " << c.animMode << " interval " << c.interval;
            continue;
        }
        // In the random mode every frame must lie in 0..2, and the seven must not all be equal.
        EXPECT_TRUE(std::ranges::all_of(frames, [](int f) { return f >= 0 && f < 3; }));
        EXPECT_NE(std::ranges::count(frames, frames[0]), 7);
    }
}

TEST_F(ParticleDrawingTest, ARandomStartFrameStaysWithinTheTexture) {
    const std::string path = folder.File("anim.gif");
    ASSERT_TRUE(WriteFlatGif(path, 2, 2, 3, 10));
    type->SetTexture(path);
    type->SetAnimMode(0);
    // Start frame 1 with animation mode 0 asks for a random start frame per particle.
    type->SetStartFrame(1);
    SetConstant(type->Curve(NodeCurve::BirthRateCurve), 400.0f); // twenty particles
    SimulateFirstFrame();
    std::vector<int> seen(3);
    for (const CParticle* object : project.LiveObjects()) {
        if (const CSpriteParticle* particle = object->AsSprite()) {
            // Non-sprite objects are skipped, and at() throws on a frame outside 0..2 instead of
            // writing past the counts.
            ++seen.at(static_cast<std::size_t>(particle->Frame()));
        }
    }
    // Twenty particles over three frames must use each frame at least once.
    EXPECT_TRUE(std::ranges::all_of(seen, [](int count) { return count > 0; }));
}

} // namespace
