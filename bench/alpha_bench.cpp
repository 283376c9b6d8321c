// How well transparent frames composite: for every preset, frame 60 of the default project is
// published with a transparent background in each alpha mode, laid over black, white and mid-grey
// with the operator that belongs to the mode (straight "over" for classic and straight,
// premultiplied "over" for premultiplied), and compared with frame 60 published over that flat
// color. Prints the PSNR in dB (RGB, 8 bits; "exact" when the pictures are equal) and which
// presets have additive particle types.
//
//   build/bin/alpha_bench [--renderer cpu|gl] [--size WxH]

#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "engine/PresetFactory.h"
#include "image/RgbImage.h"
#include "project/EffectProject.h"
#include "render/HeadlessRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kFrame = 60;

struct SBackdrop {
    const char* name;
    ColorRef color;
    int level; // the same in every channel
};

const SBackdrop kBackdrops[] = {{"black", 0x000000, 0}, {"white", 0xFFFFFF, 255}, {"grey", 0x808080, 128}};

struct SMode {
    const char* name;
    AlphaMode mode;
};

const SMode kModes[] = {{"classic", AlphaMode::Classic},
                        {"straight", AlphaMode::Straight},
                        {"premult", AlphaMode::Premultiplied}};

// "all", "some" or "none" of the effect's particle types are additive.
const char* AdditiveTypes(const CParticleEffect& effect) {
    int additive = 0, types = 0;
    for (int i = 0; i < effect.ChildCount(); ++i) {
        if (const CParticleType* type = effect.ParticleTypeAt(i)) {
            ++types;
            additive += type->Additive() ? 1 : 0;
        }
    }
    return additive == 0 ? "none" : additive == types ? "all" : "some";
}

bool Render(CEffectProject& project, FrameRenderer drawing, int width, int height,
            PublishBackground background, AlphaMode alpha, CRgbImage& picture) {
    project.EditPublish([&](CPublishSettings& publish) { publish.SetAlpha(alpha); });
    CHeadlessRenderer renderer(project, drawing);
    renderer.SetOutputSize(width, height);
    renderer.SetPublishBackground(background);
    if (!renderer.RenderStill(kFrame, picture)) {
        std::fprintf(stderr, "alpha_bench: %s\n", renderer.ErrorText().c_str());
        return false;
    }
    return true;
}

// One channel of a layer over an opaque backdrop level, as an editor computes it in floating
// point and stores it in 8 bits.
int Over(int color, int alpha, int backdrop, bool premultiplied) {
    const double a = alpha / 255.0;
    const double layer = premultiplied ? color : color * a;
    return static_cast<int>(std::lround(std::clamp(layer + backdrop * (1.0 - a), 0.0, 255.0)));
}

// PSNR of the layer composited over the backdrop against the reference; infinite when equal.
double CompositePsnr(const CRgbImage& layer, const CRgbImage& reference, int backdrop, bool premultiplied) {
    const std::uint8_t* source = layer.Bits();
    const std::uint8_t* expected = reference.Bits();
    const std::size_t pixels =
        static_cast<std::size_t>(layer.Width()) * static_cast<std::size_t>(layer.Height());
    double squares = 0;
    for (std::size_t i = 0; i < pixels; ++i, source += 4, expected += 4) {
        for (int channel = 0; channel < 3; ++channel) {
            const int difference =
                Over(source[channel], source[3], backdrop, premultiplied) - expected[channel];
            squares += static_cast<double>(difference * difference);
        }
    }
    const double meanSquare = squares / (static_cast<double>(pixels) * 3.0);
    return meanSquare == 0 ? INFINITY : 10.0 * std::log10(255.0 * 255.0 / meanSquare);
}

void PrintCell(double psnr) {
    if (std::isinf(psnr)) {
        std::printf(" %6s", "exact");
    } else {
        std::printf(" %6.1f", psnr);
    }
}

} // namespace

int main(int argc, char** argv) {
    FrameRenderer drawing = FrameRenderer::Cpu;
    int width = 300, height = 300;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--renderer") == 0) {
            drawing = std::strcmp(argv[i + 1], "gl") == 0 ? FrameRenderer::Gl : FrameRenderer::Cpu;
        } else if (std::strcmp(argv[i], "--size") == 0) {
            std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        }
    }
    std::printf("frame %d at %d x %d, %s renderer; PSNR in dB of the mode's composite against the render\n",
                kFrame, width, height, drawing == FrameRenderer::Gl ? "GL" : "CPU");
    std::printf("%-11s %-8s", "preset", "additive");
    for (const SMode& mode : kModes) {
        for (const SBackdrop& backdrop : kBackdrops) {
            std::printf(" %s",
                        (std::string(mode.name).substr(0, 4) + "/" + std::string(backdrop.name).substr(0, 1))
                            .c_str());
        }
    }
    std::printf("\n");
    for (const std::string& preset : PresetGalleryNames()) {
        CEffectProject project;
        project.InitDefaults();
        project.SetPreset(preset, true);
        project.EditPublish(
            [&](CPublishSettings& publish) { publish.ChooseFormat(PublishFormat::ImageFiles); });
        const CParticleEffect* effect = project.CurrentEditableEffect();
        std::printf("%-11s %-8s", preset.c_str(), effect ? AdditiveTypes(*effect) : "?");
        CRgbImage references[std::size(kBackdrops)];
        for (std::size_t b = 0; b < std::size(kBackdrops); ++b) {
            project.EditPublish(
                [&](CPublishSettings& publish) { publish.SetFlatColor(kBackdrops[b].color); });
            if (!Render(project, drawing, width, height, PublishBackground::FlatColor, AlphaMode::Classic,
                        references[b])) {
                return 1;
            }
        }
        for (const SMode& mode : kModes) {
            CRgbImage layer;
            if (!Render(project, drawing, width, height, PublishBackground::Transparent, mode.mode, layer)) {
                return 1;
            }
            for (std::size_t b = 0; b < std::size(kBackdrops); ++b) {
                PrintCell(CompositePsnr(layer, references[b], kBackdrops[b].level,
                                        mode.mode == AlphaMode::Premultiplied));
            }
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
