#pragma once

class CEffectProject;

// Fitting an effect to the stage: the first effect is scaled, keeping the aspect ratio of its
// source picture, so that the picture's frame (the frame the preview's handles show) fills the
// stage but for a margin on every side, and is centred. A small logo then gives a stage-filling
// effect. An effect that emits from the background has the stage as its source: it gets 100 %.
// Returns false, changing nothing, when the project has no first effect.
bool FitFirstEffectToStage(CEffectProject& project);

// The margin left on each side, as a fraction of the stage's width and height.
constexpr float kEffectFitMargin = 0.05f;
