/*
 * Exercises CSettingsStore, a sectioned key=value file that is read on demand and rewritten on
 * each write. It also tests the helpers built on it: output defaults and the five-slot recent
 * projects list. The fixture gives each test a temporary folder and a store whose file lies in a
 * subfolder that is not yet there. The tests cover defaults for missing files and keys, section
 * and key names matched regardless of case, hand-written files, line breaks inside values and
 * failed writes. The recent list tests fill the slots straight through the store and then check
 * how AddRecent reorders them.
 */
#include "project/SettingsStore.h"
#include "project/OutputDefaults.h"
#include "project/RecentProjects.h"
#include "base/Paths.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    CTempFolder folder;
    // The store's file sits in a subfolder that does not exist yet; the first test still reads
    // defaults and the second test's writes still succeed.
    CSettingsStore store{folder.File("sub/vantorix.ini")};
};

TEST_F(SettingsStoreTest, MissingFileOrKeyGivesTheDefault) {
    EXPECT_EQ(store.GetInt("GUI", "Width", 760), 760);
    EXPECT_EQ(store.GetString("InputProject", "Path", "/docs"), "/docs");
}

TEST_F(SettingsStoreTest, WrittenValuesReadBackAcrossSectionsWithoutRegardToCase) {
    ASSERT_TRUE(store.WriteInt("GUI", "Width", 900));
    ASSERT_TRUE(store.WriteString("PublishOutputPath", "Path", "/home/u/My Movies/Movie"));
    ASSERT_TRUE(store.WriteInt("GUI", "Maximized", 1));
    // Rewriting Width replaces 900 rather than adding a second key, and a negative number survives
    // the round trip.
    ASSERT_TRUE(store.WriteInt("GUI", "Width", -5));
    // Section and key match regardless of case: gui/width finds GUI/Width.
    EXPECT_EQ(store.GetInt("gui", "width", 0), -5);
    EXPECT_EQ(store.GetInt("GUI", "Maximized", 0), 1);
    EXPECT_EQ(store.GetString("PublishOutputPath", "PATH", ""), "/home/u/My Movies/Movie");
    // A section never written gives the default even though the file now exists.
    EXPECT_EQ(store.GetString("Background", "Path", "none"), "none");
}

TEST_F(SettingsStoreTest, ReadsFilesWrittenByHandAndKeepsUnknownLines) {
    // Made by hand here because the file below is written with a plain stream, not through the
    // store.
    std::filesystem::create_directories(folder.File("sub"));
    // CRLF line ends, a ';' comment line and spaces around '=' must all be tolerated.
    std::ofstream(folder.File("sub/vantorix.ini")) << "; comment\r\n[GUI]\r\nX1 = 12\r\n[Other]\r\nA=b\r\n";
    EXPECT_EQ(store.GetInt("GUI", "X1", 0), 12);
    ASSERT_TRUE(store.WriteInt("GUI", "Y1", 7));
    EXPECT_EQ(store.GetInt("GUI", "Y1", 0), 7);
    EXPECT_EQ(store.GetString("Other", "A", ""), "b");
    // Reading X1 again after the write confirms that the hand-written lines survived the rewrite.
    EXPECT_EQ(store.GetInt("GUI", "X1", 0), 12);
}

TEST_F(SettingsStoreTest, ALineBreakInsideAValueCannotForgeAnotherKey) {
    // Had the line breaks been stored raw, the file would gain a [GUI] section with Width=1, and
    // the read below would give 1 instead of 760.
    ASSERT_TRUE(store.WriteString("InputProject", "Path", "/a\n[GUI]\nWidth=1"));
    EXPECT_EQ(store.GetInt("GUI", "Width", 760), 760);
}

TEST_F(SettingsStoreTest, AnUnwritableFileReportsFailure) {
    CSettingsStore blocked(folder.File("file-not-folder/vantorix.ini"));
    // The parent path becomes a regular file after the store is constructed, so no folder can
    // exist there and the write must fail.
    std::ofstream(folder.File("file-not-folder")) << "x";
    EXPECT_FALSE(blocked.WriteInt("GUI", "Width", 1));
}

TEST_F(SettingsStoreTest, OutputDefaultsAreTheRememberedChoicesElseTheDocumentsFolder) {
    const SOutputDefaults documents = ReadOutputDefaults(store);
    EXPECT_EQ(documents.folder, DocumentsFolder());
    EXPECT_EQ(documents.path, JoinPath(DocumentsFolder(), "Movie"));
    // Remembering a path changes only the path; the folder default still comes from the documents
    // folder.
    RememberOutputPath(store, "/remembered/clip");
    EXPECT_EQ(ReadOutputDefaults(store).folder, DocumentsFolder());
    EXPECT_EQ(ReadOutputDefaults(store).path, "/remembered/clip");
    RememberOutputFolder(store, "/remembered/frames");
    EXPECT_EQ(ReadOutputDefaults(store).folder, "/remembered/frames");
}

