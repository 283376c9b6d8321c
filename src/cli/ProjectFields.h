#pragma once

#include "cli/FieldValue.h"

#include <functional>
#include <string>
#include <vector>

class CColorGradient;
class CEffectProject;
class CLifeCurve;
class CParticleEffect;
class CParticleType;

// One key of a particle type's colour gradient or opacity curve, by its position: the editors
// move keys by position, and a move re-sorts the list.
struct SColorKeyRef {
    CColorGradient* gradient;
    int index;
};
struct SOpacityKeyRef {
    CLifeCurve* curve;
    int index;
};

// One field of the project JSON on a record: how it is printed and, unless it is derived or set
// only by the presets, the setter the program's pages use (with its clamp, rounding, preset
// rebuild and modified flag). The setter receives the value in canonical form (CanonicalValue).
template <typename Record> struct TField {
    std::string name;
    SFieldType type;
    std::function<Json(const Record&)> get;
    std::function<void(Record&, const Json&)> set; // empty: read-only
    // Applied by an import after the lists, as it refers to their entries.
    bool afterLists = false;

    bool IsReadOnly() const { return !set; }
};

// The fields of each record in the order `info` prints them and an import applies them; the
// lists ("effects", "particleTypes", "colorGradient", "opacityCurve") are not among them.
const std::vector<TField<CEffectProject>>& ProjectFields();
const std::vector<TField<CParticleEffect>>& EffectFields();
const std::vector<TField<CParticleType>>& ParticleTypeFields();
const std::vector<TField<SColorKeyRef>>& ColorKeyFields();
const std::vector<TField<SOpacityKeyRef>>& OpacityKeyFields();

// The field of that name, or null.
template <typename Record>
const TField<Record>* FindField(const std::vector<TField<Record>>& fields, const std::string& name) {
    for (const TField<Record>& field : fields)
        if (field.name == name)
            return &field;
    return nullptr;
}

// Replaces the first effect by the named preset as a click in the gallery does (the new effect
// starts on the default logo picture); CUsageError for a name that is no preset.
void ChangePreset(CEffectProject& project, const std::string& name);
