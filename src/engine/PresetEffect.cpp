/*
 * Turns a preset definition into a live effect. The constructor sets the effect's start values and
 * adds one particle type per definition entry, with its texture taken from the application's Shape
 * folder, then runs a full rebuild. A rebuild first adds the skip-curve keys, then walks the
 * children in order, numbering every child from 1, and applies to each particle type the rows
 * meant for its number or for all types. A full rebuild also resets the type's curves and adds its
 * gradient and opacity keys; a partial one adds only the rows not marked full-only.
 */
#include "engine/PresetEffect.h"

#include "base/Paths.h"
#include "engine/ParticleType.h"

namespace {

// Every preset parameter starts here.
constexpr float kStartParam1 = 30.0f;
constexpr float kStartSpareParam = 5.0f;
constexpr float kStartDuration = 5.0f;
// Particles are born on the emitter mask.
constexpr int kMaskArea = 1;
constexpr int kAbsoluteRandom = 0;

void SetRandomKind(CParamCurve& curve, PresetRandom random) {
    curve.SetRandomEnabled(random != PresetRandom::Off);
    if (random == PresetRandom::Absolute) {
        curve.SetRandomMode(kAbsoluteRandom);
    } else if (random == PresetRandom::Percent) {
        curve.SetRandomMode(CParamCurve::kPercentRandom);
    }
}

std::string TexturePathOf(const char* name) {
    return JoinPath(JoinPath(AppFolder(), "Shape"), name);
}

} // namespace

CPresetEffect::CPresetEffect(CEffectHost* host, const SPresetDefinition& definition)
    : CParticleEffect(host), definition_(definition) {
    // Every preset starts with the spare parameter at 5 and a duration of 5 from time 0.
    SetPresetStart(definition.presetId, definition.density, definition.speed, definition.size,
                   kStartSpareParam);
    SetStartTime(0.0f);
    SetDuration(kStartDuration);
    // Parameter 1 is shown, labeled and set to 30 only when the definition gives it a label.
    if (definition.param1Label) {
        SetParam1Visible(true);
        SetParam1Label(definition.param1Label);
        SetPresetParam1(kStartParam1);
    }
    SetShowSpeed(definition.showSpeed);
    SetAreaKind(kMaskArea);
    SetUseBackground(false);
    for (const SPresetType& type : definition.types) {
        CParticleType* added = AddParticleType();
        added->SetTexture(TexturePathOf(type.textureName));
        added->SetPivotY(type.pivotY);
    }
    // Full rebuild, so the new types get their gradient, their opacity and all rows.
    RebuildPreset(true);
}

void CPresetEffect::RebuildPreset(bool full) {
    RebuildSkipCurves();
    const SPresetInputs inputs{Density(), Speed(), Size(), Life(), Param1()};
    int typeNumber = 0;
    // typeNumber counts every child, so a non-type child ahead of a type shifts that type's
    // number, and with it the rows and table entry it gets.
    for (CEffectNode* child = FirstChild(); child; child = NextChild()) {
        ++typeNumber;
        if (child->Kind() == kParticleTypeKind) {
            RebuildType(static_cast<CParticleType&>(*child), typeNumber, full, inputs);
        }
    }
}

// Emission points lie 2 to 4 emitting pixels apart at the least and (100 - density)^2 / D at
// the most.
void CPresetEffect::RebuildSkipCurves() {
    SetRandomKind(MinSkipCurve(), PresetRandom::Absolute);
    MinSkipCurve().AddKey(std::make_unique<CParamKey>(Host(), 0.0f, 3.0f, 2.0f, 4.0f));
    const float gap = 100.0f - Density();
    // With density 80 and divisor 25: gap 20, and highest is 400 / 25 = 16.
    const float highest = gap * gap / definition_.skipDivisor;
    SetRandomKind(MaxSkipCurve(), PresetRandom::Absolute);
    // The value and both range ends are equal to highest, so the upper bound has no spread.
    MaxSkipCurve().AddKey(std::make_unique<CParamKey>(Host(), 0.0f, highest, highest, highest));
}

