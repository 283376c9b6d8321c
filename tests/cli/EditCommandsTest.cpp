/*
 * Drives the vantorix-cli program as a separate process to test the set, import, info, new and
 * presets commands. A project is made with new, changed with set or import, and read back through
 * the JSON that info prints, matching fields by key. Error cases check the exit code, that the
 * message names the key or file and the cause, and that the project file is left byte for byte.
 * The last test points XDG_CONFIG_HOME at a private folder, so the commands read remembered
 * settings without touching the user's own.
 */
#include "cli/CliTestSupport.h"
#include "image/RgbImage.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Runs info on the project and parses what it prints as JSON.
Json Info(const std::string& project) {
    const ProcessResult info = RunCli({"info", project});
    EXPECT_EQ(info.exitCode, 0) << info.errors;
    return Json::parse(info.output);
}

// "effects[0].particleTypes[1].repeat" as the JSON pointer /effects/0/particleTypes/1/repeat.
Json::json_pointer PointerOf(std::string key) {
    // Turns every '.' and '[' into a path separator, then drops the ']' that close list positions.
    for (char& c : key) {
        if (c == '.' || c == '[') {
            c = '/';
        }
    }
    // Example: effects[0].density becomes effects/0/density after the replacements and the erase,
    // then /effects/0/density.
    std::erase(key, ']');
    return Json::json_pointer("/" + key);
}

// A picture of width x height: white, with a red square in the middle (the emitting color).
std::string WriteLogo(const CTempFolder& folder, const std::string& name, int width, int height) {
    CRgbImage picture;
    picture.Create(width, height, false);
    std::uint8_t* p = picture.Bits();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 3) {
            // Strict bounds: for 40 x 20 the square covers x 11 to 29 and y 6 to 14, so white
            // remains along every edge.
            const bool inside = x > width / 4 && x < width * 3 / 4 && y > height / 4 && y < height * 3 / 4;
            p[0] = 255;
            // The first channel stays 255 everywhere; zeroing the other two inside gives the red
            // square.
            p[1] = inside ? 0 : 255;
            p[2] = inside ? 0 : 255;
        }
    }
    const std::string path = folder.File(name);
    // Saved as PNG; the test fails here if the picture cannot be written.
    EXPECT_TRUE(picture.SavePng(path, false));
    return path;
}

// A Fire project on a 300 x 300 stage at 20 frames per second, 120 frames (6 seconds).
class EditCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Created with new and no options, so every test starts from its defaults.
        const ProcessResult created = RunCli({"new", project});
        ASSERT_EQ(created.exitCode, 0) << created.errors;
    }

    CTempFolder folder;
    // Declared after folder, so folder already exists when this path is built from it.
    const std::string project = folder.File("edit.pdm");
};

