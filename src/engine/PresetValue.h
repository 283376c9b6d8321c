#pragma once

#include <array>
#include <cstdint>
#include <optional>

// The top-level values a preset derives its curves from.
struct SPresetInputs {
    float density;
    float speed;
    float size;
    float life;
    float param1;
};

enum class PresetInput : std::uint8_t { Density, Speed, Size, Life, Param1 };

// A key value of a preset table: a constant, or a top-level value multiplied and divided by
// constants from left to right in single precision, possibly times a second such term that is
// evaluated on its own first. The operators build it as the table writes it (Life * 3 / 30,
// Size * 60 / 150 * (Param1 / 30)), and Evaluate performs exactly those float operations in that
// order, so a value never differs by a bit from the expression written out. The operators run
// while compiling: a value they cannot hold does not compile.
class CPresetValue {
public:
    constexpr CPresetValue(float constant) : term_{.constant = constant} {}
    constexpr CPresetValue(PresetInput input) : term_{.input = input} {}

    friend consteval CPresetValue operator*(CPresetValue value, float factor) {
        return value.Then(false, factor);
    }
    friend consteval CPresetValue operator/(CPresetValue value, float divisor) {
        return value.Then(true, divisor);
    }
    // value * (factor): the factor's own operations come first.
    friend consteval CPresetValue operator*(CPresetValue value, const CPresetValue& factor) {
        if (value.factor_ || factor.factor_) {
            throw "a preset value takes one parenthesised factor";
        }
        value.factor_ = factor.term_;
        return value;
    }

    float Evaluate(const SPresetInputs& inputs) const;

private:
    struct SStep {
        bool divide = false;
        float operand = 0.0f;
    };
    // A constant, or an input and the steps applied to it in turn.
    struct STerm {
        std::optional<PresetInput> input;
        float constant = 0.0f;
        std::array<SStep, 2> steps{};
        int stepCount = 0;
    };

    consteval CPresetValue Then(bool divide, float operand) const {
        if (!term_.input || factor_ || term_.stepCount == static_cast<int>(term_.steps.size())) {
            throw "a preset value takes two steps after its input, before its factor";
        }
        CPresetValue next = *this;
        next.term_.steps[static_cast<std::size_t>(next.term_.stepCount++)] = {divide, operand};
        return next;
    }
    static float EvaluateTerm(const STerm& term, const SPresetInputs& inputs);

    STerm term_;
    std::optional<STerm> factor_;
};
