/*
 * Resets the first effect's offset and gives both axes one scale. When the effect has a mask and
 * no background, the scale fits the mask inside the stage less a margin on each side; otherwise it
 * is 100. Nothing changes, and false is returned, when the first node is not an effect.
 */
#include "project/EffectFit.h"

#include "engine/ParticleEffect.h"
#include "project/EffectProject.h"

#include <algorithm>
#include <cmath>

bool FitFirstEffectToStage(CEffectProject& project) {
    CEffectNode* first = project.EffectAt(0);
    if (!first || first->Kind() != CEffectNode::kEffectKind) {
        return false;
    }
    // The Kind check above is what makes this downcast valid.
    auto& effect = static_cast<CParticleEffect&>(*first);
    const float stageWidth = static_cast<float>(project.StageWidth());
    const float stageHeight = static_cast<float>(project.StageHeight());
    float scale = 100.0f;
    if (!effect.UseBackground() && effect.MaskWidth() > 0 && effect.MaskHeight() > 0) {
        // For example, with room 0.9 (margin 0.05), a 1000×600 stage and a 500×300 mask give
        // min(1.8, 1.8) and a scale of 180; a factor of 1.23456 becomes 123.45.
        const float room = 1.0f - 2.0f * kEffectFitMargin;
        const float factor = std::min(stageWidth * room / static_cast<float>(effect.MaskWidth()),
                                      stageHeight * room / static_cast<float>(effect.MaskHeight()));
        // Hundredths of a percent, rounded down so that the margin is never eaten into.
        scale = std::floor(factor * 100.0f * 100.0f) / 100.0f;
    }
    effect.SetOffsetX(0.0f);
    effect.SetOffsetY(0.0f);
    effect.SetScaleX(scale);
    effect.SetScaleY(scale);
    return true;
}
