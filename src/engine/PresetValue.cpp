/*
 * Works out preset key values from the current inputs: a term reads its input and applies its
 * stored multiply and divide steps in order, and an optional factor term is worked out the same
 * way and multiplied in last.
 */
#include "engine/PresetValue.h"

namespace {

float InputValue(PresetInput input, const SPresetInputs& inputs) {
    switch (input) {
    case PresetInput::Density:
        return inputs.density;
    case PresetInput::Speed:
        return inputs.speed;
    case PresetInput::Size:
        return inputs.size;
    case PresetInput::Life:
        return inputs.life;
    case PresetInput::Param1:
        return inputs.param1;
    }
    // Reached only for a value outside the five listed enumerators, and yields zero.
    return 0.0f;
}

} // namespace

float CPresetValue::Evaluate(const SPresetInputs& inputs) const {
    const float value = EvaluateTerm(term_, inputs);
    return factor_ ? value * EvaluateTerm(*factor_, inputs) : value;
}

float CPresetValue::EvaluateTerm(const STerm& term, const SPresetInputs& inputs) {
    if (!term.input) {
        return term.constant;
    }
    float value = InputValue(*term.input, inputs);
    for (int i = 0; i < term.stepCount; ++i) {
        const SStep& step = term.steps[static_cast<std::size_t>(i)];
        value = step.divide ? value / step.operand : value * step.operand;
    }
    return value;
}
