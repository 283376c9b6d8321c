/*
 * Builds the JSON that `info` prints: the project's fields, then each effect with its fields, its
 * particle types and their color and opacity keys. Every record passes through FieldsJson, which
 * maps each schema field name to its printed value. For each particle effect a preset reference is
 * built in a scratch project, so that only curves differing from the preset's are written. A
 * project entry that is a bare particle type is wrapped as {"particleType": ...} and compared
 * against no reference.
 */
#include "cli/ProjectJson.h"

#include "cli/NodeCurves.h"
#include "cli/ProjectFields.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "project/EffectProject.h"

#include <memory>
#include <utility>

namespace {

template <typename Record> Json FieldsJson(const Record& record, const std::vector<TField<Record>>& fields) {
    Json json = Json::object();
    for (const TField<Record>& field : fields) {
        json[field.name] = FieldJsonOf(field, record);
    }
    return json;
}

// The key references are made for reading only; they hold a changeable list for the setters.
template <typename List, typename Ref>
Json KeysJson(const List& list, const std::vector<TField<Ref>>& fields) {
    Json keys = Json::array();
    for (int i = 0; i < list.KeyCount(); ++i) {
        // Each key is read as a Ref made from the list and index i, through the same field schema
        // the setters use; the const_cast only lets Ref hold the list.
        keys.push_back(FieldsJson(Ref{const_cast<List*>(&list), i}, fields));
    }
    return keys;
}

// The curves key only when some curve is not the preset's.
void AddCurves(Json& json, const CEffectNode& node, const CEffectNode* reference) {
    Json curves = CNodeCurves::DifferingJson(node, reference);
    if (!curves.empty()) {
        json[kCurvesName] = std::move(curves);
    }
}

Json ParticleTypeJson(const CParticleType& type, const CEffectNode* reference) {
    Json json = FieldsJson(type, ParticleTypeFields());
    json[kColorGradientName] = KeysToJson(type.ColorGradient());
    json[kOpacityCurveName] = KeysToJson(type.OpacityCurve());
    AddCurves(json, type, reference);
    return json;
}

Json EffectJson(const CParticleEffect& effect) {
    CEffectProject scratch;
    // The reference can be null, and then every particle type below is compared against a null
    // reference.
    const std::unique_ptr<CParticleEffect> reference = CNodeCurves::PresetReference(effect, scratch);
    Json json = FieldsJson(effect, EffectFields());
    Json types = Json::array();
    // Children that are no particle type are skipped, but i still indexes the reference by
    // position, so type i is compared with the reference's type i.
    for (int i = 0; i < effect.ChildCount(); ++i) {
        if (const CParticleType* type = effect.ParticleTypeAt(i)) {
            types.push_back(ParticleTypeJson(*type, reference ? reference->ParticleTypeAt(i) : nullptr));
        }
    }
    json[kParticleTypesName] = types;
    AddCurves(json, effect, reference.get());
    return json;
}

Json EffectsJson(const CEffectProject& project) {
    Json effects = Json::array();
    for (int i = 0; i < project.EffectCount(); ++i) {
        // Entries that are neither an effect nor a particle type are left out of the list.
        if (const auto* effect = dynamic_cast<const CParticleEffect*>(project.EffectAt(i))) {
            effects.push_back(EffectJson(*effect));
        } else if (const auto* type = dynamic_cast<const CParticleType*>(project.EffectAt(i))) {
            effects.push_back({{"particleType", ParticleTypeJson(*type, nullptr)}});
        }
    }
    return effects;
}

} // namespace

Json KeysToJson(const CColorGradient& gradient) {
    return KeysJson(gradient, ColorKeyFields());
}

Json KeysToJson(const CLifeCurve& curve) {
    return KeysJson(curve, OpacityKeyFields());
}

Json ProjectToJson(const CEffectProject& project) {
    Json json = FieldsJson(project, ProjectFields());
    json[kEffectsName] = EffectsJson(project);
    return json;
}
