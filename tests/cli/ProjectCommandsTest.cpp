/*
 * Runs the command-line tool and checks its exit codes, messages and output: 2 with the usage text
 * for malformed command lines, 1 with the file named for failures, and the JSON that info prints
 * for a project made by new, including strings that are not valid UTF-8.
 */
#include "cli/CliTestSupport.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(ProjectCommandsTest, UsageErrorsExitWithTwo) {
    // Covers no arguments, an unknown command, new without a path, malformed stage, mode and color
    // values, an unknown preset, and an option info does not take.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"new"},
        {"new", "a.pdm", "--stage", "640by480"},
        {"new", "a.pdm", "--mode", "sideways"},
        {"new", "a.pdm", "--preset", "Volcano"},
        {"new", "a.pdm", "--background-color", "red"},
        {"info", "a.pdm", "--verbose"},
    };
    for (const auto& arguments : cases) {
        const ProcessResult result = RunCli(arguments);
        // The empty case has no first word to print.
        EXPECT_EQ(result.exitCode, 2) << (arguments.empty() ? "" : arguments[0]) << ": " << result.errors;
        EXPECT_NE(result.errors.find("Usage:"), std::string::npos);
    }
}

TEST(ProjectCommandsTest, PresetsAreListedInGalleryOrder) {
    const ProcessResult result = RunCli({"presets"});
    ASSERT_EQ(result.exitCode, 0);
    // The exact text, one name per line, so order and spelling are both checked.
    EXPECT_EQ(result.output,
              "Hot Metal\nCorona\nAurora\nMatrix\nLava Lamp\nFire\nSmoke\nSparkle\nFairy Dust\n"
              "Electric\nDrip\nPlasma\nLight\n");
}

TEST(ProjectCommandsTest, NewWritesAProjectThatInfoDescribes) {
    CTempFolder folder;
    const std::string path = folder.File("sparks.pdm");
    // The preset is given in lower case while presets prints Matrix, so new accepts the name
    // regardless of case.
    const ProcessResult created =
        RunCli({"new", path, "--preset", "matrix", "--stage", "320x240", "--fps", "25", "--frames", "200",
                "--mode", "intro-ending", "--background-color", "FF8000"});
    ASSERT_EQ(created.exitCode, 0) << created.errors;

    const ProcessResult info = RunCli({"info", path});
    ASSERT_EQ(info.exitCode, 0) << info.errors;
    const nlohmann::json json = nlohmann::json::parse(info.output);
    EXPECT_EQ(json["stageWidth"], 320);
    EXPECT_EQ(json["stageHeight"], 240);
    EXPECT_EQ(json["frameRate"], 25.0);
    EXPECT_EQ(json["durationFrames"], 200);
    // intro-ending is stored as effect mode 2.
    EXPECT_EQ(json["effectMode"], 2);
    // The color is given in upper case and stored in lower case.
    EXPECT_EQ(json["flatBackgroundColor"], "ff8000");
    // Neither the HTML flag nor the movie name is given: the flag is on by default and the name
    // comes from the file name without .pdm.
    EXPECT_EQ(json["swfCreateHtml"], true);
    EXPECT_EQ(json["movieName"], "sparks");
    ASSERT_EQ(json["effects"].size(), 1u);
    const auto& effect = json["effects"][0];
    EXPECT_EQ(effect["presetId"], 10);
    EXPECT_EQ(effect["param1Label"], "Ray Length");
    ASSERT_EQ(effect["particleTypes"].size(), 2u);
    EXPECT_NE(effect["particleTypes"][0]["texturePath"].get<std::string>().find("Matrix.gif"),
              std::string::npos);
    EXPECT_EQ(effect["particleTypes"][0]["textureFrames"].get<int>() > 1, true);
    EXPECT_EQ(effect["particleTypes"][1]["pivotY"], -114);
    EXPECT_EQ(effect["particleTypes"][1]["additive"], true);
}

TEST(ProjectCommandsTest, FailuresExitWithOneAndNameTheFile) {
    CTempFolder folder;
    std::ofstream(folder.File("garbage.pdm")) << "this is not a project";
    std::ofstream(folder.File("broken.png")) << "not a picture";
    const struct {
        std::vector<std::string> arguments;
        std::string named;
    } cases[] = {
        {{"info", folder.File("missing.pdm")}, "missing.pdm"},
        {{"info", folder.File("garbage.pdm")}, "garbage.pdm"},
        {{"new", folder.File("a.pdm"), "--mask", folder.File("broken.png")}, "broken.png"},
        {{"new", folder.File("no/such/folder/a.pdm")}, "a.pdm"},
    };
    // For the missing-folder case the message is only required to contain a.pdm, not the missing
    // folders.
    for (const auto& c : cases) {
        const ProcessResult result = RunCli(c.arguments);
        EXPECT_EQ(result.exitCode, 1) << c.named;
        EXPECT_NE(result.errors.find(c.named), std::string::npos) << result.errors;
    }
}

// A stored string that is not valid UTF-8 (here the movie name, taken from a file name made of
// other bytes) is printed with replacement characters instead of failing.
TEST(ProjectCommandsTest, InfoPrintsStringsThatAreNotUtf8) {
    CTempFolder folder;
    const std::string path = folder.File("caf\xE9.pdm");
    ASSERT_EQ(RunCli({"new", path}).exitCode, 0);
    const ProcessResult info = RunCli({"info", path});
    ASSERT_EQ(info.exitCode, 0) << info.errors;
    // The single byte E9 cannot stand alone in UTF-8, so it becomes U+FFFD, encoded EF BF BD.
    EXPECT_EQ(nlohmann::json::parse(info.output)["movieName"], "caf\xEF\xBF\xBD");
}

} // namespace
