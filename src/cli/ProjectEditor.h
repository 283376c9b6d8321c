#pragma once

#include "cli/FieldValue.h"
#include "cli/ProjectFields.h"

#include <string>
#include <vector>

class CEffectNode;
class CEffectProject;
class CKeyPath;

// Changes a project by the keys of the JSON that `info` prints, every value through the setter
// the program's pages use. Keys that name nothing, values of the wrong type and read-only keys
// raise CUsageError naming the key; a picture that cannot be read raises CCommandFailure. Each
// value the project stored differently from the one asked (clamped, rounded) is noted.
class CProjectEditor {
public:
    explicit CProjectEditor(CEffectProject& project) : project_(project) {}

    // One KEY=VALUE of the set command. VALUE is a command-line word; for a whole color or
    // opacity list it is that list in JSON.
    void Assign(const CKeyPath& key, const std::string& valueText);
    // Every key of a document of the shape `info` prints; keys left out keep their values,
    // read-only keys are passed over. The effects and particle-type lists change their entries by
    // position (a shorter list leaves the entries after it, a longer one adds entries); a color
    // or opacity list replaces the whole curve.
    void Import(const Json& document);

    // "density: asked 0, stored 0.1", one line a key.
    const std::vector<std::string>& Differences() const { return differences_; }

private:
    void AssignInEffect(const CKeyPath& key, const std::string& valueText);
    void AssignInParticleType(CParticleType& type, const CKeyPath& key, const std::string& valueText);
    void AssignEffectPreset(const CKeyPath& key, const std::string& valueText);
    void AssignCurve(CEffectNode& node, const CKeyPath& key, std::size_t at, const std::string& valueText);
    template <typename Record>
    void AssignField(Record& record, const std::vector<TField<Record>>& fields, const CKeyPath& key,
                     std::size_t at, const std::string& valueText);

    template <typename Record>
    void ImportFields(Record& record, const std::vector<TField<Record>>& fields, const Json& object,
                      const std::string& prefix, bool afterLists);
    void ImportEffects(const Json& list);
    void ImportEffect(CParticleEffect& effect, const Json& object, const std::string& prefix);
    void NoteContradictingPresetName(const Json& object, const std::string& prefix, int presetId);
    void ImportParticleTypes(CParticleEffect& effect, const Json& list, const std::string& prefix);
    void ImportCurves(CEffectNode& node, const Json& curves, const std::string& key);
    template <typename Key, typename List, typename Ref>
    void ImportKeys(List& list, const Json& json, const std::string& key,
                    const std::vector<TField<Ref>>& fields, void (*fill)(Key&, const Json&));

    template <typename Record>
    void Apply(Record& record, const TField<Record>& field, const Json& value, const std::string& key,
               const std::string& asked);
    void NoteDifference(const std::string& key, const std::string& askedText, const Json& asked,
                        const Json& stored);

    CEffectProject& project_;
    std::vector<std::string> differences_;
};
