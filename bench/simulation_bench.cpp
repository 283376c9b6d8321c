// Simulates a Fire effect at density 100 over 300 frames and prints how many
// particle updates per second the simulation performs: first the pass that builds the masks and
// computes the births, then a second pass over the same frames that replays the cached births.
// The emitter source is a 640 × 480 picture holding a white ring (outer radius 220, inner 160
// pixels) on black; the Fire keys white and emits on the outlines of the area (its default), so
// the emission points lie on the ring's two circles. Times are the thread's CPU time. The run
// also counts heap allocations per frame once the population has settled. Last, the replay again
// in wall time on one thread and with the particles' updates shared over every core, and whether
// the shared run ends with the same checksum.

#include "engine/ParticleEffect.h"
#include "engine/Simulation.h"
#include "engine/SimulationChecksum.h"
#include "project/EffectProject.h"
#include "render/BandWorkers.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

namespace {

std::atomic<long long> allocations{0};

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 300;

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

CRgbImage RingPicture() {
    CRgbImage picture;
    picture.Create(kWidth, kHeight, false);
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            const int dx = column - kWidth / 2;
            const int dy = row - kHeight / 2;
            const int squared = dx * dx + dy * dy;
            if (squared <= 220 * 220 && squared >= 160 * 160) {
                std::uint8_t* pixel = picture.Bits() + (row * kWidth + column) * 3;
                pixel[0] = pixel[1] = pixel[2] = 255;
            }
        }
    }
    return picture;
}

struct SPass {
    double seconds = 0;
    double wallSeconds = 0;
    long long updates = 0;
    long long settledAllocations = 0;
    int peak = 0;
};

SPass RunPass(CSimulation& simulation, const CRgbImage& source) {
    SPass pass;
    simulation.Prepare();
    bool masksReady = false;
    const double start = CpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        const long long before = allocations.load();
        simulation.SimulateFrame(frame, &source, masksReady, nullptr);
        if (frame >= kFrames / 2) {
            pass.settledAllocations += allocations.load() - before;
        }
        pass.updates += simulation.LiveCount();
        if (simulation.LiveCount() > pass.peak) {
            pass.peak = simulation.LiveCount();
        }
    }
    pass.seconds = CpuSeconds() - start;
    pass.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return pass;
}

void Report(const char* name, const SPass& pass) {
    std::printf("%-28s %7.2f s  %11lld updates  %6.2f M updates/s  peak %d live  %.2f allocations/frame "
                "in the second half\n",
                name, pass.seconds, pass.updates, static_cast<double>(pass.updates) / pass.seconds / 1e6,
                pass.peak, static_cast<double>(pass.settledAllocations) / (kFrames / 2));
}

} // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

int main() {
    CEffectProject project;
    project.SetStageWidth(kWidth);
    project.SetStageHeight(kHeight);
    project.SetDuration(kFrames);
    CParticleEffect* fire = project.CreateEffect(1);
    fire->SetDensity(100.0f);
    const CRgbImage source = RingPicture();
    CSimulation simulation(project);

    const SPass computed = RunPass(simulation, source);
    const std::string computedChecksum = SimulationChecksum(simulation.LiveObjects());
    const SPass replayed = RunPass(simulation, source);
    Report("births computed, masks built", computed);
    Report("births replayed from cache", replayed);
    std::printf("checksum after the last frame: %s (%s)\n", computedChecksum.c_str(),
                computedChecksum == SimulationChecksum(simulation.LiveObjects()) ? "same in both passes"
                                                                                 : "DIFFERS");

    const SPass single = RunPass(simulation, source);
    CBandWorkers workers;
    simulation.SetShareOut([&workers](int count, const std::function<void(int)>& job) {
        workers.Run(count, CBandWorkers::CoreCount() - 1, job);
    });
    const SPass shared = RunPass(simulation, source);
    std::printf("births replayed, one thread:  %7.2f s wall\n", single.wallSeconds);
    std::printf("births replayed, %d threads:   %7.2f s wall (%.2f x), checksum %s\n",
                CBandWorkers::CoreCount(), shared.wallSeconds, single.wallSeconds / shared.wallSeconds,
                computedChecksum == SimulationChecksum(simulation.LiveObjects()) ? "the same" : "DIFFERS");
    return 0;
}