// Each kind of field, all in one command (applied in this order): the stored value is read back
// with info; the clamps and rounding are the setters' own.
TEST_F(EditCommandsTest, SetStoresEachKindOfFieldThroughItsSetter) {
    const struct {
        std::string key;
        std::string value;
        Json stored;
    } cases[] = {
        {"effects[0].density", "0", 0.1},            // rounded and clamped to 0.1..100
        {"effects[0].speed", "12.34", 12.3},         // rounded to one decimal
        {"effects[0].life", "150", 100.0},           // clamped to 0.1..100
        {"effects[0].startTime", "10", 5.95},        // the project's 6 s less one frame
        {"effects[0].offsetX", "-20", -20.0},        // placement, stored as given
        {"effects[0].tolerance", "150", 100},        // clamped to 0..100
        {"effects[0].keyColor", "00ff00", "00ff00"}, // mask color
        {"effects[0].invertMask", "non-match", 1},   // match or not
        {"effects[0].fillArea", "true", true},       // section flag
        {"effects[0].particleTypes[1].repeat", "3", 3},
        {"effects[0].particleTypes[1].additive", "false", false},
        {"effects[0].particleTypes[0].colorGradient[1].color", "FF8800", "ff8800"},
        {"effects[0].particleTypes[0].colorGradient[2].time", "1.7", 1.0}, // kept within 0..1
        {"effects[0].particleTypes[0].opacityCurve[1].value", "0.5", 0.5},
        {"stageWidth", "7", 10},                      // integer, clamped
        {"stageHeight", "640", 640},                  // integer
        {"frameRate", "0.5", 1.0},                    // number, clamped
        {"durationFrames", "0", 1},                   // integer, raised to one frame
        {"effectMode", "intro-ending", 2},            // choice by name
        {"transparencyMode", "2", 2},                 // choice by number
        {"publishFormat", "SWF", 1},                  // choice, any letter case
        {"flatBackgroundColor", "#FF8800", "ff8800"}, // color
        {"aviCodec", "MJPG", "MJPG"},                 // four-character code
        {"aviWidth", "201", 204},                     // rounded up to a multiple of 4
        {"jpegQuality", "10", 50},                    // clamped to 50..100
        {"gifColorBits", "12", 8},                    // clamped to 1..8
        {"swfCreateHtml", "false", false},            // flag
        {"movieName", "Sparks", "Sparks"},            // text
    };
    std::vector<std::string> arguments = {"set", project};
    for (const auto& c : cases) {
        arguments.push_back(c.key + "=" + c.value);
    }
    // One process run for all cases; a non-zero exit stops the test before any value is read.
    const ProcessResult result = RunCli(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const Json json = Info(project);
    for (const auto& c : cases) {
        // PointerOf turns each key into the path of the same field in info's JSON.
        EXPECT_EQ(json[PointerOf(c.key)], c.stored) << c.key;
    }
}

TEST_F(EditCommandsTest, SetNamesEveryValueStoredOtherwiseThanAsked) {
    const ProcessResult result = RunCli({"set", project, "effects[0].density=0", "stageWidth=640",
                                         "effects[0].speed=12.34", "flatBackgroundColor=FF8800"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // stageWidth=640 is stored as asked and FF8800 only changes letter case, so neither gets a
    // line; only values the setters altered are reported.
    EXPECT_EQ(result.output, "effects[0].density: asked 0, stored 0.1\n"
                             "effects[0].speed: asked 12.34, stored 12.3\n");
}

TEST_F(EditCommandsTest, SetFollowsThePagesForScaleAndPreset) {
    // The Fine Tune page keeps both scales equal while the aspect is kept.
    ASSERT_EQ(RunCli({"set", project, "effects[0].scaleX=250"}).exitCode, 0);
    Json json = Info(project);
    // scaleY followed scaleX to 250 because the new project keeps the aspect.
    EXPECT_EQ(json["effects"][0]["scaleY"], 250.0);
    // keepAspect is set first in the same call, so the later scaleY no longer drags scaleX along.
    ASSERT_EQ(RunCli({"set", project, "effects[0].keepAspect=false", "effects[0].scaleY=50"}).exitCode, 0);
    EXPECT_EQ(Info(project)["effects"][0]["scaleY"], 50.0);

    // A new preset replaces the effect as a gallery click does, its density rebuilding the curves.
    const ProcessResult preset = RunCli({"set", project, "effects[0].preset=smoke", "effects[0].density=80"});
    ASSERT_EQ(preset.exitCode, 0) << preset.errors;
    json = Info(project);
    // The project's own preset name follows the effect's.
    EXPECT_EQ(json["presetName"], "Smoke");
    EXPECT_EQ(json["effects"][0]["presetName"], "Smoke");
    EXPECT_EQ(json["effects"][0]["density"], 80.0);
    // The preset resets scaleX from 250 back to 100, while density, given after the preset,
    // survives as 80.
    EXPECT_EQ(json["effects"][0]["scaleX"], 100.0);
}

TEST_F(EditCommandsTest, SetReplacesAWholeOpacityList) {
    // Keys closer than 0.03 merge as the editors merge them: the later one stays.
    const ProcessResult result =
        RunCli({"set", project,
                R"(effects[0].particleTypes[1].opacityCurve=[{"time":0,"value":0},)"
                R"({"time":0.5,"value":1},{"time":0.51,"value":0.8},{"time":1,"value":0}])"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // Merging the keys counts as storing otherwise, so the list is reported.
    EXPECT_NE(result.output.find("effects[0].particleTypes[1].opacityCurve: asked"), std::string::npos);
    const Json expected = {
        {{"time", 0.0}, {"value", 0.0}}, {{"time", 0.51}, {"value", 0.8}}, {{"time", 1.0}, {"value", 0.0}}};
    EXPECT_EQ(Info(project)["effects"][0]["particleTypes"][1]["opacityCurve"], expected);
}

TEST_F(EditCommandsTest, SetChangesTheMaskPicture) {
    const std::string logo = WriteLogo(folder, "logo.png", 40, 20);
    ASSERT_EQ(RunCli({"set", project, "effects[0].maskImagePath=" + logo}).exitCode, 0);
    const Json effect = Info(project)["effects"][0];
    EXPECT_EQ(effect["maskImagePath"], logo);
    // maskWidth comes from the picture's 40-pixel width.
    EXPECT_EQ(effect["maskWidth"], 40);
    EXPECT_EQ(effect["keyColor"], "ff0000"); // the picture's most frequent color but the corner's
}

// The JSON info prints gives the project back: the same JSON and, for a project made by new,
// the same file, byte for byte.
TEST(ImportTest, InfoImportInfoRoundTripsEveryPreset) {
    CTempFolder folder;
    const ProcessResult presets = RunCli({"presets"});
    std::istringstream names(presets.output);
    std::string preset;
    int count = 0;
    // presets prints one name a line; each preset is made, printed, imported and compared in turn.
    while (std::getline(names, preset)) {
        ++count;
        const std::string original = folder.File("original.pdm");
        const std::string imported = folder.File("imported.pdm");
        // --force lets each pass overwrite the files of the one before.
        ASSERT_EQ(
            RunCli({"new", original, "--preset", preset, "--stage", "320x200", "--mode", "intro", "--force"})
                .exitCode,
            0);
        const ProcessResult info = RunCli({"info", original});
        std::ofstream(folder.File("project.json")) << info.output;
        const ProcessResult import = RunCli({"import", imported, folder.File("project.json"), "--force"});
        ASSERT_EQ(import.exitCode, 0) << preset << ": " << import.errors;
        // Empty output means import stored every value as given.
        EXPECT_EQ(import.output, "") << preset;

        // Byte-for-byte equality shows that import rebuilds everything new wrote.
        EXPECT_EQ(ReadFileText(imported), ReadFileText(original)) << preset;
        Json again = Info(imported);
        // The path field differs between the two files, so it is set to the original's before
        // comparing.
        again["path"] = original;
        EXPECT_EQ(again, Json::parse(info.output)) << preset;
    }
    // Guards against the loop passing with no iterations when presets prints nothing or a changed
    // list.
    EXPECT_EQ(count, 13);
}

TEST(ImportTest, KeysLeftOutKeepTheirDefaultsAndListsTravel) {
    CTempFolder folder;
    const Json document = {
        {"stageWidth", 640},
        {"effects",
         {{{"presetName", "Sparkle"},
           {"density", 0},
           {"particleTypes",
            {{{"repeat", 4},
              {"colorGradient", {{{"time", 0}, {"color", "ff0000"}}, {{"time", 1}, {"color", "0000ff"}}}},
              {"opacityCurve", {{{"time", 0.5}, {"value", 0.25}}}}}}}}}},
    };
    std::ofstream(folder.File("sparkle.json")) << document.dump();
    const ProcessResult import = RunCli({"import", folder.File("sparkle.pdm"), folder.File("sparkle.json")});
    ASSERT_EQ(import.exitCode, 0) << import.errors;
    // density 0 is raised to 0.1, the only value reported; the asked value is printed as 0.0.
    EXPECT_EQ(import.output, "effects[0].density: asked 0.0, stored 0.1\n");

    const Json json = Info(folder.File("sparkle.pdm"));
    EXPECT_EQ(json["stageWidth"], 640);
    // Keys absent from the document keep the 300-pixel stage height and 20 frames per second of a
    // new project.
    EXPECT_EQ(json["stageHeight"], 300);
    EXPECT_EQ(json["frameRate"], 20.0);
    EXPECT_EQ(json["effects"][0]["presetName"], "Sparkle");
    const Json& type = json["effects"][0]["particleTypes"][0];
    EXPECT_EQ(type["repeat"], 4);
    // Gradient and opacity lists come back as given, even a one-key opacity curve.
    EXPECT_EQ(type["colorGradient"], document["effects"][0]["particleTypes"][0]["colorGradient"]);
    EXPECT_EQ(type["opacityCurve"], document["effects"][0]["particleTypes"][0]["opacityCurve"]);
}

TEST(ImportTest, PresetIdDecidesOverAContradictingName) {
    CTempFolder folder;
    // The document gives presetId 7 and a name belonging to a different preset.
    std::ofstream(folder.File("both.json")) << R"({"effects": [{"presetId": 7, "presetName": "Smoke"}]})";
    const ProcessResult import = RunCli({"import", folder.File("both.pdm"), folder.File("both.json")});
    ASSERT_EQ(import.exitCode, 0) << import.errors;
    // presetId 7 wins, and the message names the stored preset and the id that chose it.
    EXPECT_EQ(import.output, "effects[0].presetName: asked Smoke, stored Drip (by presetId 7)\n");
    EXPECT_EQ(Info(folder.File("both.pdm"))["effects"][0]["presetId"], 7);
}

// The parameter curves travel only where they are not what the preset builds from the effect's
// values: a project made by the program prints none, a changed curve is printed and imported back.
TEST(ImportTest, ParameterCurvesTravelWhereTheyAreNotThePresets) {
    CTempFolder folder;
    const std::string original = folder.File("original.pdm");
    ASSERT_EQ(RunCli({"new", original, "--preset", "Smoke"}).exitCode, 0);
    // Smoke builds its curves from the effect's values, so changing density alone keeps them the
    // preset's.
    ASSERT_EQ(RunCli({"set", original, "effects[0].density=77"}).exitCode, 0);
    // Curves that a preset rebuilds from density are left out of info even after density changes.
    EXPECT_FALSE(Info(original)["effects"][0]["particleTypes"][0].contains("curves"));

    // A key with its own random range, so this curve differs from anything Smoke builds.
    const Json lifeCurve = {
        {"randomMode", 0},
        {"randomEnabled", true},
        {"keys", {{{"time", 0.0}, {"value", 2.0}, {"randomMin", 1.0}, {"randomMax", 3.0}}}}};
    const ProcessResult set =
        RunCli({"set", original, "effects[0].particleTypes[0].curves.lifeCurve=" + lifeCurve.dump()});
    ASSERT_EQ(set.exitCode, 0) << set.errors;
    const ProcessResult info = RunCli({"info", original});
    const Json json = Json::parse(info.output);
    // Only the changed life curve is printed, at particle-type level; the effect itself still has
    // no curves key.
    EXPECT_EQ(json["effects"][0]["particleTypes"][0]["curves"], Json({{"lifeCurve", lifeCurve}}));
    EXPECT_FALSE(json["effects"][0].contains("curves"));

    std::ofstream(folder.File("project.json")) << info.output;
    const std::string imported = folder.File("imported.pdm");
    ASSERT_EQ(RunCli({"import", imported, folder.File("project.json")}).exitCode, 0);
    // Importing the printed JSON gives back the same file, curve included.
    EXPECT_EQ(ReadFileText(imported), ReadFileText(original));
}

// An effect without preset has nothing to build its curves from: all of them travel.
TEST(ImportTest, AnEffectWithoutPresetIsMadeFromItsCurves) {
    CTempFolder folder;
    const Json document = {
        {"effects",
         {{{"presetId", 0},
           {"curves", {{"maxSkipCurve", {{"keys", {{{"time", 0}, {"value", 4}}}}}}}},
           {"particleTypes",
            {{{"curves",
               {{"birthRateCurve", {{"keys", {{{"time", 0}, {"value", 20}}}}}},
                {"lifeCurve", {{"keys", {{{"time", 0}, {"value", 1.5}}}}}}}}}}}}}},
    };
    std::ofstream(folder.File("blank.json")) << document.dump();
    ASSERT_EQ(RunCli({"import", folder.File("blank.pdm"), folder.File("blank.json")}).exitCode, 0);
    const Json effect = Info(folder.File("blank.pdm"))["effects"][0];
    // presetId 0 is kept, and the given curves become the effect's own.
    EXPECT_EQ(effect["presetId"], 0);
    // The effect-level curve is stored as given, its value read back as the number 4.0.
    EXPECT_EQ(effect["curves"]["maxSkipCurve"]["keys"][0]["value"], 4.0);
    // Exactly the one particle type listed is created.
    ASSERT_EQ(effect["particleTypes"].size(), 1u);
    EXPECT_EQ(effect["particleTypes"][0]["curves"]["lifeCurve"]["keys"][0]["value"], 1.5);
    EXPECT_EQ(effect["maxLife"], 0.0); // the largest random range of the life curve, 0 here
}

// The picture's frame fills the stage but for 5 % on each side, centred, whatever its size.
TEST(FitTest, FitScalesTheSourceFrameOntoTheStage) {
    CTempFolder folder;
    const struct {
        int pictureWidth, pictureHeight; // a large picture is analysed fitted into 256 x 256
        int stageWidth, stageHeight;
        double scale;
    } cases[] = {
        {48, 48, 320, 320, 600.0},   // 288 / 48
        {400, 200, 320, 240, 112.5}, // 288 / 256
        {30, 90, 640, 480, 480.0},   // 432 / 90
    };
    // Scale is the smaller of 90 % of each stage side over the analysed picture side. For 400 x
    // 200 on 320 x 240, the picture is analysed at 256 x 128, giving min(288 / 256, 216 / 128) =
    // 1.125, so 112.5 %.
    for (const auto& c : cases) {
        const std::string logo = WriteLogo(folder, "logo.png", c.pictureWidth, c.pictureHeight);
        const std::string project = folder.File("fit.pdm");
        const std::string stage = std::to_string(c.stageWidth) + "x" + std::to_string(c.stageHeight);
        // --fit with --mask computes the scale and centres the effect at creation; --force
        // overwrites the previous case's project.
        ASSERT_EQ(RunCli({"new", project, "--mask", logo, "--stage", stage, "--fit", "--force"}).exitCode, 0);
        const Json effect = Info(project)["effects"][0];
        EXPECT_EQ(effect["scaleX"], c.scale) << c.pictureWidth;
        EXPECT_EQ(effect["scaleY"], c.scale) << c.pictureWidth;
        // Fitting also centres: both offsets come back zero.
        EXPECT_EQ(effect["offsetX"], 0.0);
        EXPECT_EQ(effect["offsetY"], 0.0);
    }
}

TEST(FitTest, SetFitCentresAMovedEffect) {
    CTempFolder folder;
    const std::string project = folder.File("fit.pdm");
    const std::string logo = WriteLogo(folder, "logo.png", 48, 48);
    // The project starts without a mask; set adds one, and --fit sizes the effect to it.
    ASSERT_EQ(RunCli({"new", project, "--stage", "320x320"}).exitCode, 0);
    const ProcessResult set =
        RunCli({"set", project, "effects[0].offsetX=40", "effects[0].maskImagePath=" + logo, "--fit"});
    ASSERT_EQ(set.exitCode, 0) << set.errors;
    const Json effect = Info(project)["effects"][0];
    EXPECT_EQ(effect["scaleX"], 600.0);
    // --fit undoes the offset of 40 set in the same call and sizes the effect to the new 48-pixel
    // mask: 288 / 48 gives 600 %.
    EXPECT_EQ(effect["offsetX"], 0.0);
}

// Bad input: a message naming the key or the file and the cause, the project file as it was.
TEST_F(EditCommandsTest, BadInputIsRefusedAndLeavesTheProjectAlone) {
    // Text saved as broken.png, so opening it as a picture fails.
    std::ofstream(folder.File("broken.png")) << "not a picture";
    // Valid JSON, but a list rather than the object import expects.
    std::ofstream(folder.File("list.json")) << "[1, 2, 3]";
    // Ends after the colon, so the JSON is cut short.
    std::ofstream(folder.File("syntax.json")) << "{\"stageWidth\": ";
    std::ofstream(folder.File("deep.json"))
        << "{\"effects\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
    std::ofstream(folder.File("huge.json"))
        << "{\"movieName\": \"" + std::string(17 * 1024 * 1024, 'x') + "\"}";
    std::ofstream(folder.File("picture.json"))
        << R"({"effects": [{"maskImagePath": ")" + folder.File("broken.png") + "\"}]}";
    // red is a name, not six hexadecimal digits.
    std::ofstream(folder.File("colour.json"))
        << R"({"effects": [{"particleTypes": [{"colorGradient": [{"color": "red"}]}]}]})";
    // A misspelt key is refused with a suggestion rather than ignored.
    std::ofstream(folder.File("typo.json")) << R"({"stageWidht": 640})";
    // A string where a whole number is needed.
    std::ofstream(folder.File("type.json")) << R"({"stageWidth": "wide"})";
    std::ofstream(folder.File("overflow.json")) << R"({"frameRate": 1e39})";
    // 1e39 parses as JSON yet fails the key's finite-number check with exit code 2, while 1e999
    // already fails in the parser with exit code 1.
    std::ofstream(folder.File("infinite.json")) << R"({"frameRate": 1e999})";
    // NaN is not JSON, so the file fails to parse.
    std::ofstream(folder.File("nan.json")) << R"({"frameRate": NaN})";
    // Never created; each import case checks it is still absent afterwards.
    const std::string out = folder.File("out.pdm");
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string named; // in the message
        std::string cause; // in the message
    } cases[] = {
        {{"effects[1].density=3"}, 2, "effects[1]", "past the end of effects, which has 1 entry"},
        {{"effects[0].particleTypes[2].repeat=3"}, 2, "particleTypes[2]", "past the end"},
        {{"effects[0].particleTypes[0].colorGradient[3].color=ff0000"},
         2,
         "colorGradient[3]",
         "past the end"},
        {{"effects[0].keyColor=ff88"}, 2, "effects[0].keyColor", "six hexadecimal digits"},
        {{"flatBackgroundColor=orange"}, 2, "flatBackgroundColor", "six hexadecimal digits"},
        {{"effects[0].density=nan"}, 2, "effects[0].density", "finite number"},
        {{"frameRate=inf"}, 2, "frameRate", "finite number"},
        {{"frameRate=1e39"}, 2, "frameRate", "finite number"},
        {{"stageWidth=wide"}, 2, "stageWidth", "whole number"},
        {{"stageWidth=99999999999"}, 2, "stageWidth", "whole number"},
        {{"swfCreateHtml=maybe"}, 2, "swfCreateHtml", "true or false"},
        {{"effectMode=sideways"}, 2, "effectMode", "3 looping"},
        {{"effects[0].densty=3"}, 2, "effects[0].densty", "did you mean effects[0].density?"},
        {{"density=3"}, 2, "density", "did you mean effects[0].density?"},
        {{"stagewidth=640"}, 2, "stagewidth", "did you mean stageWidth?"},
        {{"maxLifeFrames=3"}, 2, "maxLifeFrames", "read-only"},
        {{"effects[0].maskWidth=3"}, 2, "effects[0].maskWidth", "read-only"},
        {{"effects[0].presetName=Volcano"}, 2, "Volcano", "unknown preset"},
        {{"effects[x].density=3"}, 2, "effects[x]", "list position"},
        {{"effects.density=3"}, 2, "effects", "is a list"},
        {{"density"}, 2, "density", "KEY=VALUE"},
        {{"effects[0].curves.lifeCurv={}"}, 2, "effects[0].curves.lifeCurv", "did you mean lifeCurve?"},
        {{"effects[0].curves.lifeCurve={\"keys\":3}"}, 2, "effects[0].curves.lifeCurve.keys", "list"},
        {{"effects[0].curves.lifeCurve=" + std::string(100, '[')},
         2,
         "effects[0].curves.lifeCurve",
         "nested"},
        {{"effects[0].maskImagePath=" + folder.File("broken.png")}, 1, "broken.png", "Failed to open"},
        {{"effects[0].particleTypes[0].texturePath=" + folder.File("broken.png")},
         1,
         "broken.png",
         "Failed to open"},
    };
    const std::string before = ReadFileText(project);
    // Value and key errors exit with 2, and files that cannot be opened as pictures exit with 1;
    // every case must leave the project file as it was before.
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"set", project};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult result = RunCli(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments[0] << ": " << result.errors;
        EXPECT_NE(result.errors.find(c.named), std::string::npos) << result.errors;
        EXPECT_NE(result.errors.find(c.cause), std::string::npos) << result.errors;
        EXPECT_EQ(ReadFileText(project), before) << c.arguments[0];
    }

    const struct {
        std::string json;
        int exitCode;
        std::string named;
        std::string cause;
    } imports[] = {
        {"missing.json", 1, "missing.json", "cannot open"},
        {"list.json", 1, "list.json", "does not hold an object"},
        {"syntax.json", 1, "syntax.json", "not valid JSON"},
        {"deep.json", 1, "deep.json", "nested more than"},
        {"huge.json", 1, "huge.json", "larger than"},
        {"picture.json", 1, "broken.png", "effects[0].maskImagePath"},
        {"colour.json", 2, "effects[0].particleTypes[0].colorGradient[0].color", "six hexadecimal digits"},
        {"typo.json", 2, "stageWidht", "did you mean stageWidth?"},
        {"type.json", 2, "stageWidth", "whole number"},
        {"overflow.json", 2, "frameRate", "finite number"},
        {"infinite.json", 1, "infinite.json", "number overflow"},
        {"nan.json", 1, "nan.json", "not valid JSON"},
    };
    for (const auto& c : imports) {
        const ProcessResult result = RunCli({"import", out, folder.File(c.json)});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.json << ": " << result.errors;
        EXPECT_NE(result.errors.find(c.named), std::string::npos) << result.errors;
        EXPECT_NE(result.errors.find(c.cause), std::string::npos) << result.errors;
        // A failed import must not create the output project at all, not even an empty or partial
        // one.
        EXPECT_FALSE(std::ifstream(out).good()) << c.json;
    }
}

// Points the settings of every program started meanwhile at a folder of the test's own.
class CSettingsHome {
public:
    // Keeps the old value so the destructor can put it back.
    explicit CSettingsHome(const std::string& folder) : previous_(std::getenv("XDG_CONFIG_HOME")) {
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~CSettingsHome() { setenv("XDG_CONFIG_HOME", previous_.c_str(), 1); }
    // Copies are deleted so the old value is restored exactly once.
    CSettingsHome(const CSettingsHome&) = delete;
    CSettingsHome& operator=(const CSettingsHome&) = delete;

private:
    std::string previous_;
};

// A new project publishes where the user last chose in the program, but no command changes that
// choice: the settings file keeps its bytes, and none is made where there was none.
TEST(SettingsIsolationTest, CommandsReadTheRememberedOutputButNeverWriteTheSettings) {
    CTempFolder config;
    const CSettingsHome home(config.Path());
    // Where the program keeps its settings under the redirected folder.
    const std::string settings = config.File("vantorix/vantorix.ini");
    const std::string project = config.File("edit.pdm");
    const std::string output[] = {"outputFolder=" + config.File("elsewhere"),
                                  "outputPath=" + config.File("elsewhere/clip")};

    ASSERT_EQ(RunCli({"new", project}).exitCode, 0);
    ASSERT_EQ(RunCli({"set", project, output[0], output[1]}).exitCode, 0);
    // With no settings file present, neither new nor set creates one.
    EXPECT_FALSE(std::filesystem::exists(settings));

    std::filesystem::create_directories(config.File("vantorix"));
    // new must copy these two remembered paths into the project it makes.
    std::ofstream(settings) << "[PublishOutputFolder]\nPath=/remembered/frames\n"
                               "[PublishOutputPath]\nPath=/remembered/Movie\n";
    const Bytes before = ReadFileBytes(settings);
    ASSERT_EQ(RunCli({"new", project, "--force"}).exitCode, 0);
    const Json made = Info(project);
    EXPECT_EQ(made["outputFolder"], "/remembered/frames");
    EXPECT_EQ(made["outputPath"], "/remembered/Movie");
    // set writes the same two keys again, now over remembered values.
    const ProcessResult set = RunCli({"set", project, output[0], output[1]});
    ASSERT_EQ(set.exitCode, 0) << set.errors;
    EXPECT_EQ(Info(project)["outputFolder"], config.File("elsewhere"));
    // set changed the project's output folder, yet the settings file keeps its exact bytes.
    EXPECT_EQ(ReadFileBytes(settings), before);
}

} // namespace
