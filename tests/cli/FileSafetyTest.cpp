/*
 * Runs the command-line tool through RunCli against projects in temporary folders and checks the
 * files on disk afterwards. The refusal test sets up each case, records the protected file's bytes
 * and the folder listing, runs the command under a file size limit, and compares both afterwards.
 * The other tests cover --force, set through a symbolic link, and two sets at the same time.
 */
#include "cli/CliTestSupport.h"
#include "support/FileContents.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// The commands never lose a file: refusals and failures leave the old file as it was, with no
// temporary file beside it and a message naming it; two writers of one project take turns.

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Makes a small project with new; the ASSERT here only leaves this helper, so a caller goes on
// after a failed new and fails on its own checks.
void NewProject(const std::string& path) {
    const ProcessResult created = RunCli({"new", path, "--stage", "32x24", "--frames", "6", "--mode", "intro"});
    ASSERT_EQ(created.exitCode, 0) << created.errors;
}

// Returns null JSON when info fails, so a caller's field comparison fails instead of the parse
// throwing.
Json Info(const std::string& project) {
    const ProcessResult info = RunCli({"info", project});
    EXPECT_EQ(info.exitCode, 0) << info.errors;
    return info.exitCode == 0 ? Json::parse(info.output) : Json();
}

// Closes a descriptor another program would hold.
struct HeldLock {
    // Opened with O_CLOEXEC so the commands started while it is held do not inherit it; closing it
    // in the destructor drops the flock lock.
    int descriptor;
    ~HeldLock() { ::close(descriptor); }
};

