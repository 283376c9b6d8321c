/*
 * Tests CReplacingFile, which writes new contents to a temporary file in the target's folder and
 * replaces the target only once writing has succeeded, and CFileLock, which waits up to a timeout
 * for an exclusive lock on a path. Each test checks what the folder holds afterwards: the old
 * bytes on refusal, failure or abandonment, and no stray temporary file.
 */
#include "base/ReplacingFile.h"
#include "base/FileLock.h"
#include "base/Paths.h"
#include "support/FileContents.h"
#include "support/FileSizeLimit.h"
#include "support/IoResultAssert.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const Bytes kOld = {'o', 'l', 'd'};
// 4096 bytes, more than the 1000-byte limit the failure case sets.
const Bytes kNew(4096, 'n');

unsigned ModeOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    // Keeps the permission, setuid, setgid and sticky bits, dropping the file type.
    return status.st_mode & 07777;
}

SIoResult Replace(const std::string& path, CReplacingFile::Replace mode = CReplacingFile::Replace::Existing) {
    return ReplaceFileContents(path, kNew.data(), kNew.size(), mode);
}

TEST(ReplacingFileTest, RefusalsAndFailuresLeaveTheOldFileAndNoTemporaryFile) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> arrange;
        CReplacingFile::Replace mode;
        const char* cause;
    };
    const Case cases[] = {
        {"read-only", [](const std::string& path) { ::chmod(path.c_str(), 0444); },
         CReplacingFile::Replace::Existing, "read-only"},
        {"never existing", [](const std::string&) {}, CReplacingFile::Replace::NeverExisting, "already exists"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CTempFolder folder;
        const std::string path = folder.Write("project.pdm", kOld);
        test.arrange(path);
        const SIoResult refused = Replace(path, test.mode);
        EXPECT_FALSE(refused);
        EXPECT_NE(refused.message.find(test.cause), std::string::npos) << refused.message;
        EXPECT_EQ(ReadFileBytes(path), kOld);
        EXPECT_EQ(FileNamesIn(folder.Path()), std::vector<std::string>{"project.pdm"});
    }
    CTempFolder folder;
    const std::string path = folder.Write("project.pdm", kOld);
    SIoResult failed;
    {
        // The limit holds only inside this block, so the checks below run without it.
        const CFileSizeLimit fullDisk(1000);
        failed = Replace(path);
    }
    EXPECT_FALSE(failed);
    // Here the write itself fails rather than being refused, so the message only has to be
    // non-empty.
    EXPECT_FALSE(failed.message.empty());
    EXPECT_EQ(ReadFileBytes(path), kOld);
    EXPECT_EQ(FileNamesIn(folder.Path()), std::vector<std::string>{"project.pdm"});
}

TEST(ReplacingFileTest, ADiscardedFileLeavesTheOldOne) {
    CTempFolder folder;
    const std::string path = folder.Write("movie.avi", kOld);
    {
        CReplacingFile file;
        ASSERT_TRUE(file.Create(path));
        EXPECT_EQ(FolderOf(file.TemporaryPath()), folder.Path());
        ASSERT_TRUE(file.Write(kNew.data(), kNew.size()));
    } // abandoned half-way, as a cancelled publish does
    EXPECT_EQ(ReadFileBytes(path), kOld);
    // Destroying the file without finishing removes its temporary copy.
    EXPECT_EQ(FileNamesIn(folder.Path()), std::vector<std::string>{"movie.avi"});
}

TEST(ReplacingFileTest, SavingThroughALinkReplacesItsTarget) {
    CTempFolder folder;
    fs::create_directories(folder.File("real"));
    const std::string target = folder.Write("real/project.pdm", kOld);
    const std::string link = folder.File("link.pdm");
    fs::create_symlink("real/project.pdm", link);
    // The link itself survives as a link, and the new bytes land in the target's folder without
    // leftovers there.
    ASSERT_TRUE(Succeeded(Replace(link)));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(target), kNew);
    EXPECT_EQ(FileNamesIn(folder.File("real")), std::vector<std::string>{"project.pdm"});
}

TEST(ReplacingFileTest, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
    CTempFolder folder;
    const mode_t saved = ::umask(027);
    EXPECT_TRUE(Succeeded(Replace(folder.File("new.gif"))));
    const std::string kept = folder.Write("kept.gif", kOld);
    ::chmod(kept.c_str(), 0604);
    EXPECT_TRUE(Succeeded(Replace(kept)));
    ::umask(saved);
    // 0666 under umask 027 gives 0640, while the replaced file keeps the 0604 it had instead of
    // taking the umask.
    EXPECT_EQ(ModeOf(folder.File("new.gif")), 0640u);
    EXPECT_EQ(ModeOf(kept), 0604u);
}

TEST(FileLockTest, ASecondWriterWaitsThenGivesUp) {
    CTempFolder folder;
    const std::string path = folder.Write("project.pdm", kOld);
    const int other = ::open(path.c_str(), O_RDONLY); // another program's lock
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    CFileLock lock;
    const auto start = std::chrono::steady_clock::now();
    const SIoResult busy = lock.Lock(path, std::chrono::milliseconds(100));
    EXPECT_FALSE(busy);
    // The failed attempt must have waited the whole timeout before giving up.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_NE(busy.message.find("another program"), std::string::npos);
    ::close(other);
    EXPECT_TRUE(lock.Lock(path, std::chrono::milliseconds(100)));
    CFileLock nested; // the same process saving while it holds the lock
    // A second lock in the same process succeeds at once, with no waiting.
    EXPECT_TRUE(nested.Lock(path, std::chrono::milliseconds(0)));
}

// The writer before renames its new file over the path and lets go: the waiting one must lock
// the new file, not the old one nobody reads any more.
TEST(FileLockTest, AWaitingWriterLocksTheFileThatReplacedTheOldOne) {
    CTempFolder folder;
    const std::string path = folder.Write("project.pdm", kOld);
    const int other = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The thread replaces the file while the old one is still locked, then releases that old
        // lock.
        Replace(path);
        ::close(other);
    });
    CFileLock lock;
    // Lock must notice that the path now names a different file and end up holding the new one,
    // well within five seconds.
    EXPECT_TRUE(lock.Lock(path, std::chrono::seconds(5)));
    writer.join();
    const int third = ::open(path.c_str(), O_RDONLY);
    // A non-blocking lock on the file now at the path fails, so the held lock is on that file.
    EXPECT_NE(::flock(third, LOCK_EX | LOCK_NB), 0); // the new file is the one held
    ::close(third);
}

} // namespace