class RecentProjectsTest : public SettingsStoreTest {
protected:
    CRecentProjects recent{store};

    // Writes the paths into Recent_1, Recent_2 and so on in the order given, going straight to the
    // store rather than through CRecentProjects.
    void Fill(std::initializer_list<const char*> paths) {
        int slot = 1;
        for (const char* path : paths) {
            store.WriteString("RecentProject", "Recent_" + std::to_string(slot++), path);
        }
    }
};

TEST_F(RecentProjectsTest, AddRecentMovesShiftsAndDrops) {
    struct Case {
        const char* added;
        std::array<std::string, 5> expected;
    } cases[] = {
        {"/p/c.pdm", {"/p/c.pdm", "/p/a.pdm", "/p/b.pdm", "/p/d.pdm", "/p/e.pdm"}},     // from slot 3
        {"/P/E.PDM", {"/P/E.PDM", "/p/a.pdm", "/p/b.pdm", "/p/c.pdm", "/p/d.pdm"}},     // case ignored
        {"/p/new.pdm", {"/p/new.pdm", "/p/a.pdm", "/p/b.pdm", "/p/c.pdm", "/p/d.pdm"}}, // oldest drops
    };
    // The slots are refilled before each case because AddRecent rewrites them. Adding c moves it
    // from slot 3 to the front and shifts a and b down. /P/E.PDM matches slot 5 regardless of
    // case, so e leaves that slot and the new spelling goes first. A new path pushes everything
    // down and e falls off the five slots.
    for (const Case& c : cases) {
        Fill({"/p/a.pdm", "/p/b.pdm", "/p/c.pdm", "/p/d.pdm", "/p/e.pdm"});
        EXPECT_TRUE(recent.AddRecent(c.added));
        EXPECT_EQ(recent.Slots(), c.expected) << c.added;
    }
}

TEST_F(RecentProjectsTest, TheNewestEntryAgainWritesNothing) {
    Fill({"/p/a.pdm"});
    const auto before = std::filesystem::last_write_time(store.FilePath());
    // A path equal to slot 1 regardless of case returns false, leaves the file's write time alone
    // and keeps the stored spelling.
    EXPECT_FALSE(recent.AddRecent("/p/A.pdm"));
    EXPECT_EQ(std::filesystem::last_write_time(store.FilePath()), before);
    EXPECT_EQ(recent.Slots()[0], "/p/a.pdm");
}

TEST_F(RecentProjectsTest, RecentPathByCommandId) {
    Fill({"/p/a.pdm", "/p/b.pdm"});
    // Ids 1186 to 1190 map to slots 1 to 5; 1190 is slot 5, empty here, and ids outside that range
    // also give an empty string.
    EXPECT_EQ(recent.RecentPath(1186), "/p/a.pdm");
    EXPECT_EQ(recent.RecentPath(1187), "/p/b.pdm");
    EXPECT_EQ(recent.RecentPath(1190), "");
    EXPECT_EQ(recent.RecentPath(1185), "");
    EXPECT_EQ(recent.RecentPath(1191), "");
}

TEST(ShortenedPathTest, KeepsShortPathsAndCutsLongOnesToTheLimit) {
    const std::string shortPath = "/home/user/projects/sparks.pdm";
    EXPECT_EQ(CRecentProjects::ShortenedPath(shortPath), shortPath);

    // 3 + 40 + 1 + 40 + 1 + 20 + 1 + 8 = 114 characters, above the 80-character limit.
    const std::string longPath = "C:\\" + std::string(40, 'a') + "\\" + std::string(40, 'b') + "\\" +
                                 std::string(20, 'c') + "\\file.pdm";
    ASSERT_GT(longPath.size(), 80u);
    const std::string shortened = CRecentProjects::ShortenedPath(longPath);
    // The first folder and the file name stay, with ... in place of the rest: 3 + 40 + 13 = 56
    // characters.
    EXPECT_EQ(shortened, "C:\\" + std::string(40, 'a') + "\\...\\file.pdm");
    EXPECT_LE(shortened.size(), 80u);

    const std::string oneHugeFolder = "/" + std::string(100, 'x') + "/file.pdm";
    // When the first folder alone is too long, it gives way to ... as well.
    EXPECT_EQ(CRecentProjects::ShortenedPath(oneHugeFolder), "/.../file.pdm");
    const std::string hugeName = "/dir/" + std::string(100, 'n') + ".pdm";
    // A file name longer than the limit comes back alone, at 104 characters, so the 80-character
    // bound does not hold here.
    EXPECT_EQ(CRecentProjects::ShortenedPath(hugeName), std::string(100, 'n') + ".pdm");
}

} // namespace
