#include "project/FieldSchema.h"
#include "cli/KeyPath.h"
#include "cli/ProjectEditor.h"
#include "cli/ProjectJson.h"
#include "project/EffectProject.h"
#include "support/ImageTestSupport.h"
#include "support/IoResultAssert.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The value at a key of the JSON that `info` prints.
Json At(const Json& document, const std::string& key) {
    const Json* value = &document;
    const CKeyPath path(key);
    for (const SKeySegment& segment : path.Segments()) {
        if (!value->contains(segment.name)) {
            return nullptr;
        }
        value = &(*value)[segment.name];
        if (segment.HasIndex()) {
            value = &(*value)[static_cast<std::size_t>(segment.index)];
        }
    }
    return *value;
}

// Every settable field of the tree, by its key in the first entry of each list.
void AddSettableKeys(RecordKind kind, const std::string& prefix, std::vector<std::string>& keys) {
    const SRecordSchema& record = RecordSchema(kind);
    for (const SFieldInfo* field : record.fields) {
        if (field->settable) {
            keys.push_back(prefix + field->name);
        }
    }
    for (const SRecordList& list : record.lists) {
        AddSettableKeys(list.entry, prefix + list.name + "[0].", keys);
    }
}

const SFieldInfo& FieldAt(const std::string& key) {
    const CKeyPath path(key);
    const std::vector<SKeySegment>& segments = path.Segments();
    RecordKind kind = RecordKind::Project;
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        kind = RecordSchema(kind).FindList(segments[i].name)->entry;
    }
    for (const SFieldInfo* field : RecordSchema(kind).fields) {
        if (field->name == segments.back().name) {
            return *field;
        }
    }
    throw std::logic_error("no field " + key);
}

// A value of the field other than current, within its range, as a command-line word.
std::string OtherValue(const SFieldInfo& field, const Json& current) {
    const SFieldRange& range = field.range;
    switch (field.type.kind) {
    case FieldKind::Flag:
        return current.get<bool>() ? "false" : "true";
    case FieldKind::Choice:
        return std::to_string((current.get<int>() + 1) % static_cast<int>(field.type.choices.size()));
    case FieldKind::Integer:
        if (range.bounded) {
            return std::to_string(
                static_cast<int>(current.get<int>() == range.highest ? range.lowest : range.highest));
        }
        return std::to_string(current.get<int>() + 1);
    case FieldKind::Number:
        if (range.bounded) {
            return Json(current.get<double>() == range.highest ? range.lowest : range.highest).dump();
        }
        return Json(current.get<double>() + 1).dump();
    case FieldKind::Color:
        return current == "123456" ? "654321" : "123456";
    case FieldKind::Fourcc:
        return current == "MJPG" ? "DIB " : "MJPG";
    case FieldKind::Text:
        break;
    }
    return current.get<std::string>() + "-changed";
}

// What the kind and range cannot choose: files to read, names to find, values tied to others (a
// publish size is its own only while the format leaves the stage size and aspect).
struct Case {
    std::string value; // empty: OtherValue
    Json before;       // imported first
};

std::map<std::string, Case> SpecialCases(const std::string& picture) {
    std::map<std::string, Case> cases = {
        {"presetName", {"Smoke", {}}},
        {"currentEffectIndex", {"0", {{"effects", {Json::object(), {{"presetName", "Smoke"}}}}}}},
        {"backgroundPath", {picture, {}}},
        {"effects[0].maskImagePath", {picture, {}}},
        {"effects[0].particleTypes[0].texturePath", {picture, {}}},
        {"effects[0].duration", {"1.5", {}}},
        {"effects[0].scaleY", {"", {{"effects", {{{"keepAspect", false}}}}}}},
        {"effects[0].particleTypes[0].colorGradient[0].time", {"0.01", {}}},
        {"effects[0].particleTypes[0].opacityCurve[0].time", {"0.01", {}}},
    };
    for (const std::string format : {"avi", "swf", "flv", "image", "gif"}) {
        const Json ownSize = {{format + "UseProjectSize", false}, {format + "KeepAspect", false}};
        cases[format + "Width"] = {"", ownSize};
        cases[format + "Height"] = {"", ownSize};
        cases[format + "FrameRate"] = {"", ownSize};
    }
    return cases;
}

// Each settable field, set to another value within its range, is stored as asked, and a save
// and a load keep it: the hand-written .pdm reader and writer carry every field of the schema.
TEST(FieldSchemaTest, EverySettableFieldSurvivesSetSaveLoad) {
    CTempFolder folder;
    const std::string picture = folder.File("picture.png");
    ASSERT_TRUE(MakeGradient(24, 16).SavePng(picture, false));
    const std::map<std::string, Case> special = SpecialCases(picture);
    std::vector<std::string> keys;
    AddSettableKeys(RecordKind::Project, "", keys);
    ASSERT_GT(keys.size(), 90u);
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        CEffectProject project;
        project.InitDefaults();
        CProjectEditor editor(project);
        const auto found = special.find(key);
        const Case given = found != special.end() ? found->second : Case{};
        if (!given.before.is_null()) {
            editor.Import(given.before);
        }
        const Json current = At(ProjectToJson(project), key);
        const std::string value = given.value.empty() ? OtherValue(FieldAt(key), current) : given.value;
        CProjectEditor setter(project);
        setter.Assign(CKeyPath(key), value);
        EXPECT_TRUE(setter.Differences().empty()) << setter.Differences().front();
        const Json stored = At(ProjectToJson(project), key);
        EXPECT_NE(stored, current) << "still " << current;

        const std::string path = folder.File("field.pdm");
        ASSERT_TRUE(Succeeded(project.SaveAs(path)));
        CEffectProject loaded;
        std::vector<std::string> messages;
        ASSERT_TRUE(Succeeded(loaded.Load(path, messages)));
        EXPECT_EQ(At(ProjectToJson(loaded), key), stored);
    }
}

} // namespace
