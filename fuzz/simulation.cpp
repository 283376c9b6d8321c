#include "FuzzSupport.h"
#include "image/RgbImage.h"
#include "project/EffectProject.h"
#include "render/MediaFrameProducer.h"
#include "render/Timeline.h"

#include <algorithm>

namespace {

// A small picture with a white square for the effects to emit from.
class CSquareProducer : public CMediaFrameProducer {
public:
    CSquareProducer() {
        picture_.Create(32, 24, false);
        for (int row = 6; row < 18; ++row) {
            for (int byte = 10 * 3; byte < 22 * 3; ++byte) {
                picture_.Bits()[row * 32 * 3 + byte] = 255;
            }
        }
    }
    void ProduceMediaFrame(int) override {}
    const CRgbImage* MaskSource() const override { return &picture_; }
    CRgbImage* SourceDisplay() override { return &display_; }

private:
    CRgbImage picture_;
    CRgbImage display_;
};

constexpr int kFramesSimulated = 8;
// Long and large projects are legal but slow; the fuzzer looks for faults, not for the cost of
// legal work, so they are cut down to this (through the setters, as a user could).
constexpr int kMostFrames = 40;
constexpr int kMostStageSide = 320;

} // namespace

// A loaded project published from its start: the pre-build where the mode asks for it, then the
// first frames.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteInputFile(data, size, "input.pdm");
    CEffectProject project;
    std::vector<std::string> messages;
    if (!project.Load(path, messages)) {
        return 0;
    }
    project.SetDuration(std::min(project.DurationFrames(), kMostFrames));
    project.SetStageWidth(std::min(project.StageWidth(), kMostStageSide));
    project.SetStageHeight(std::min(project.StageHeight(), kMostStageSide));
    CSquareProducer producer;
    CTimeline timeline(project, &producer);
    timeline.StartPublishing();
    for (int frame = 0; frame < std::min(project.DurationFrames(), kFramesSimulated); ++frame) {
        timeline.PublishFrame(frame);
    }
    return 0;
}
