/*
 * Converts an effect node's parameter curves to and from JSON and compares them with the curves a
 * preset builds. Named lists a node's curves under their JSON names: the shared NodeCurve curves
 * first, then those of its concrete type. CurveToJson gives one curve's canonical form, which both
 * DifferingJson and Apply compare against. Apply checks a JSON object of curves, fills out each
 * given curve from the current one through CanonicalCurve, writes it with StoreCurve and reports
 * the curves that came out otherwise. PresetReference builds the preset's own effect for
 * DifferingJson to compare with.
 */
#include "cli/NodeCurves.h"

#include "cli/CommandLine.h"
#include "cli/NearMiss.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "engine/PresetFactory.h"
#include "project/EffectProject.h"

#include <algorithm>
#include <memory>

namespace {

// More keys than this are refused: the presets use one to four.
constexpr std::size_t kMostKeys = 256;

const SFieldType Number{FieldKind::Number};

const char* const kKeyFields[] = {"time", "value", "randomMin", "randomMax"};

[[noreturn]] void Malformed(const std::string& key, const std::string& what) {
    throw CUsageError(key + ": " + what);
}

void CheckNames(const Json& object, const std::string& key, const std::vector<std::string>& names) {
    for (const auto& item : object.items()) {
        if (std::find(names.begin(), names.end(), item.key()) != names.end()) {
            continue;
        }
        // Example: "randomMod" gets the hint "did you mean randomMode?"; a name too far from every
        // name gets only "unknown key".
        const std::string nearest = NearestName(item.key(), names);
        Malformed(key + "." + item.key(),
                  "unknown key" + (nearest.empty() ? "" : "; did you mean " + nearest + "?"));
    }
}

// The curve a JSON object asks for, in canonical form.
Json CanonicalCurve(const Json& given, const CParamCurve& current, const std::string& key) {
    if (!given.is_object()) {
        Malformed(key, "takes an object with randomMode, randomEnabled and keys");
    }
    CheckNames(given, key, {"randomMode", "randomEnabled", "keys"});
    // Starting from the current curve lets a given object leave out randomMode or randomEnabled
    // and keep their present values.
    Json curve = CNodeCurves::CurveToJson(current);
    if (given.contains("randomMode")) {
        curve["randomMode"] = CanonicalValue({FieldKind::Integer}, given["randomMode"], key + ".randomMode");
    }
    if (given.contains("randomEnabled")) {
        curve["randomEnabled"] =
            CanonicalValue({FieldKind::Flag}, given["randomEnabled"], key + ".randomEnabled");
    }
    if (!given.contains("keys")) {
        return curve;
    }
    const Json& keys = given["keys"];
    if (!keys.is_array() || keys.size() > kMostKeys) {
        Malformed(key + ".keys", "takes a list of at most " + std::to_string(kMostKeys) + " keys");
    }
    // A given keys list replaces all keys, and a key's missing fields become 0.0, so {"keys":
    // [{"time": 1}]} asks for one key with value, randomMin and randomMax at 0.
    curve["keys"] = Json::array();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string entry = key + ".keys[" + std::to_string(i) + "]";
        if (!keys[i].is_object()) {
            Malformed(entry, "takes an object with time, value, randomMin and randomMax");
        }
        CheckNames(keys[i], entry, {std::begin(kKeyFields), std::end(kKeyFields)});
        Json canonical = Json::object();
        for (const char* field : kKeyFields) {
            canonical[field] = keys[i].contains(field)
                                   ? CanonicalValue(Number, keys[i][field], entry + "." + field)
                                   : Json(0.0);
        }
        curve["keys"].push_back(canonical);
    }
    return curve;
}

void StoreCurve(CParamCurve& curve, const Json& wanted, CEffectHost* host) {
    // wanted must be in canonical form, because the get calls rely on every field being present
    // with its type; keys go through AddKey one at a time, which may store them otherwise than
    // listed.
    curve.Clear();
    curve.SetRandomMode(wanted["randomMode"].get<int>());
    curve.SetRandomEnabled(wanted["randomEnabled"].get<bool>());
    for (const Json& key : wanted["keys"]) {
        curve.AddKey(std::make_unique<CParamKey>(host, key["time"].get<float>(), key["value"].get<float>(),
                                                 key["randomMin"].get<float>(),
                                                 key["randomMax"].get<float>()));
    }
}

} // namespace

