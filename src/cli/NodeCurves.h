#pragma once

#include "cli/FieldValue.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CEffectNode;
class CEffectProject;
class CParamCurve;
class CParticleEffect;

// The parameter curves of an effect or particle type in the project JSON, under "curves". The
// presets build them from the effect's values, so `info` prints only those that differ from what
// the preset builds (all of them for an effect without preset): for a project made by the program
// there are none, and a changed density in the JSON rebuilds them. Each curve is
// {"randomMode": 1, "randomEnabled": false, "keys": [{"time", "value", "randomMin", "randomMax"}]}.
class CNodeCurves {
public:
    // The curves by field name: the 21 curves of every node, and the spare and skip curves of an
    // effect or the frame-interval curve of a particle type. The start-time and duration curves
    // travel as startTime and duration.
    static std::vector<std::pair<std::string, CParamCurve*>> Named(CEffectNode& node);
    static Json CurveToJson(const CParamCurve& curve);
    // The curves of node that differ from those of reference (null: an empty node).
    static Json DifferingJson(const CEffectNode& node, const CEffectNode* reference);
    // The effect the preset builds from effect's values, on a project of its own.
    static std::unique_ptr<CParticleEffect> PresetReference(const CParticleEffect& effect,
                                                            CEffectProject& scratch);
    // Replaces each named curve that differs by the given one, keys added as the presets add them.
    // CUsageError naming the key for an unknown curve name or a malformed curve. Returns the names
    // of the curves stored otherwise than given (keys merged).
    static std::vector<std::string> Apply(CEffectNode& node, const Json& curves, const std::string& key);
};
