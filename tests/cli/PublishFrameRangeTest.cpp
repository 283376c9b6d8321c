/*
 * Checks the --frames option of publish: an image sequence published in parts, each in its own
 * process, must give the same files as a single publish, and wrong ranges or formats must be
 * refused as usage errors before anything is written. FolderFiles gathers a folder's files by name
 * for that comparison.
 */
#include "cli/CliTestSupport.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
    // Only the folder's top level is read, and keys are bare file names, so files from different
    // part folders meet under the same name.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = ReadFileText(entry.path().string());
    }
    return files;
}

// Parts of an image sequence published in processes of their own give the files of a whole
// publish, byte for byte, in every effect mode (the modes that start full pre-build their loop in
// each process) and with alpha pictures beside the frames.
TEST(PublishFrameRangeTest, PartsPublishedApartEqualTheWholeSequence) {
    const struct {
        const char* mode;
        const char* frames;
        std::vector<const char*> parts;
    } cases[] = {
        {"intro", "12", {"0-4", "5-11"}},
        {"ending", "12", {"0-0", "1-6", "7-11"}},
        {"intro-ending", "12", {"0-5", "6-99"}}, // a part may run past the end
        {"looping", "45", {"0-14", "15-29", "30-44"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.mode);
        CTempFolder folder;
        const std::string project = folder.File("p.pdm");
        const ProcessResult created =
            RunCli({"new", project, "--stage", "40x30", "--fps", "10", "--frames", test.frames, "--mode",
                    test.mode, "--background-color", "203040"});
        ASSERT_EQ(created.exitCode, 0) << created.errors;
        // --yes lets the ending modes publish without asking, and --alpha-separate adds an alpha
        // picture for every frame.
        const std::vector<std::string> publish = {
            "publish", project, "--format", "images", "--yes", "--alpha-separate", "--image-format", "bmp"};
        std::vector<std::string> whole = publish;
        whole.insert(whole.end(), {"-o", folder.File("whole")});
        const ProcessResult published = RunCli(whole);
        ASSERT_EQ(published.exitCode, 0) << published.errors;

        std::map<std::string, std::string> joined;
        for (const char* part : test.parts) {
            std::vector<std::string> arguments = publish;
            // Each part's text is both its output folder and its range, e.g. "5-11".
            arguments.insert(arguments.end(), {"-o", folder.File(part), "--frames", part});
            const ProcessResult result = RunCli(arguments);
            ASSERT_EQ(result.exitCode, 0) << part << ": " << result.errors;
            for (auto& [name, bytes] : FolderFiles(folder.File(part))) {
                // emplace refuses a name already present, so a frame published by two parts is
                // reported.
                EXPECT_TRUE(joined.emplace(name, std::move(bytes)).second) << name << " written twice";
            }
        }
        const std::map<std::string, std::string> expected = FolderFiles(folder.File("whole"));
        // One frame picture and one alpha picture per frame: 12 frames give 24 files, 45 give 90.
        EXPECT_EQ(expected.size(), 2 * std::stoul(test.frames));
        EXPECT_EQ(joined.size(), expected.size());
        for (const auto& [name, bytes] : expected) {
            // count is checked first because operator[] on the non-const map would insert a
            // missing name.
            EXPECT_TRUE(joined.count(name) && joined[name] == bytes) << name;
        }
    }
}

TEST(PublishFrameRangeTest, WrongRangesAndOtherFormatsAreUsageErrors) {
    CTempFolder folder;
    const std::string project = folder.File("p.pdm");
    ASSERT_EQ(RunCli({"new", project, "--stage", "16x12", "--frames", "10"}).exitCode, 0);
    const struct {
        std::vector<std::string> options;
        const char* message;
    } cases[] = {
        {{"--format", "avi", "--frames", "0-3"}, "--frames publishes part of an image sequence only"},
        {{"--format", "webm", "--frames", "0-3"}, "webm output is written whole"},
        {{"--format", "images", "--frames", "5-2"}, "--frames takes A-B"},
        {{"--format", "images", "--frames", "3"}, "--frames takes A-B"},
        {{"--format", "images", "--frames", "-1-3"}, "--frames takes A-B"},
        {{"--format", "images", "--frames", "2-x"}, "--frames takes A-B"},
        {{"--format", "images", "--frames", "10-12"},
         "--frames starts at frame 10, past the project's 10 frames"},
    };
    for (const auto& test : cases) {
        // Every case writes to the same "out" folder, which must still not exist after all of
        // them.
        std::vector<std::string> arguments = {"publish", project, "-o", folder.File("out")};
        arguments.insert(arguments.end(), test.options.begin(), test.options.end());
        const ProcessResult result = RunCli(arguments);
        EXPECT_EQ(result.exitCode, 2) << test.message;
        EXPECT_NE(result.errors.find(test.message), std::string::npos) << result.errors;
    }
    // Usage errors stop before the output folder is made.
    EXPECT_FALSE(std::filesystem::exists(folder.File("out")));
}

} // namespace
