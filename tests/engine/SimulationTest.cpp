/*
 * Tests of the particle simulation, run through a test host or through standalone CSimulation
 * objects. Frames are compared by the checksum of the live objects after each step, so equal
 * checksum lists mean equal particles frame by frame. The cases cover several things: results
 * repeat after a reset and under another project seed, two runs over one project stay apart,
 * updates shared out over threads match a single-thread run, and cached births replay without a
 * mask. They also cover repeated and backward frames, birth counts, intro timing, frames past the
 * end, node removal, unusual projects and a golden checksum.
 */
#include "engine/Simulation.h"
#include "SimulationTestSupport.h"
#include "TestEffectHost.h"
#include "engine/Emitter.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "engine/SimulationChecksum.h"
#include "engine/SpriteParticle.h"

#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <map>
#include <thread>

namespace {

// A 40 x 30 stage-sized source with a 20 x 20 white block: 400 emission points for a plain effect.
class SimulationTest : public ::testing::Test {
protected:
    // At 20 fps a birth rate of 30 gives K = 1.5 births per point and frame, which truncates to
    // one birth on each of the 400 points per frame.
    SimulationTest() { AddPlainEffect(project, 30.0f); }

    CTestEffectHost project; // 120 frames at 20 fps, Looping
    CRgbImage source = PictureWithWhiteBlock(40, 30, 10, 5, 20, 20);
};

TEST_F(SimulationTest, SameFramesAfterAResetAndInAnotherProject) {
    project.PrepareSimulation();
    // Eleven frames of 400 births each, with a life of one second (20 frames), leave more than 400
    // particles alive.
    const std::vector<std::string> first = SimulateFrames(project, 0, 10, &source);
    EXPECT_GT(project.LiveObjectCount(), 400);

    // Preparing again must restart from the same state, so the second run must repeat the first
    // run's checksums frame for frame.
    project.PrepareSimulation();
    EXPECT_EQ(SimulateFrames(project, 0, 10, &source), first);

    // Another project has another seed of its own; the particles do not depend on it.
    CTestEffectHost other;
    AddPlainEffect(other, 30.0f);
    // Any seed other than the first project's seed will do; 1234 only makes it different.
    other.SetRandomSeed(project.RandomSeed() + 1234);
    other.PrepareSimulation();
    EXPECT_EQ(SimulateFrames(other, 0, 10, &source), first);
}

// The preview and a publish run each simulate the project in a run of their own: stepping one
// between the other's frames changes nothing in either's particles. Skips drawn from a range and
// births below one a frame make every frame's births differ.
TEST(SimulationRunsTest, TwoRunsOverOneProjectDoNotDisturbEachOther) {
    CTestEffectHost project;
    CParticleEffect* effect = AddPlainEffect(project, 10.0f);
    SetConstant(effect->MaxSkipCurve(), 7.0f);
    const CRgbImage source = PictureWithWhiteBlock(40, 30, 10, 5, 20, 20);
    // Each call starts masksReady at false and returns the checksum taken after the frame.
    const auto step = [&source](CSimulation& simulation, int frame) {
        bool masksReady = false;
        simulation.SimulateFrame(frame, &source, masksReady, nullptr);
        return SimulationChecksum(simulation.LiveObjects());
    };
    // The baseline: a fresh simulation that steps frames from..to with nothing interleaved.
    const auto alone = [&](int from, int to) {
        CSimulation simulation(project);
        simulation.Prepare();
        std::vector<std::string> checksums;
        for (int frame = from; frame <= to; ++frame) {
            checksums.push_back(step(simulation, frame));
        }
        return checksums;
    };
    const std::vector<std::string> previewAlone = alone(0, 20);
    const std::vector<std::string> publishAlone = alone(60, 80);

    CSimulation preview(project);
    CSimulation publish(project);
    preview.Prepare();
    publish.Prepare();
    std::vector<std::string> previewed;
    std::vector<std::string> published;
    // Preview frame i and publish frame 60 + i alternate, so each run's steps fall between the
    // other's.
    for (int i = 0; i <= 20; ++i) {
        previewed.push_back(step(preview, i));
        published.push_back(step(publish, 60 + i));
    }
    EXPECT_EQ(previewed, previewAlone);
    EXPECT_EQ(published, publishAlone);
    // The two runs must end on different particles; otherwise the equalities above could hold even
    // if the runs were tied together.
    EXPECT_NE(previewed.back(), published.back());
}

// A run that shares its particles' updates out over threads, in any order, gives the frames a run
// on one thread gives.
TEST(SimulationRunsTest, UpdatesSharedOutOverThreadsGiveTheSameFrames) {
    CTestEffectHost project;
    // Each update draws the numbers its speed and spin vary by.
    CParticleType* type = PlainType(*AddPlainEffect(project, 20.0f));
    SetAbsoluteRange(type->Curve(NodeCurve::SpeedOverLife), 0.5f, 1.5f);
    SetAbsoluteRange(type->Curve(NodeCurve::SpinOverLife), 0.0f, 2.0f);
    project.CreateEffect(1); // Fire
    const CRgbImage source = PictureWithWhiteBlock(160, 120, 20, 10, 120, 100);
    // A null ShareOut is the single-thread reference; otherwise every shared update goes through
    // the given function.
    const auto run = [&](CSimulation::ShareOut shareOut) {
        CSimulation simulation(project);
        simulation.SetShareOut(std::move(shareOut));
        simulation.Prepare();
        std::vector<std::string> checksums;
        bool masksReady = false;
        for (int frame = 0; frame < 8; ++frame) {
            simulation.SimulateFrame(frame, &source, masksReady, nullptr);
            checksums.push_back(SimulationChecksum(simulation.LiveObjects()));
        }
        // The 120 x 100 block gives 12000 points at K = 1, plus the Fire effect, so each frame
        // holds many particles to share out.
        EXPECT_GT(simulation.LiveCount(), 20000);
        return checksums;
    };
    int sharedSteps = 0;
    // Runs the job once per chunk, each chunk on its own thread, with the threads started in
    // reverse chunk order. The latch holds every thread until all count threads have arrived, so
    // the chunks run together in whatever order the scheduler picks. sharedSteps counts the calls.
    const auto backwardsOnThreads = [&sharedSteps](int count, const std::function<void(int)>& job) {
        ++sharedSteps;
        // Every chunk at once, on a thread of its own.
        std::latch together(count);
        std::vector<std::thread> threads;
        for (int chunk = count - 1; chunk >= 0; --chunk) {
            threads.emplace_back([&, chunk] {
                together.arrive_and_wait();
                job(chunk);
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    };
    // Any dependence of the random draws on chunk order or thread would make the checksums differ.
    EXPECT_EQ(run(backwardsOnThreads), run(nullptr));
    // Proves that the threaded run took the share-out path on most of its 8 frames, not just that
    // both runs agree.
    EXPECT_GT(sharedSteps, 4);
}

TEST_F(SimulationTest, ASecondPassReplaysTheCachedBirthsWithoutAMask) {
    // Starts at true so that the test can see the first pass set it to false.
    bool masksReady = true;
    project.PrepareSimulation();
    project.SimulateFrame(0, &source, masksReady, nullptr);
    EXPECT_FALSE(masksReady);
    const std::vector<std::string> first = SimulateFrames(project, 1, 8, &source);

    project.PrepareSimulation();
    // With no picture the frame can only come from births cached by the first pass; they survive
    // PrepareSimulation, and masksReady comes back true.
    project.SimulateFrame(0, nullptr, masksReady, nullptr);
    EXPECT_TRUE(masksReady);
    // SimulateFrames also passes a null picture, so frames 1..8 must also replay from the cache.
    EXPECT_EQ(SimulateFrames(project, 1, 8, nullptr), first);
}

// Color and opacity may move on (they follow the age of the previous update), positions not.
TEST_F(SimulationTest, ARepeatedFrameNeitherEmitsNorMoves) {
    project.PrepareSimulation();
    SimulateFrames(project, 0, 5, &source);
    std::vector<std::pair<float, float>> positions;
    for (const CParticle* object : project.LiveObjects()) {
        positions.emplace_back(object->X(), object->Y());
    }
    // The first live object's age, taken so that the repeat of frame 5 can be shown not to advance
    // it.
    const float emitterAge = project.LiveObjects().front()->Age();

    // Simulates frame 5 a second time. The count check shows that nothing was born or removed, and
    // because the order is kept, objects can be compared by index.
    SimulateFrames(project, 5, 5, &source);
    ASSERT_EQ(project.LiveObjectCount(), static_cast<int>(positions.size()));
    for (std::size_t i = 0; i < positions.size(); ++i) {
        EXPECT_EQ(project.LiveObjects()[i]->X(), positions[i].first);
        EXPECT_EQ(project.LiveObjects()[i]->Y(), positions[i].second);
    }
    EXPECT_EQ(project.LiveObjects().front()->Age(), emitterAge);
}

TEST_F(SimulationTest, SteppingBackToFrameZeroAdvancesEveryObjectByOneFrame) {
    project.PrepareSimulation();
    SimulateFrames(project, 0, 30, &source);
    // Keyed by pointer: the same objects must still be alive after the backward step, each one
    // aged.
    std::map<const CParticle*, float> ages;
    for (const CParticle* object : project.LiveObjects()) {
        ages[object] = object->Age();
    }

    // Going from frame 30 back to frame 0 counts as one more step of 1/20 s, so ages grow by 0.05
    // instead of resetting.
    SimulateFrames(project, 0, 0, &source);
    int compared = 0;
    for (const CParticle* object : project.LiveObjects()) {
        // Objects without an owner are always compared; owned objects born at time 0 are the new
        // births of this step.
        if (object->Owner() && object->BirthTime() == 0.0f) {
            continue; // born in this step
        }
        ASSERT_TRUE(ages.contains(object));
        EXPECT_NEAR(object->Age() - ages[object], 0.05f, 1e-6f);
        ++compared;
    }
    EXPECT_GT(compared, 400);
}

// A chance below one birth per point, and whole counts truncated, at frame 0 where dt is 1/20 s.
TEST_F(SimulationTest, BirthsPerEmissionPointFollowTheExpectedCount) {
    struct Case {
        float birthRate; // K = birthRate / 20
        int fewest;
        int most;
    } cases[] = {
        {5.0f, 70, 130}, // K = 0.25: a birth at about a quarter of the 400 points
        {20.0f, 400, 400},
        {38.0f, 400, 400},
        {44.0f, 800, 800}, // K = 1, 1.9, 2.2
    };
    for (const Case& c : cases) {
        CTestEffectHost fresh;
        AddPlainEffect(fresh, c.birthRate);
        fresh.PrepareSimulation();
        SimulateFrames(fresh, 0, 0, &source);
        // Minus one for the single ownerless object; the rest are births from frame 0.
        const int births = fresh.LiveObjectCount() - 1;
        EXPECT_GE(births, c.fewest) << "birth rate " << c.birthRate;
        EXPECT_LE(births, c.most) << "birth rate " << c.birthRate;
    }
}

TEST_F(SimulationTest, AFreshParticleIsUpdatedInItsBirthFrame) {
    project.PrepareSimulation();
    SimulateFrames(project, 0, 3, &source);
    int checked = 0;
    for (const CParticle* object : project.LiveObjects()) {
        // Born in frame 3 (3 / 20 s), these must already have aged one frame (0.05 s) and moved in
        // their birth frame.
        if (object->Owner() && object->BirthTime() == 3.0f / 20.0f) {
            EXPECT_FLOAT_EQ(object->Age(), 0.05f);
            EXPECT_NE(object->X(), object->Owner()->X()); // it has moved
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST_F(SimulationTest, UniformSizeAndRandomStartAngles) {
    CParticleType* type = PlainType(*static_cast<CParticleEffect*>(project.EffectAt(0)));
    // HeightBase 77 against WidthBase 4: the equal sizes below show that height follows width, not
    // its own curve.
    SetConstant(type->Curve(NodeCurve::HeightBase), 77.0f);
    // With no spin, the birth-frame update cannot turn the start angle off its grid.
    SetConstant(type->Curve(NodeCurve::SpinBase), 0.0f);
    type->SetRotationMode(1);
    project.PrepareSimulation();
    SimulateFrames(project, 0, 0, &source);
    for (const CParticle* object : project.LiveObjects()) {
        if (!object->Owner()) {
            continue;
        }
        EXPECT_EQ(object->Height(), object->Width());
        const float tenths = object->Angle() * 10.0f;
        // The start angle must be a whole number of tenths of a degree, for example 123.4 but not
        // 123.45.
        EXPECT_FLOAT_EQ(tenths, std::round(tenths));
        EXPECT_GE(object->Angle(), 0.0f);
        EXPECT_LE(object->Angle(), 359.9f);
    }
}

TEST_F(SimulationTest, TheIntroEmitterEmitsFromItsStartTimeForItsDuration) {
    project.SetEffectMode(EffectMode::Intro);
    auto* effect = static_cast<CParticleEffect*>(project.EffectAt(0));
    // At 20 fps, a start of 2 s is frame 40 and an end at 2 + 3 = 5 s is frame 100; the end is
    // allowed one frame either way.
    effect->SetStartTime(2.0f);
    effect->SetDuration(3.0f);
    project.PrepareSimulation();
    SimulateFrames(project, 0, 119, &source);
    std::vector<int> emitting;
    const CBirthCache* births = project.Simulation().BirthsOf(*effect);
    ASSERT_NE(births, nullptr);
    for (int frame = 0; frame < 120; ++frame) {
        if (births->IsCached(frame)) {
            emitting.push_back(frame);
        }
    }
    ASSERT_FALSE(emitting.empty());
    EXPECT_EQ(emitting.front(), 40);
    EXPECT_GE(emitting.back(), 99);
    EXPECT_LE(emitting.back(), 101);
    // A size equal to the span from frame 40 means that no frame in between lacks cached births.
    EXPECT_EQ(static_cast<int>(emitting.size()), emitting.back() - 40 + 1);
}

TEST_F(SimulationTest, FramesPastTheEndAreNeitherCachedNorReplayed) {
    auto* effect = static_cast<CParticleEffect*>(project.EffectAt(0));
    bool masksReady = true;
    for (int pass = 0; pass < 2; ++pass) {
        project.PrepareSimulation();
        // Frame 130 lies past the 120-frame duration. Both passes report masks not ready, because
        // that frame is never cached and so cannot be replayed.
        project.SimulateFrame(130, &source, masksReady, nullptr);
        EXPECT_FALSE(masksReady);
        EXPECT_GT(project.LiveObjectCount(), 1);
        ASSERT_NE(project.Simulation().BirthsOf(*effect), nullptr);
        // The cache stays at the project's 120 frames; simulating past the end does not extend it.
        EXPECT_EQ(project.Simulation().BirthsOf(*effect)->FrameCount(), 120);
    }
}

TEST_F(SimulationTest, RemovedNodesTakeTheirParticlesAlong) {
    AddPlainEffect(project, 30.0f);
    auto* first = static_cast<CParticleEffect*>(project.EffectAt(0));
    auto* second = static_cast<CParticleEffect*>(project.EffectAt(1));
    project.PrepareSimulation();
    SimulateFrames(project, 0, 2, &source);
    // Two ownerless objects plus the particles of two identical effects, N each: both = 2 + 2N.
    const int both = project.LiveObjectCount();

    second->RemoveChild(PlainType(*second));
    EXPECT_EQ(project.Simulation().BirthsOf(*second), nullptr);
    // Removing the second effect's type drops its N particles and its birth cache, leaving 2 + N.
    EXPECT_EQ(project.LiveObjectCount(), (both - 2) / 2 + 2);
    project.RemoveEffect(first);
    // Removing the first effect leaves only the second effect's ownerless object, and with no type
    // left that effect births nothing.
    EXPECT_EQ(project.LiveObjectCount(), 1);
    SimulateFrames(project, 3, 4, &source);
    EXPECT_EQ(project.LiveObjectCount(), 1);
}

// Unusual projects all simulate; none of them emits from a source without pixels.
TEST(SimulationEdgeTest, UnusualProjectsSimulate) {
    struct Case {
        const char* name;
        int presetId;
        float frameRate;
        int frames;
        int pictureSize;
    } cases[] = {
        {"effect without particle types", 0, 20.0f, 120, 40},
        {"slowest frame rate, one frame", 1, 1.0f, 1, 10},
        {"fastest frame rate", 1, 100.0f, 200, 40},
        {"empty picture", 1, 20.0f, 120, 0},
        {"one pixel", 1, 20.0f, 120, 1},
        {"largest stage", 1, 20.0f, 120, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestEffectHost project;
        project.SetFrameRate(c.frameRate);
        project.SetDuration(c.frames);
        project.CreateEffect(c.presetId);
        // A square picture with a white block of half the side at its top-left corner. For size 1
        // the block is 0 x 0, so that picture is all black.
        const CRgbImage picture = c.pictureSize > 0
                                      ? PictureWithWhiteBlock(c.pictureSize, c.pictureSize, 0, 0,
                                                              c.pictureSize / 2, c.pictureSize / 2)
                                      : CRgbImage();
        project.PrepareSimulation();
        SimulateFrames(project, 0, 2, &picture);
        // The frame counter reaches 2 even when the project is one frame long.
        EXPECT_EQ(project.CurrentFrame(), 2);
        if (c.pictureSize == 0) {
            // Only the empty picture is checked for having no births; one object remains.
            EXPECT_EQ(project.LiveObjectCount(), 1);
        }
    }
}

TEST(SimulationEdgeTest, ATypeWithoutKeysLivesOneUpdate) {
    CTestEffectHost project;
    CParticleEffect* effect = AddPlainEffect(project, 20.0f);
    // Clears every curve, then sets only the birth rate: K = 1 birth on each of the 4 points of
    // the 2 x 2 block.
    PlainType(*effect)->ResetCurves();
    SetConstant(PlainType(*effect)->Curve(NodeCurve::BirthRateCurve), 20.0f);
    const CRgbImage picture = PictureWithWhiteBlock(8, 8, 0, 0, 2, 2);
    project.PrepareSimulation();
    SimulateFrames(project, 0, 0, &picture);
    // Four births plus the ownerless object.
    EXPECT_EQ(project.LiveObjectCount(), 5);
    SimulateFrames(project, 1, 1, &picture);
    EXPECT_EQ(project.LiveObjectCount(), 5); // the first four died, four more were born
}

// Any change to the simulation's arithmetic or order of draws changes this value. Update it only
// for a deliberate change of behaviour.
TEST(SimulationGoldenTest, FireOverFortyFrames) {
    CTestEffectHost project;
    project.CreateEffect(1);
    const CRgbImage picture = PictureWithWhiteBlock(120, 90, 30, 20, 50, 40);
    project.PrepareSimulation();
    const std::vector<std::string> checksums = SimulateFrames(project, 0, 39, &picture);
    // The live count and the checksums at frame 9 and frame 39 pin the whole run.
    EXPECT_EQ(project.LiveObjectCount(), 241);
    EXPECT_EQ(checksums[9], "7b6830b2df9e6c57");
    EXPECT_EQ(checksums.back(), "f48825d9b8e869b8");
}

} // namespace
