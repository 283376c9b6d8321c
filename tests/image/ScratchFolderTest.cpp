#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "image/ScratchFolder.h"
#include "support/ImageTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs in a child process so that the folder's removal at exit can be observed.
void UseScratchFolderAndExit(const std::string& cacheHome, const std::string& report) {
    setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
    const std::string folder = ScratchFolder();
    std::ofstream(folder + "/temp.jpg") << "scratch";
    const bool stable = ScratchFolder() == folder;
    std::ofstream(report) << folder << '\n' << (stable && fs::is_directory(folder) ? "ok" : "bad");
    std::exit(0);
}

TEST(ScratchFolder, PerRunFolderUnderTheCacheIsRemovedAtExit) {
    CTempFolder folder;
    const std::string cacheHome = folder.File("cache");
    const std::string report = folder.File("report.txt");
    EXPECT_EXIT(UseScratchFolderAndExit(cacheHome, report), testing::ExitedWithCode(0), "");
    std::ifstream in(report);
    std::string scratch, status;
    std::getline(in, scratch);
    std::getline(in, status);
    EXPECT_EQ(status, "ok");
    const fs::path path(scratch);
    EXPECT_EQ(path.filename(), "Scratch");
    EXPECT_TRUE(std::regex_match(path.parent_path().filename().string(), std::regex("[0-9]+")));
    EXPECT_EQ(path.parent_path().parent_path(), fs::path(cacheHome) / "vantorix" / "QZTTemp");
    EXPECT_TRUE(fs::is_directory(path.parent_path().parent_path()));
    EXPECT_FALSE(fs::exists(path.parent_path())); // the run's folder went with the process
}

} // namespace
