/*
 * Changes a CEffectProject held in project_, either one key at a time (set) or from a whole JSON
 * document (import). A key path picks its target by its segments: effects[i] leads to an effect, a
 * particle-type index to a particle type, a gradient or opacity index to a key, curves.NAME to a
 * curve, and any other name to a schema field. Both routes end in Apply, which calls the field's
 * setter, and in NoteDifference, which appends to differences_ every key stored otherwise than
 * asked. Unknown names throw CUsageError with a hint; import applies fields before lists and
 * curves last, because earlier values rebuild later ones.
 */
#include "cli/ProjectEditor.h"

#include "base/Paths.h"
#include "cli/CommandLine.h"
#include "cli/JsonText.h"
#include "cli/KeyPath.h"
#include "cli/NearMiss.h"
#include "cli/NodeCurves.h"
#include "cli/ProjectJson.h"
#include "engine/ColorGradient.h"
#include "engine/LifeCurve.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "engine/PresetFactory.h"
#include "project/EffectProject.h"
#include "project/ValueNote.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>

namespace {

// When an effect entry gives both, presetId decides over presetName; see PresetIdOf.
const char* const kPresetName = "presetName";
const char* const kPresetId = "presetId";
// The set command also takes "preset" for an effect's presetName.
const char* const kPresetAlias = "preset";

using Names = std::vector<std::string>;

Names NamesOf(RecordKind kind) {
    // Every name the schema takes for this kind, lists included; CheckKeys holds an imported
    // object to this list.
    return RecordSchema(kind).Names();
}

// Only the fields: set reaches the lists by their own paths.
Names FieldNamesOf(RecordKind kind) {
    Names names;
    for (const SFieldInfo* field : RecordSchema(kind).fields) {
        names.push_back(field->name);
    }
    return names;
}

// The longest list of that name a record of that kind takes.
std::size_t MostEntries(RecordKind kind, const std::string& list) {
    // FindList's result is used without a check, so list must name one of that kind's lists.
    return RecordSchema(kind).FindList(list)->most;
}

bool Contains(const Names& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A list of records one level down from the record a key was looked for in, for the hint that a
// key belongs to an entry of it ("density" given for the project: effects[0].density).
struct SDeeperLevel {
    std::string path;
    Names names;
};

// What the user probably meant by an unknown name: a near miss among the names of its level, or
// the same name inside a list entry below.
std::string Replacement(const std::string& name, const Names& names,
                        const std::vector<SDeeperLevel>& deeper) {
    // An exact name in a deeper level wins over a near miss at this level, so "density" given for
    // the project suggests effects[0].density even when a project field is close.
    for (const SDeeperLevel& level : deeper) {
        if (Contains(level.names, name)) {
            return level.path + "." + name;
        }
    }
    return NearestName(name, names);
}

// Which record of the project a key was looked for in.
template <typename Record> constexpr RecordKind KindOf() {
    // Chosen at compile time; every other Record type, such as SOpacityKeyRef, maps to OpacityKey.
    if constexpr (std::is_same_v<Record, CEffectProject>) {
        return RecordKind::Project;
    } else if constexpr (std::is_same_v<Record, CParticleEffect>) {
        return RecordKind::Effect;
    } else if constexpr (std::is_same_v<Record, CParticleType>) {
        return RecordKind::ParticleType;
    } else if constexpr (std::is_same_v<Record, SColorKeyRef>) {
        return RecordKind::ColorKey;
    } else {
        return RecordKind::OpacityKey;
    }
}

// The first entry of every list below the record, in the order of the tree; a curve's keys are
// looked for only from their own particle type.
void AddDeeperLevels(RecordKind kind, const std::string& path, bool keys, std::vector<SDeeperLevel>& levels) {
    // Depth first, each list taken at its first entry. keys is true only in the top call, so key
    // lists directly under the starting record are included, while deeper key lists are skipped
    // together with everything beneath them.
    for (const SRecordList& list : RecordSchema(kind).lists) {
        const SRecordSchema& entry = RecordSchema(list.entry);
        if (entry.IsKey() && !keys) {
            continue;
        }
        const std::string entryPath = (path.empty() ? "" : path + ".") + list.name + "[0]";
        levels.push_back({entryPath, entry.Names()});
        AddDeeperLevels(list.entry, entryPath, false, levels);
    }
}

std::vector<SDeeperLevel> DeeperLevels(RecordKind kind) {
    std::vector<SDeeperLevel> levels;
    AddDeeperLevels(kind, "", true, levels);
    return levels;
}

[[noreturn]] void UnknownKey(const std::string& prefix, const std::string& name, const std::string& rest,
                             const Names& names, RecordKind level) {
    // Example: prefix "effects[0]", name "densty" and rest "" give "unknown key effects[0].densty;
    // did you mean effects[0].density?".
    const std::string dot = prefix.empty() ? "" : ".";
    std::string message = "unknown key " + prefix + dot + name + rest;
    const std::string replacement = Replacement(name, names, DeeperLevels(level));
    if (!replacement.empty()) {
        message += "; did you mean " + prefix + dot + replacement + rest + "?";
    }
    throw CUsageError(message);
}

// The text after the segment at position at ("[0].density" style rest of a key).
std::string RestOf(const CKeyPath& key, std::size_t at) {
    const std::string whole = key.Prefix(key.Segments().size());
    const std::string head = key.Prefix(at + 1);
    std::string rest = whole.substr(head.size());
    const SKeySegment& segment = key.Segments()[at];
    // The segment's own index is put back before the rest, so UnknownKey prints the name with its
    // index, as in densty[2].x.
    if (segment.HasIndex()) {
        rest = "[" + std::to_string(segment.index) + "]" + rest;
    }
    return rest;
}

[[noreturn]] void UnknownKeyAt(const CKeyPath& key, std::size_t at, const Names& names, RecordKind level) {
    UnknownKey(key.Prefix(at), key.Segments()[at].name, RestOf(key, at), names, level);
}

// The position a key gives into a list of count entries.
int ListIndex(const CKeyPath& key, std::size_t at, int count) {
    const SKeySegment& segment = key.Segments()[at];
    const std::string list = key.Prefix(at) + (at == 0 ? "" : ".") + segment.name;
    if (!segment.HasIndex()) {
        throw CUsageError(list + " is a list; name one of its entries, such as " + list + "[0]");
    }
    // With count 0 every index is past the end; count 1 takes the singular "entry" in the message.
    if (segment.index >= count) {
        throw CUsageError(key.Prefix(at + 1) + " is past the end of " + list + ", which has " +
                          std::to_string(count) + (count == 1 ? " entry" : " entries"));
    }
    return segment.index;
}

std::string Shown(const Json& value) {
    // Strings print without quotes, so a preset name shows as Fire rather than "Fire"; numbers,
    // flags and lists print as JSON.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

Json ParseListText(const std::string& key, const std::string& text) {
    Json list;
    if (const SIoResult parsed = CJsonText::Parse(text, list); !parsed) {
        throw CUsageError(key + ": the list is " + parsed.message);
    }
    if (!list.is_array()) {
        throw CUsageError(key + ": takes a JSON list such as [{\"time\":0,\"value\":1}]");
    }
    return list;
}

const Json& RequireList(const Json& value, const std::string& key, std::size_t most) {
    if (!value.is_array()) {
        // Only the first 40 characters of the offending value go into the message.
        throw CUsageError(key + ": takes a list, not " + value.dump().substr(0, 40));
    }
    if (value.size() > most) {
        throw CUsageError(key + ": more than " + std::to_string(most) + " entries");
    }
    return value;
}

const Json& RequireObject(const Json& value, const std::string& key) {
    if (!value.is_object()) {
        throw CUsageError(key + ": takes an object, not " + value.dump().substr(0, 40));
    }
    return value;
}

void CheckKeys(const Json& object, const std::string& prefix, RecordKind level) {
    const Names names = NamesOf(level);
    for (const auto& item : object.items()) {
        if (!Contains(names, item.key())) {
            UnknownKey(prefix, item.key(), "", names, level);
        }
    }
}

std::string Entry(const std::string& list, std::size_t index) {
    return list + "[" + std::to_string(index) + "]";
}

template <typename Ref>
Json CanonicalKeys(const Json& list, const std::vector<TField<Ref>>& fields, const std::string& key) {
    Json keys = Json::array();
    const std::size_t most = MostEntries(RecordKind::ParticleType, kColorGradientName);
    for (std::size_t i = 0; i < RequireList(list, key, most).size(); ++i) {
        const std::string entry = Entry(key, i);
        CheckKeys(RequireObject(list[i], entry), entry, KindOf<Ref>());
        Json canonical = Json::object();
        for (const TField<Ref>& field : fields) {
            if (list[i].contains(field.name)) {
                canonical[field.name] =
                    CanonicalValue(field.type, list[i][field.name], entry + "." + field.name);
            }
        }
        keys.push_back(canonical);
    }
    return keys;
}

int PresetIdOf(const Json& object, const std::string& prefix, int fallback) {
    // presetId is taken first and must lie in 0 to kPresetIdCount - 1; otherwise presetName must
    // name a known preset; with neither, fallback is returned unchecked.
    if (object.contains(kPresetId)) {
        const int id =
            CanonicalValue({FieldKind::Integer}, object[kPresetId], prefix + "." + kPresetId).get<int>();
        if (id < 0 || id >= kPresetIdCount) {
            throw CUsageError(prefix + "." + kPresetId + ": takes a preset id from 0 to " +
                              std::to_string(kPresetIdCount - 1) + ", not " + std::to_string(id));
        }
        return id;
    }
    if (object.contains(kPresetName)) {
        const Json name = CanonicalValue({FieldKind::Text}, object[kPresetName], prefix + "." + kPresetName);
        const int id = PresetIdOfName(name.get<std::string>());
        if (id < 0) {
            throw CUsageError(prefix + "." + kPresetName + ": " + UnknownPresetNote(name.get<std::string>()));
        }
        return id;
    }
    return fallback;
}

// The values of a new key besides its time; left out, they are the keys' defaults.
void FillColorKey(CColorKey& key, const Json& entry) {
    const ColorRef color =
        entry.contains("color") ? ColorOfValue(entry["color"]) : MakeColorRef(255, 255, 255);
    key.SetColor(RedOf(color), GreenOf(color), BlueOf(color));
}

void FillOpacityKey(CLifeKey& key, const Json& entry) {
    key.SetValue(entry.value("value", Json(1.0)).get<float>());
}

CParticleType& ParticleTypeOf(const CParticleEffect& effect, const CKeyPath& key) {
    // The key's second segment indexes the effect's children; a child that is not a particle type
    // gives null and so a usage error.
    CParticleType* type = effect.ParticleTypeAt(ListIndex(key, 1, effect.ChildCount()));
    if (!type) {
        throw CUsageError(key.Prefix(2) + " is not a particle type");
    }
    return *type;
}

CParticleEffect* EffectNodeAt(const CEffectProject& project, int index) {
    CEffectNode* node = project.EffectAt(index);
    // Null for an index without a node, and for a top-level node that is not an effect, such as a
    // particle type on its own.
    return node && node->Kind() == CEffectNode::kEffectKind ? static_cast<CParticleEffect*>(node) : nullptr;
}

} // namespace

// ---- set: one key at a time ----

void CProjectEditor::Assign(const CKeyPath& key, const std::string& valueText) {
    // Only keys under effects need the node tree; any other first segment names a project field.
    if (key.Segments().front().name == kEffectsName) {
        AssignInEffect(key, valueText);
    } else {
        AssignField(project_, ProjectFields(), key, 0, valueText);
    }
}

void CProjectEditor::AssignInEffect(const CKeyPath& key, const std::string& valueText) {
    const int index = ListIndex(key, 0, project_.EffectCount());
    CParticleEffect* effect = EffectNodeAt(project_, index);
    if (!effect) {
        throw CUsageError(key.Prefix(1) + " is a particle type of its own; only effects can be changed");
    }
    // A bare effects[i] names the whole effect, which set cannot assign.
    if (key.Segments().size() == 1) {
        throw CUsageError(key.Text() + " is an effect; name one of its keys, such as " + key.Text() +
                          ".density");
    }
    const std::string& name = key.Segments()[1].name;
    // presetName and its alias preset go through ChangePreset, not through the effect's field
    // list.
    if (name == kPresetName || name == kPresetAlias) {
        AssignEffectPreset(key, valueText);
    } else if (name == kCurvesName) {
        AssignCurve(*effect, key, 1, valueText);
    } else if (name == kParticleTypesName) {
        AssignInParticleType(ParticleTypeOf(*effect, key), key, valueText);
    } else {
        AssignField(*effect, EffectFields(), key, 1, valueText);
    }
}

void CProjectEditor::AssignEffectPreset(const CKeyPath& key, const std::string& valueText) {
    // ListIndex has already checked the index; only effects[0] may change its preset.
    if (key.Segments()[0].index != 0) {
        throw CUsageError(key.Text() + ": only the first effect's preset can be changed");
    }
    if (key.Segments().size() > 2 || key.Segments()[1].HasIndex()) {
        throw CUsageError(key.Text() + ": presetName is a single value");
    }
    try {
        ChangePreset(project_, valueText);
    } catch (const CUsageError& error) {
        throw CUsageError(key.Text() + ": " + error.what());
    }
    // The asked side is the canonical preset name of what valueText names; the stored side is the
    // first effect's preset after the change.
    NoteDifference(key.Text(), valueText, PresetNameOf(PresetIdOfName(FileNameOf(valueText))),
                   PresetNameOf(EffectNodeAt(project_, 0)->PresetId()));
}

void CProjectEditor::AssignInParticleType(CParticleType& type, const CKeyPath& key,
                                          const std::string& valueText) {
    if (key.Segments().size() == 2) {
        throw CUsageError(key.Text() + " is a particle type; name one of its keys, such as " + key.Text() +
                          ".repeat");
    }
    const std::string& name = key.Segments()[2].name;
    // wholeList means the key ends at the gradient or opacity list with no index, so the value is
    // a JSON list that replaces all its keys; with an index the key names one key and goes on to
    // its field.
    const bool wholeList = key.Segments().size() == 3 && !key.Segments()[2].HasIndex();
    if (name == kCurvesName) {
        AssignCurve(type, key, 2, valueText);
    } else if (name == kColorGradientName && wholeList) {
        ImportKeys(type.ColorGradient(), ParseListText(key.Text(), valueText), key.Text(), ColorKeyFields(),
                   FillColorKey);
    } else if (name == kOpacityCurveName && wholeList) {
        ImportKeys(type.OpacityCurve(), ParseListText(key.Text(), valueText), key.Text(), OpacityKeyFields(),
                   FillOpacityKey);
    } else if (name == kColorGradientName) {
        // A reference to the gradient together with the key's index lets AssignField treat
        // ColorKeyFields like any other record.
        SColorKeyRef ref{&type.ColorGradient(), ListIndex(key, 2, type.ColorGradient().KeyCount())};
        AssignField(ref, ColorKeyFields(), key, 3, valueText);
    } else if (name == kOpacityCurveName) {
        SOpacityKeyRef ref{&type.OpacityCurve(), ListIndex(key, 2, type.OpacityCurve().KeyCount())};
        AssignField(ref, OpacityKeyFields(), key, 3, valueText);
    } else {
        AssignField(type, ParticleTypeFields(), key, 2, valueText);
    }
}

// KEY is curves.NAME and VALUE the curve in JSON, as info prints it.
void CProjectEditor::AssignCurve(CEffectNode& node, const CKeyPath& key, std::size_t at,
                                 const std::string& valueText) {
    const auto& segments = key.Segments();
    // Exactly two segments from at on, neither indexed: effects[0].curves.lifeCurve passes with at
    // 1, while effects[0].curves and effects[0].curves[0].lifeCurve do not.
    if (segments.size() != at + 2 || segments[at].HasIndex() || segments[at + 1].HasIndex()) {
        throw CUsageError(key.Text() + ": name one curve, such as " + key.Prefix(at + 1) + ".lifeCurve");
    }
    Json curve;
    if (const SIoResult parsed = CJsonText::Parse(valueText, curve); !parsed) {
        throw CUsageError(key.Text() + ": the curve is " + parsed.message);
    }
    // Wrapped as {NAME: curve} so that the same name check, hint and merge note as import apply.
    ImportCurves(node, Json{{segments[at + 1].name, curve}}, key.Prefix(at + 1));
}

template <typename Record>
void CProjectEditor::AssignField(Record& record, const std::vector<TField<Record>>& fields,
                                 const CKeyPath& key, std::size_t at, const std::string& valueText) {
    const auto& segments = key.Segments();
    // at past the last segment means the key stops at a record; the first field's name serves as
    // the example.
    if (at >= segments.size()) {
        throw CUsageError(key.Text() + " is a record; name one of its keys, such as " + key.Text() + "." +
                          fields.front().name);
    }
    const TField<Record>* field = FindField(fields, segments[at].name);
    if (!field) {
        UnknownKeyAt(key, at, FieldNamesOf(KindOf<Record>()), KindOf<Record>());
    }
    // A field takes neither an index nor a further segment, so density[0] and density.x are
    // refused.
    if (segments[at].HasIndex() || at + 1 < segments.size()) {
        throw CUsageError(key.Text() + ": " + key.Prefix(at + 1) +
                          " is a single value, not a list or record");
    }
    if (field->IsReadOnly()) {
        throw CUsageError(key.Text() + " is read-only: it is derived from other values or set by the preset");
    }
    // ValueFromText reads the text for the field's type and CanonicalValue checks it; the original
    // text is kept for the note.
    const Json value = CanonicalValue(field->type, ValueFromText(field->type, valueText), key.Text());
    Apply(record, *field, value, key.Text(), valueText);
}

// ---- import: a whole document ----

void CProjectEditor::Import(const Json& document) {
    RequireObject(document, "the document");
    // Unknown top-level names are refused before the project changes.
    CheckKeys(document, "", RecordKind::Project);
    ImportFields(project_, ProjectFields(), document, "", false);
    if (document.contains(kEffectsName)) {
        ImportEffects(document[kEffectsName]);
    }
    // Project fields marked afterLists wait until the effects exist; the others went first, so the
    // effects are built on them.
    ImportFields(project_, ProjectFields(), document, "", true);
}

template <typename Record>
void CProjectEditor::ImportFields(Record& record, const std::vector<TField<Record>>& fields,
                                  const Json& object, const std::string& prefix, bool afterLists) {
    for (const TField<Record>& field : fields) {
        // Read-only fields are passed over without error, so a document may carry them.
        if (field.afterLists != afterLists || field.IsReadOnly() || !object.contains(field.name)) {
            continue;
        }
        const std::string key = prefix.empty() ? field.name : prefix + "." + field.name;
        const Json value = CanonicalValue(field.type, object[field.name], key);
        // An unchanged value is left alone, so that nothing is reloaded or rebuilt for it.
        if (value != FieldJsonOf(field, record)) {
            // The canonical value's JSON text serves as the asked text of the note.
            Apply(record, field, value, key, value.dump());
        }
    }
}

void CProjectEditor::ImportEffects(const Json& list) {
    RequireList(list, kEffectsName, MostEntries(RecordKind::Project, kEffectsName));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string prefix = Entry(kEffectsName, i);
        const Json& object = RequireObject(list[i], prefix);
        if (object.contains("particleType")) {
            throw CUsageError(prefix + ".particleType: a particle type outside an effect cannot be imported");
        }
        const int index = static_cast<int>(i);
        CParticleEffect* effect = EffectNodeAt(project_, index);
        // The fallback when the entry names no preset is the present effect's preset, or Fire
        // where no effect stands at that index.
        const int presetId = PresetIdOf(object, prefix, effect ? effect->PresetId() : PresetIdOfName("Fire"));
        if (!effect || effect->PresetId() != presetId) {
            // The first effect changes as a click in the gallery does; an import starts from a new
            // project, so any other entry is a new effect at the end.
            if (index == 0 && presetId > 0) {
                ChangePreset(project_, PresetNameOf(presetId));
            } else {
                project_.RemoveEffect(project_.EffectAt(index));
                project_.CreateEffect(presetId);
            }
            // Looked up again, because the node at index may now be a different one.
            effect = EffectNodeAt(project_, index);
        }
        if (!effect) {
            throw CUsageError(prefix + ": no effect can be made for preset id " + std::to_string(presetId));
        }
        // Checked once the effect exists, so the note names the preset actually used.
        NoteContradictingPresetName(object, prefix, presetId);
        ImportEffect(*effect, object, prefix);
    }
}

void CProjectEditor::ImportEffect(CParticleEffect& effect, const Json& object, const std::string& prefix) {
    CheckKeys(object, prefix, RecordKind::Effect);
    // Only fields not marked afterLists are imported for an effect.
    ImportFields(effect, EffectFields(), object, prefix, false);
    if (object.contains(kParticleTypesName)) {
        ImportParticleTypes(effect, object[kParticleTypesName], prefix + "." + kParticleTypesName);
    }
    // Last: the values above rebuild the curves they drive.
    if (object.contains(kCurvesName)) {
        ImportCurves(effect, object[kCurvesName], prefix + "." + kCurvesName);
    }
}

void CProjectEditor::ImportParticleTypes(CParticleEffect& effect, const Json& list,
                                         const std::string& prefix) {
    RequireList(list, prefix, MostEntries(RecordKind::Effect, kParticleTypesName));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string entry = Entry(prefix, i);
        const Json& object = RequireObject(list[i], entry);
        CheckKeys(object, entry, RecordKind::ParticleType);
        const int index = static_cast<int>(i);
        // An index within the effect's children reuses that child; a later index appends a new
        // particle type.
        CParticleType* type =
            index < effect.ChildCount() ? effect.ParticleTypeAt(index) : effect.AddParticleType();
        if (!type) {
            throw CUsageError(entry + ": the effect holds something other than a particle type there");
        }
        // Fields go before the key lists and the curves, the same order as for an effect.
        ImportFields(*type, ParticleTypeFields(), object, entry, false);
        if (object.contains(kColorGradientName)) {
            ImportKeys(type->ColorGradient(), object[kColorGradientName], entry + "." + kColorGradientName,
                       ColorKeyFields(), FillColorKey);
        }
        if (object.contains(kOpacityCurveName)) {
            ImportKeys(type->OpacityCurve(), object[kOpacityCurveName], entry + "." + kOpacityCurveName,
                       OpacityKeyFields(), FillOpacityKey);
        }
        if (object.contains(kCurvesName)) {
            ImportCurves(*type, object[kCurvesName], entry + "." + kCurvesName);
        }
    }
}