std::vector<std::pair<std::string, CParamCurve*>> CNodeCurves::Named(CEffectNode& node) {
    std::vector<std::pair<std::string, CParamCurve*>> curves;
    for (int i = 0; i < static_cast<int>(NodeCurve::Count); ++i) {
        // The order matters: DifferingJson pairs the curves of two nodes by position and name.
        curves.emplace_back(NodeCurveName(static_cast<NodeCurve>(i)), &node.Curve(static_cast<NodeCurve>(i)));
    }
    if (auto* effect = dynamic_cast<CParticleEffect*>(&node)) {
        curves.emplace_back("spareCurve", &effect->SpareCurve());
        curves.emplace_back("minSkipCurve", &effect->MinSkipCurve());
        curves.emplace_back("maxSkipCurve", &effect->MaxSkipCurve());
    } else if (auto* type = dynamic_cast<CParticleType*>(&node)) {
        curves.emplace_back("frameIntervalCurve", &type->FrameIntervalCurve());
    }
    return curves;
}

Json CNodeCurves::CurveToJson(const CParamCurve& curve) {
    Json keys = Json::array();
    // Keys are written in the curve's own order, each value passed through JsonNumber.
    for (int i = 0; i < curve.KeyCount(); ++i) {
        const CParamKey* key = curve.KeyAt(i);
        keys.push_back({{"time", JsonNumber(key->Time())},
                        {"value", JsonNumber(key->Value())},
                        {"randomMin", JsonNumber(key->RandomMin())},
                        {"randomMax", JsonNumber(key->RandomMax())}});
    }
    return {
        {"randomMode", curve.GetRandomMode()}, {"randomEnabled", curve.IsRandomEnabled()}, {"keys", keys}};
}

Json CNodeCurves::DifferingJson(const CEffectNode& node, const CEffectNode* reference) {
    // Named() hands out changeable curves; only reading is done here.
    const auto curves = Named(const_cast<CEffectNode&>(node));
    std::vector<std::pair<std::string, CParamCurve*>> referenceCurves;
    if (reference) {
        referenceCurves = Named(const_cast<CEffectNode&>(*reference));
    }
    const CParamCurve empty;
    Json differing = Json::object();
    for (std::size_t i = 0; i < curves.size(); ++i) {
        // A curve that has no counterpart of the same name at the same position, and every curve
        // when reference is null, is compared with a default-constructed curve.
        const bool paired = i < referenceCurves.size() && referenceCurves[i].first == curves[i].first;
        const Json curve = CurveToJson(*curves[i].second);
        if (curve != CurveToJson(paired ? *referenceCurves[i].second : empty)) {
            differing[curves[i].first] = curve;
        }
    }
    return differing;
}

std::unique_ptr<CParticleEffect> CNodeCurves::PresetReference(const CParticleEffect& effect,
                                                              CEffectProject& scratch) {
    std::unique_ptr<CParticleEffect> reference = CreatePresetEffect(effect.PresetId(), &scratch);
    // Null when the effect's preset id yields no preset effect; the reference is made on scratch,
    // not on the project being edited.
    if (!reference) {
        return nullptr;
    }
    // In the order an import sets them, each rebuilding the curves it drives.
    reference->SetDensity(effect.Density());
    reference->SetSpeed(effect.Speed());
    reference->SetSize(effect.Size());
    reference->SetLife(effect.Life());
    reference->SetParam1(effect.Param1());
    reference->SetParam2(effect.Param2());
    return reference;
}

std::vector<std::string> CNodeCurves::Apply(CEffectNode& node, const Json& curves, const std::string& key) {
    if (!curves.is_object()) {
        Malformed(key, "takes an object of curves by name");
    }
    const auto named = Named(node);
    std::vector<std::string> names;
    for (const auto& entry : named) {
        names.push_back(entry.first);
    }
    // Every name in curves must be a curve of this node; for an unknown name a near miss is
    // suggested.
    CheckNames(curves, key, names);
    std::vector<std::string> storedOtherwise;
    for (const auto& [name, curve] : named) {
        if (!curves.contains(name)) {
            continue;
        }
        const Json wanted = CanonicalCurve(curves[name], *curve, key + "." + name);
        // An unchanged curve is left untouched, so its keys are not rebuilt.
        if (wanted == CurveToJson(*curve)) {
            continue;
        }
        StoreCurve(*curve, wanted, node.Host());
        // Comparing again after storing catches keys that the curve merged while adding them.
        if (wanted != CurveToJson(*curve)) {
            storedOtherwise.push_back(name);
        }
    }
    return storedOtherwise;
}