TEST(FileSafetyTest, RefusedAndFailedCommandsKeepTheFileAndNameIt) {
    struct Case {
        const char* name;
        // Makes the project p.pdm and whatever else the case needs in the folder; returns the
        // file the command must leave alone.
        std::function<std::string(const CTempFolder&)> arrange;
        std::vector<std::string> arguments; // "@" stands for the folder
        int exitCode;
    };
    // Outlives the arrange lambda so the lock stays in force while the command runs; it is reset
    // after each case.
    std::unique_ptr<HeldLock> held;
    const Case cases[] = {
        {"set on a read-only project",
         [](const CTempFolder& folder) {
             NewProject(folder.File("p.pdm"));
             ::chmod(folder.File("p.pdm").c_str(), 0444);
             return folder.File("p.pdm");
         },
         {"set", "@/p.pdm", "stageWidth=100"}, 1},
        {"set while another program holds the project",
         [&held](const CTempFolder& folder) {
             NewProject(folder.File("p.pdm"));
             // An exclusive flock on a separate descriptor stands for the other program; the case
             // expects set to end with exit code 1 while it is held.
             held = std::make_unique<HeldLock>(HeldLock{::open(folder.File("p.pdm").c_str(), O_RDONLY | O_CLOEXEC)});
             ::flock(held->descriptor, LOCK_EX);
             return folder.File("p.pdm");
         },
         {"set", "@/p.pdm", "stageWidth=100"}, 1},
        {"new over an existing project",
         [](const CTempFolder& folder) {
             NewProject(folder.File("p.pdm"));
             return folder.File("p.pdm");
         },
         {"new", "@/p.pdm", "--preset", "Smoke"}, 1},
        {"import over an existing project",
         [](const CTempFolder& folder) {
             NewProject(folder.File("p.pdm"));
             WriteFileBytes(folder.File("p.json"), Bytes{'{', '}'});
             return folder.File("p.pdm");
         },
         {"import", "@/p.pdm", "@/p.json"}, 1},
        {"publish to a full disk",
         [](const CTempFolder& folder) {
             NewProject(folder.File("p.pdm"));
             // Publishes once at the default size so m.gif exists; the case then publishes at
             // 64x48 into the same name, so the size limit can stop that rewrite.
             const ProcessResult published =
                 RunCli({"publish", folder.File("p.pdm"), "--format", "gif", "-o", folder.File("m.gif")});
             EXPECT_EQ(published.exitCode, 0) << published.errors;
             return folder.File("m.gif");
         },
         {"publish", "@/p.pdm", "--format", "gif", "-o", "@/m.gif", "--size", "64x48"}, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CTempFolder folder;
        const std::string file = test.arrange(folder);
        const Bytes before = ReadFileBytes(file);
        // Taken after arrange, so files it made, such as p.json or the first m.gif, count as
        // expected.
        const std::vector<std::string> names = FileNamesIn(folder.Path());
        std::vector<std::string> arguments = test.arguments;
        for (std::string& word : arguments) {
            if (word[0] == '@') {
                word = folder.Path() + word.substr(1);
            }
        }
        ProcessResult result;
        {
            // The limit lasts only for the braces around the run; for a 1000-byte file it is 1000
            // / 2 + 1 = 501 bytes.
            const CFileSizeLimit fullDisk(before.size() / 2 + 1); // bites only where a file is replaced by a larger one
            result = RunCli(arguments);
        }
        // Closes the held descriptor, if any, so the lock is gone before the folder is removed at
        // the end of the iteration.
        held.reset();
        EXPECT_EQ(result.exitCode, test.exitCode) << result.errors;
        EXPECT_NE(result.errors.find(file), std::string::npos) << result.errors;
        EXPECT_EQ(ReadFileBytes(file), before);
        EXPECT_EQ(FileNamesIn(folder.Path()), names) << "a file was added or a temporary file left";
    }
}

// After the replaced project reads back with the new stage width, info's JSON is used as an import
// document: into a new q.pdm without --force, then over the existing project with it.
TEST(FileSafetyTest, ForceReplacesAnExistingProject) {
    CTempFolder folder;
    const std::string path = folder.File("p.pdm");
    NewProject(path);
    const ProcessResult replaced = RunCli({"new", path, "--stage", "64x48", "--force"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.errors;
    EXPECT_EQ(Info(path)["stageWidth"], 64);
    const ProcessResult exported = RunCli({"info", path});
    WriteFileBytes(folder.File("p.json"), Bytes(exported.output.begin(), exported.output.end()));
    const ProcessResult imported = RunCli({"import", folder.File("q.pdm"), folder.File("p.json")});
    EXPECT_EQ(imported.exitCode, 0) << imported.errors;
    const ProcessResult reimported = RunCli({"import", path, folder.File("p.json"), "--force"});
    EXPECT_EQ(reimported.exitCode, 0) << reimported.errors;
}

TEST(FileSafetyTest, SettingThroughALinkChangesItsTargetAndKeepsTheLink) {
    CTempFolder folder;
    fs::create_directories(folder.File("real"));
    NewProject(folder.File("real/p.pdm"));
    fs::create_symlink("real/p.pdm", folder.File("link.pdm"));
    const ProcessResult set = RunCli({"set", folder.File("link.pdm"), "stageWidth=200"});
    ASSERT_EQ(set.exitCode, 0) << set.errors;
    EXPECT_TRUE(fs::is_symlink(folder.File("link.pdm")));
    EXPECT_EQ(Info(folder.File("real/p.pdm"))["stageWidth"], 200);
    // The listing of real holds only p.pdm, so no temporary file was left beside the target.
    EXPECT_EQ(FileNamesIn(folder.File("real")), std::vector<std::string>{"p.pdm"});
}

// Without the lock one of two simultaneous changes was lost in almost half the rounds.
TEST(FileSafetyTest, TwoSimultaneousSetsBothKeepTheirChange) {
    CTempFolder folder;
    const std::string path = folder.File("p.pdm");
    NewProject(path);
    // Each round uses new values, so a change lost to the other writer leaves the previous round's
    // value (or the initial 6 frames) and fails that round's asserts.
    for (int round = 0; round < 16; ++round) {
        const std::string width = std::to_string(100 + round);
        const std::string frames = std::to_string(50 + round);
        ProcessResult first, second;
        std::thread other([&] { second = RunCli({"set", path, "durationFrames=" + frames}); });
        first = RunCli({"set", path, "stageWidth=" + width});
        other.join();
        ASSERT_EQ(first.exitCode, 0) << first.errors;
        ASSERT_EQ(second.exitCode, 0) << second.errors;
        const Json info = Info(path);
        ASSERT_EQ(info["stageWidth"], 100 + round) << "round " << round;
        ASSERT_EQ(info["durationFrames"], 50 + round) << "round " << round;
    }
}

} // namespace
