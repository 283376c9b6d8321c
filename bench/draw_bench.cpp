// Draws one frame of the default project at 640 x 480 (stage at the same size) again and again
// with the CPU canvas on one thread, and reports the fastest and the median time with a checksum
// of the frame: the per-pixel work alone, with no simulating, writing or sharing of cores, so that
// a change to the sprite spans can be compared between builds on a machine that other work shares.
//
//   build/bin/draw_bench [frame] [repeats]

#include "image/RgbImage.h"
#include "project/EffectProject.h"
#include "render/HeadlessRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// FNV-1a over the frame's bytes: equal sums say the build draws the same frame.
std::uint64_t Checksum(const CRgbImage& frame) {
    std::uint64_t sum = 14695981039346656037ull;
    for (std::size_t i = 0; i < frame.ByteSize(); ++i) {
        sum = (sum ^ frame.Bits()[i]) * 1099511628211ull;
    }
    return sum;
}

} // namespace

int main(int argc, char** argv) {
    const int frame = argc > 1 ? std::atoi(argv[1]) : 60;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    CEffectProject project;
    project.InitDefaults();
    project.SetStageWidth(640);
    project.SetStageHeight(480);
    CHeadlessRenderer renderer(project, FrameRenderer::Cpu, 1);
    renderer.SetOutputSize(640, 480);
    if (!renderer.StartPublishing()) {
        std::printf("cannot start: %s\n", renderer.ErrorText().c_str());
        return 1;
    }
    for (int i = 0; i <= frame; ++i) {
        renderer.Timeline().PublishFrame(i);
    }
    CRgbImage picture;
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const Clock::time_point start = Clock::now();
        renderer.DrawOnly();
        renderer.ReadDrawn(picture);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "frame %d drawn on one thread: fastest %.3f ms, median %.3f ms, %d live objects, checksum %016llx\n",
        frame, times.front(), times[times.size() / 2], renderer.Timeline().Simulation().LiveCount(),
        static_cast<unsigned long long>(Checksum(picture)));
    return 0;
}
