// Times the CPU canvas alone, again and again, and reports the fastest and the median time with a
// checksum of the frame: the per-pixel and per-sprite work with no simulating or writing, so that
// a change to the drawing can be compared between builds on a machine that other work shares.
//  - one frame of the default project at 640 x 480 (stage at the same size), filtered, on one
//    thread: what publishing draws;
//  - 200,000 sprites of two to six pixels into a 175 x 125 frame with the nearest texel, on one
//    thread and on two: what a preview playing a dense effect at a quarter of its size draws.
//
//   build/bin/draw_bench [frame] [repeats]

#include "image/RgbImage.h"
#include "project/EffectProject.h"
#include "render/CpuParticleCanvas.h"
#include "render/HeadlessRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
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

// Runs draw repeats times and prints the fastest and the median time with the picture's checksum.
void Report(const char* what, int repeats, const std::function<void()>& draw, const CRgbImage& picture) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const Clock::time_point start = Clock::now();
        draw();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: fastest %.3f ms, median %.3f ms, checksum %016llx\n", what, times.front(),
                times[times.size() / 2], static_cast<unsigned long long>(Checksum(picture)));
}

bool TimeProjectFrame(int frame, int repeats) {
    CEffectProject project;
    project.InitDefaults();
    project.SetStageWidth(640);
    project.SetStageHeight(480);
    CHeadlessRenderer renderer(project, FrameRenderer::Cpu, 1);
    renderer.SetOutputSize(640, 480);
    if (!renderer.StartPublishing()) {
        std::printf("cannot start: %s\n", renderer.ErrorText().c_str());
        return false;
    }
    for (int i = 0; i <= frame; ++i) {
        renderer.Timeline().PublishFrame(i);
    }
    CRgbImage picture;
    std::printf("frame %d of the default project, %d live objects\n", frame,
                renderer.Timeline().Simulation().LiveCount());
    Report(
        "  drawn on one thread", repeats,
        [&] {
            renderer.DrawOnly();
            renderer.ReadDrawn(picture);
        },
        picture);
    return true;
}

// A soft disc, opaque at the centre and transparent at the rim, like the particle shapes.
std::vector<std::uint8_t> SoftDisc(int side) {
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4);
    const float centre = (static_cast<float>(side) - 1.0f) / 2.0f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float distance = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre);
            const int level = std::max(0, static_cast<int>(255.0f * (1.0f - distance / (centre + 1.0f))));
            std::uint8_t* texel = &texels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(side) +
                                           static_cast<std::size_t>(x)) *
                                          4];
            texel[0] = static_cast<std::uint8_t>(level);
            texel[1] = static_cast<std::uint8_t>(level * 3 / 4);
            texel[2] = static_cast<std::uint8_t>(level / 2);
            texel[3] = static_cast<std::uint8_t>(level);
        }
    }
    return texels;
}

void TimeDraft(int repeats) {
    constexpr int kWidth = 175;
    constexpr int kHeight = 125;
    constexpr int kTextureSide = 128;
    const std::vector<std::uint8_t> disc = SoftDisc(kTextureSide);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> across(-80, 80), down(-55, 55), turn(0, 360), size(1, 3),
        unit(0, 1);
    std::vector<SSpriteQuad> quads(200000);
    for (SSpriteQuad& quad : quads) {
        quad.translateX = across(random);
        quad.translateY = down(random);
        quad.translateZ = -10;
        quad.angleDegrees = turn(random);
        quad.halfWidth = quad.halfHeight = size(random);
        quad.red = unit(random);
        quad.green = unit(random);
        quad.blue = unit(random);
        quad.alpha = unit(random);
    }
    for (const int threads : {1, 2}) {
        CCpuParticleCanvas canvas(threads);
        canvas.SetTexelFetch(TexelFetch::Nearest);
        canvas.UploadTexture(1, kTextureSide, kTextureSide, disc.data());
        CRgbImage picture;
        picture.Create(kWidth, kHeight, true);
        const auto draw = [&] {
            canvas.BeginFrame(kWidth, kHeight);
            canvas.Clear({0, 0, 0, 1});
            canvas.BindTexture(1);
            for (const SSpriteQuad& quad : quads) {
                canvas.DrawSprite(quad);
            }
            canvas.ReadPixels(picture);
        };
        Report(threads == 1 ? "200,000 draft sprites, one thread" : "200,000 draft sprites, two threads",
               std::max(1, repeats / 5), draw, picture);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int frame = argc > 1 ? std::atoi(argv[1]) : 60;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    if (!TimeProjectFrame(frame, repeats)) {
        return 1;
    }
    TimeDraft(repeats);
    return 0;
}