void CPresetEffect::RebuildType(CParticleType& type, int typeNumber, bool full, const SPresetInputs& inputs) {
    // Only the first types.size() types have a table entry; any later type gets rows but no look
    // and no flags.
    const bool described = typeNumber <= static_cast<int>(definition_.types.size());
    if (full) {
        type.ResetCurves();
        if (described) {
            ApplyLook(type, definition_.types[static_cast<std::size_t>(typeNumber - 1)]);
        }
    }
    for (const SPresetCurveRow& row : definition_.rows) {
        const bool forType = row.type == typeNumber || row.type == SPresetCurveRow::kAllTypes;
        if (forType && (full || !row.fullOnly)) {
            ApplyRow(type, row, inputs);
        }
    }
    if (typeNumber == 1) {
        ApplyAngleKey(type);
    }
    if (described) {
        // Flags are applied on every rebuild, partial ones included, after the rows.
        ApplyFlags(type, definition_.types[static_cast<std::size_t>(typeNumber - 1)].flags);
    }
}

void CPresetEffect::ApplyRow(CParticleType& type, const SPresetCurveRow& row, const SPresetInputs& inputs) {
    CParamCurve& curve = type.Curve(row.curve);
    SetRandomKind(curve, row.random);
    for (const SPresetKey& key : row.keys) {
        // Each key value is computed from the current density, speed, size, life and parameter.
        curve.AddKey(std::make_unique<CParamKey>(Host(), key.time, key.value.Evaluate(inputs), key.randomMin,
                                                 key.randomMax));
    }
}

// The first type's angle curve (kept, though nothing samples it) gets one absolute key at 0: a
// range over the full circle when the type's directions spread over the full circle, otherwise
// the range 0..0. Presets whose first type has no random direction leave it empty.
void CPresetEffect::ApplyAngleKey(CParticleType& type) {
    for (const SPresetCurveRow& row : definition_.rows) {
        const bool firstType = row.type == 1 || row.type == SPresetCurveRow::kAllTypes;
        if (!firstType || row.curve != NodeCurve::DirectionBase || row.random != PresetRandom::Absolute) {
            continue;
        }
        // Only the first key of the first matching row decides the range; for example, Plasma's
        // 0..360 gives a full circle.
        const SPresetKey& direction = row.keys.front();
        const bool fullCircle = direction.randomMin == 0.0f && direction.randomMax == 360.0f;
        CParamCurve& angle = type.Curve(NodeCurve::AngleCurve1);
        SetRandomKind(angle, PresetRandom::Absolute);
        angle.AddKey(std::make_unique<CParamKey>(Host(), 0.0f, 0.0f, 0.0f, fullCircle ? 360.0f : 0.0f));
        return;
    }
}

void CPresetEffect::ApplyLook(CParticleType& type, const SPresetType& entry) {
    for (const SPresetColorKey& key : entry.gradient) {
        type.ColorGradient().AddKey(
            std::make_unique<CColorKey>(Host(), key.time, key.red, key.green, key.blue));
    }
    for (const SPresetOpacityKey& key : entry.opacity) {
        type.OpacityCurve().AddKey(std::make_unique<CLifeKey>(Host(), key.time, key.value));
    }
}

void CPresetEffect::ApplyFlags(CParticleType& type, const SPresetTypeFlags& flags) {
    if (flags.rotationMode) {
        type.SetRotationMode(*flags.rotationMode);
    }
    if (flags.uniformSize) {
        type.SetUniformSize(*flags.uniformSize);
    }
    if (flags.ignoreAcceleration) {
        type.SetIgnoreAcceleration(*flags.ignoreAcceleration);
    }
    if (flags.additive) {
        type.SetAdditive(*flags.additive);
    }
    if (flags.repeat) {
        type.SetRepeat(*flags.repeat);
    }
    if (flags.startFrame) {
        type.SetStartFrame(*flags.startFrame);
    }
    if (flags.animMode) {
        type.SetAnimMode(*flags.animMode);
    }
    if (flags.frameInterval) {
        type.FrameIntervalCurve().SetRandomEnabled(false);
        type.FrameIntervalCurve().AddKey(std::make_unique<CParamKey>(Host(), 0.0f, *flags.frameInterval));
    }
}
