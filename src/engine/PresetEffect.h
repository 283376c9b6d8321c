#pragma once

#include <optional>
#include <vector>

#include "engine/EffectNode.h"
#include "engine/ParticleEffect.h"
#include "engine/PresetValue.h"

// How a curve's random range is used: Off = not used (the mode is left as it is), Absolute = the
// range replaces the value, Percent = the range scales the value.
enum class PresetRandom { Off, Absolute, Percent };

struct SPresetKey {
    float time;
    CPresetValue value;
    float randomMin = 0.0f;
    float randomMax = 0.0f;
};

// One row of a preset table: the keys a rebuild adds to one curve of one particle type.
struct SPresetCurveRow {
    // A row for every particle type of the preset.
    static constexpr int kAllTypes = 0;

    int type; // 1 = the first particle type
    NodeCurve curve;
    PresetRandom random;
    std::vector<SPresetKey> keys;
    bool fullOnly = false; // applied only by a full rebuild
};

struct SPresetColorKey {
    float time;
    int red;
    int green;
    int blue;
};

struct SPresetOpacityKey {
    float time;
    float value;
};

// Node settings a rebuild applies to one particle type; unset ones are left alone.
struct SPresetTypeFlags {
    std::optional<int> rotationMode;
    std::optional<bool> uniformSize;
    std::optional<int> ignoreAcceleration;
    std::optional<bool> additive;
    std::optional<int> repeat;
    std::optional<int> startFrame;
    std::optional<int> animMode;
    std::optional<float> frameInterval; // single key at time 0, random off
};

struct SPresetType {
    const char* textureName; // file in the Shape folder
    int pivotY;
    std::vector<SPresetColorKey> gradient;  // full rebuild only
    std::vector<SPresetOpacityKey> opacity; // full rebuild only
    SPresetTypeFlags flags;
};

// Everything that tells one preset from another.
struct SPresetDefinition {
    int presetId; // stored in project files
    const char* name;
    int galleryPosition; // 0 = shown first
    float density;
    float speed;
    float size;
    const char* param1Label; // null: the preset has no parameter
    float skipDivisor;       // upper skip bound = (100 - density)^2 / skipDivisor
    bool showSpeed;
    std::vector<SPresetType> types;
    std::vector<SPresetCurveRow> rows;
};

// An effect whose particle types and curves come from its preset's definition (PresetTable.h).
class CPresetEffect : public CParticleEffect {
public:
    CPresetEffect(CEffectHost* host, const SPresetDefinition& definition);

    void RebuildPreset(bool full) override;

    const SPresetDefinition& Definition() const { return definition_; }

private:
    void RebuildSkipCurves();
    void RebuildType(CParticleType& type, int typeNumber, bool full, const SPresetInputs& inputs);
    void ApplyRow(CParticleType& type, const SPresetCurveRow& row, const SPresetInputs& inputs);
    void ApplyAngleKey(CParticleType& type);
    void ApplyLook(CParticleType& type, const SPresetType& entry);
    void ApplyFlags(CParticleType& type, const SPresetTypeFlags& flags);

    const SPresetDefinition& definition_;
};
