/*
 * Checks that every settable field of the project, effect, particle type, color key and opacity
 * key records rejects values of the wrong kind. For each field it imports a JSON document holding
 * only that field and assigns each bad command-line word through its key path, expecting
 * CUsageError each time and the project unchanged at the end. DocumentWith and kPrefixes build the
 * JSON and key forms for the same five levels, in the order of the levels vector.
 */
#include "cli/ProjectEditor.h"
#include "cli/CommandLine.h"
#include "cli/KeyPath.h"
#include "cli/ProjectFields.h"
#include "cli/ProjectJson.h"
#include "project/EffectProject.h"

#include <gtest/gtest.h>

namespace {

// Values of the wrong kind for each kind of field, as JSON (import) and as command-line words (set).
const std::map<FieldKind, std::vector<Json>> kWrongJson = {
    {FieldKind::Integer, {nullptr, Json::object(), Json::array(), "7", true, 2.5, 1e39, 4294967296LL}},
    {FieldKind::Number, {nullptr, Json::object(), Json::array(), "7", true, 1e39, -1e39}},
    {FieldKind::Flag, {nullptr, Json::object(), Json::array(), "true", 1, 0}},
    {FieldKind::Text, {nullptr, Json::object(), Json::array(), 7, true, std::string(5000, 'x')}},
    {FieldKind::Color, {nullptr, 7, "ff88", "gg0000", "ff00001", true}},
    {FieldKind::Fourcc, {nullptr, 7, "", "TOOLONG", true}},
    {FieldKind::Choice, {nullptr, -1, 99, "nonsense", 2.5, true}},
};
// Text has no wrong word, since any word is text, so text fields are only tried through import.
const std::map<FieldKind, std::vector<std::string>> kWrongWords = {
    {FieldKind::Integer, {"nonsense", "2.5", "99999999999", ""}},
    {FieldKind::Number, {"nonsense", "nan", "inf", "-inf", "1e39", ""}},
    {FieldKind::Flag, {"yes", "1", ""}},
    {FieldKind::Text, {}},
    {FieldKind::Color, {"ff88", "#12345g", "red", ""}},
    {FieldKind::Fourcc, {"TOOLONG", ""}},
    {FieldKind::Choice, {"nonsense", "99", "-1", ""}},
};

// A document that gives one field of the record at this level, the lists leading to it holding
// one entry each.
Json DocumentWith(int level, const std::string& name, const Json& value) {
    const Json field = {{name, value}};
    // Levels 0 to 4 match kPrefixes and the levels vector; level 2 with name x gives
    // {"effects":[{"particleTypes":[{"x":value}]}]}.
    switch (level) {
    case 0:
        return field;
    case 1:
        return {{"effects", {field}}};
    case 2:
        return {{"effects", {{{"particleTypes", {field}}}}}};
    case 3:
        return {{"effects", {{{"particleTypes", {{{"colorGradient", {field}}}}}}}}};
    default:
        return {{"effects", {{{"particleTypes", {{{"opacityCurve", {field}}}}}}}}};
    }
}

const char* const kPrefixes[] = {"", "effects[0].", "effects[0].particleTypes[0].",
                                 "effects[0].particleTypes[0].colorGradient[0].",
                                 "effects[0].particleTypes[0].opacityCurve[0]."};

// Keeps the name and kind of each field that is not read-only, in the order of the field list.
template <typename Record>
std::vector<std::pair<std::string, FieldKind>> Settable(const std::vector<TField<Record>>& fields) {
    std::vector<std::pair<std::string, FieldKind>> settable;
    for (const TField<Record>& field : fields) {
        if (!field.IsReadOnly()) {
            settable.emplace_back(field.name, field.type.kind);
        }
    }
    return settable;
}

// Every settable field of every record refuses every value of another kind, through import and
// through set, with a usage error naming the field; the project is left as it was.
TEST(ProjectEditorTest, EveryFieldRefusesValuesOfAnotherKind) {
    CEffectProject project;
    project.InitDefaults();
    const Json before = ProjectToJson(project);
    const std::vector<std::vector<std::pair<std::string, FieldKind>>> levels = {
        Settable(ProjectFields()), Settable(EffectFields()), Settable(ParticleTypeFields()),
        Settable(ColorKeyFields()), Settable(OpacityKeyFields())};
    int refusals = 0;
    for (std::size_t level = 0; level < levels.size(); ++level) {
        for (const auto& [name, kind] : levels[level]) {
            for (const Json& value : kWrongJson.at(kind)) {
                // Each refusal must leave the project untouched, so one project serves all tries
                // and the final comparison checks it.
                CProjectEditor editor(project);
                try {
                    editor.Import(DocumentWith(static_cast<int>(level), name, value));
                    // Reaching here means the import took the value; the dump is cut to 20
                    // characters so the 5000-character string stays readable.
                    ADD_FAILURE() << kPrefixes[level] << name << " took " << value.dump().substr(0, 20);
                } catch (const CUsageError& error) {
                    EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
                    ++refusals;
                }
            }
            for (const std::string& word : kWrongWords.at(kind)) {
                CProjectEditor editor(project);
                const std::string key = kPrefixes[level] + name;
                EXPECT_THROW(editor.Assign(CKeyPath(key), word), CUsageError) << key << "=" << word;
                ++refusals;
            }
        }
    }
    // A floor on the count catches field lists or tables that came out empty and would pass
    // without testing anything.
    EXPECT_GT(refusals, 500);
    EXPECT_EQ(ProjectToJson(project), before);
}

} // namespace
