#pragma once

#include "project/ProjectField.h"

#include <cstddef>
#include <string>
#include <vector>

class CColorGradient;
class CEffectProject;
class CLifeCurve;
class CParticleEffect;
class CParticleType;

// Every field of the project, once: the command line's info, set and import walk these lists, and
// the program's pages take their ranges, labels and tooltips from them. The .pdm file is written
// by hand (its layout is exact and versioned); a test sets every settable field here and checks
// that it survives a save and a load.

// One key of a particle type's color gradient or opacity curve, by its position: the editors
// move keys by position, and a move re-sorts the list.
struct SColorKeyRef {
    CColorGradient* gradient;
    int index;
};
struct SOpacityKeyRef {
    CLifeCurve* curve;
    int index;
};

// The fields of each record in the order `info` prints them and an import applies them; the
// lists (RecordSchema) are not among them.
const std::vector<TField<CEffectProject>>& ProjectFields();
const std::vector<TField<CParticleEffect>>& EffectFields();
const std::vector<TField<CParticleType>>& ParticleTypeFields();
const std::vector<TField<SColorKeyRef>>& ColorKeyFields();
const std::vector<TField<SOpacityKeyRef>>& OpacityKeyFields();

// The field of that name, or null.
template <typename Record>
const TField<Record>* FindField(const std::vector<TField<Record>>& fields, const std::string& name) {
    for (const TField<Record>& field : fields) {
        if (field.name == name) {
            return &field;
        }
    }
    return nullptr;
}
// The field of that name, which must be one (a page asks for its own fields).
template <typename Record>
const TField<Record>& FieldNamed(const std::vector<TField<Record>>& fields, const std::string& name) {
    if (const TField<Record>* field = FindField(fields, name)) {
        return *field;
    }
    throw std::logic_error("no field " + name);
}

// The records of the project as a tree: the project holds effects, an effect particle types, a
// particle type the keys of its color gradient and opacity curve.
enum class RecordKind { Project, Effect, ParticleType, ColorKey, OpacityKey };

struct SRecordList {
    std::string name; // "effects", "particleTypes", "colorGradient", "opacityCurve"
    RecordKind entry;
    std::size_t most; // longer lists are refused: the pages never make more than a few entries
};

struct SRecordSchema {
    RecordKind kind;
    std::vector<SRecordList> lists;
    // Whether the record has parameter curves (under "curves").
    bool hasCurves = false;
    std::vector<const SFieldInfo*> fields;
    // Whether it is a key of a curve, which is looked for only from its particle type.
    bool IsKey() const { return kind == RecordKind::ColorKey || kind == RecordKind::OpacityKey; }
    // The list of that name, or null.
    const SRecordList* FindList(const std::string& name) const;
    // Every name the record takes: its lists, "curves" when it has them, then its fields.
    std::vector<std::string> Names() const;
};

const SRecordSchema& RecordSchema(RecordKind kind);
// The names of the lists, and of a record's parameter curves.
extern const char* const kEffectsName;
extern const char* const kParticleTypesName;
extern const char* const kColorGradientName;
extern const char* const kOpacityCurveName;
extern const char* const kCurvesName;

// The words of the choices that other options of the command line share.
const std::vector<std::string>& EffectModeWords();
const std::vector<std::string>& PublishBackgroundWords();
const std::vector<std::string>& AlphaModeWords();

// The tooltip of a field: its help, its unit and its range ("Stage width in pixels (10 to 5000)").
std::string FieldTip(const SFieldInfo& field);

// Replaces the first effect by the preset named by the last component of name, as a click in the
// gallery does (the new effect starts on the default logo picture); CFieldRefused for a name that
// is no preset.
void ChangeFirstEffectPreset(CEffectProject& project, const std::string& name);