// A changed list is rebuilt key by key as the editors add keys, so keys closer than the editors
// allow merge.
template <typename Key, typename List, typename Ref>
void CProjectEditor::ImportKeys(List& list, const Json& json, const std::string& key,
                                const std::vector<TField<Ref>>& fields, void (*fill)(Key&, const Json&)) {
    const Json asked = CanonicalKeys(json, fields, key);
    // The canonical keys are compared with the list's JSON, and an unchanged list is kept as it
    // stands.
    if (asked == KeysToJson(list)) {
        return;
    }
    list.Clear();
    for (const Json& entry : asked) {
        // Each key is made with project_ as host and gets its time before fill sets its color or
        // value; the time defaults to 0.
        auto added = std::make_unique<Key>(&project_);
        added->SetTime(entry.value("time", Json(0.0)).template get<float>());
        fill(*added, entry);
        list.AddKey(std::move(added));
    }
    // The note compares the asked keys with the list as stored, so merged keys show as a
    // difference.
    NoteDifference(key, asked.dump(), asked, KeysToJson(list));
}

void CProjectEditor::ImportCurves(CEffectNode& node, const Json& curves, const std::string& key) {
    // Each curve the node stored otherwise gets one note under its full key.
    for (const std::string& name : CNodeCurves::Apply(node, curves, key)) {
        differences_.push_back(key + "." + name + ": keys closer than the curve allows were merged");
    }
}

// An entry may give both presetId and presetName (info prints both); the id decides.
void CProjectEditor::NoteContradictingPresetName(const Json& object, const std::string& prefix,
                                                 int presetId) {
    if (!object.contains(kPresetName)) {
        return;
    }
    const std::string key = prefix + "." + kPresetName;
    const std::string name = CanonicalValue({FieldKind::Text}, object[kPresetName], key).get<std::string>();
    // A name that names no preset also differs from the id, and is noted rather than refused.
    if (PresetIdOfName(name) != presetId) {
        differences_.push_back(StoredOtherwiseNote(key, name, PresetNameOf(presetId)) + " (by " +
                               kPresetId + " " + std::to_string(presetId) + ")");
    }
}

// ---- both ----

template <typename Record>
void CProjectEditor::Apply(Record& record, const TField<Record>& field, const Json& value,
                           const std::string& key, const std::string& asked) {
    SIoResult applied;
    try {
        // The setter may refuse the value by throwing CFieldRefused, which becomes a usage error,
        // or fail with a message in SIoResult, which becomes a command failure.
        applied = field.set(record, FieldValueOf(field.type.kind, value));
    } catch (const CFieldRefused& refused) {
        throw CUsageError(key + ": " + refused.what());
    }
    if (!applied) {
        throw CCommandFailure(key + ": " + applied.message);
    }
    // The asked text appears in the note, while the value and the stored JSON are compared in
    // canonical form.
    NoteDifference(key, asked, value, FieldJsonOf(field, record));
}

// Compared in canonical form, so that a value spelt differently (FF8800, 8e1, swf) is no difference.
void CProjectEditor::NoteDifference(const std::string& key, const std::string& askedText, const Json& asked,
                                    const Json& stored) {
    if (asked != stored) {
        differences_.push_back(StoredOtherwiseNote(key, askedText, Shown(stored)));
    }
}
