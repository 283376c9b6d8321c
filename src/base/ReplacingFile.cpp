/*
 * Writes files without ever leaving a partial target. Each file is created under a unique hidden
 * temporary name in the target's folder, filled, then renamed or hard-linked over the target.
 * Create resolves symbolic links, refuses folders, non-regular and write-protected targets, and
 * opens the temporary exclusively. Write appends through the descriptor. Commit or CommitSynced
 * closes the file, flushes it or not, and moves it into place. Discard and the destructor remove
 * whatever temporary is left. ReplaceFileWith runs that sequence around one callback.
 * SyncFileSystemOf lets callers that write several files flush once and then use CommitSynced.
 */
#include "base/ReplacingFile.h"

#include "base/Paths.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More links than this in a row are taken for a loop, as the system does.
constexpr int kMaxLinksFollowed = 40;

// write() may take fewer bytes than asked, so it is called again for the rest; EINTR retries with
// nothing written.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    // A negative descriptor sets EBADF, so SystemFailure still has a reason, e.g. for Write called
    // after Commit.
    if (fd < 0) {
        errno = EBADF;
        return false;
    }
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = ENOSPC; // a write that takes nothing is a full disk
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// readlink does not terminate the text with a NUL, so the returned length bounds the string. A
// failure gives empty text, which LinkTargetOf takes as the end of the chain.
std::string ReadLink(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

} // namespace

std::string LinkTargetOf(const std::string& path) {
    std::string current = path;
    // Each step follows one link: "/home/u/a" pointing at "b" becomes "/home/u/b". After
    // kMaxLinksFollowed steps the last name reached is returned as it is.
    for (int step = 0; step < kMaxLinksFollowed; ++step) {
        struct stat status {};
        // A name that does not exist ends the walk, so a dangling link resolves to the name it
        // points at, which Create then makes.
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return current;
        }
        const std::string target = ReadLink(current);
        if (target.empty()) {
            return current;
        }
        const std::string folder = FolderOf(current);
        // A relative target is read from the link's own folder; an absolute one, or one under a
        // link without a folder, is used as it stands.
        current = target.front() == '/' || folder.empty() ? target : JoinPath(folder, target);
    }
    return current;
}

std::string WriteProtectionOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return "";
    }
    // Root may write anything, so its permission checks cannot tell; the bits still say what the
    // owner meant.
    const bool noWriteBit = (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    // A file with no write bit anywhere is refused even for root; other users ask the system with
    // access().
    if (noWriteBit || (::geteuid() != 0 && ::access(path.c_str(), W_OK) != 0)) {
        return "the file is read-only";
    }
    return "";
}

// Discard removes only an uncommitted temporary, because CloseAndMove clears the path.
CReplacingFile::~CReplacingFile() {
    Discard();
}

SIoResult CReplacingFile::Create(const std::string& target) {
    // Discarding first means a second Create drops the temporary of the first one.
    Discard();
    if (target.empty()) {
        return SIoResult::Failure("no file name");
    }
    // targetPath_ is set before the checks, so TargetPath names the resolved file even when Create
    // fails.
    targetPath_ = LinkTargetOf(target);
    struct stat previous {};
    const bool exists = ::stat(targetPath_.c_str(), &previous) == 0;
    if (exists && !S_ISREG(previous.st_mode)) {
        // A folder is reported with the system's text for EISDIR; a fifo, device or socket gets
        // the fixed sentence.
        return SIoResult::Failure(S_ISDIR(previous.st_mode) ? std::strerror(EISDIR)
                                                            : "it is not a regular file");
    }
    if (exists) {
        if (const std::string protection = WriteProtectionOf(targetPath_); !protection.empty()) {
            return SIoResult::Failure(protection);
        }
    }
    // The temporary sits in the target's folder, so it is on the same file system and rename can
    // replace the target.
    const std::string folder = FolderOf(targetPath_).empty() ? std::string(".") : FolderOf(targetPath_);
    // Publishing and saving may both make files at once, on different threads.
    static std::atomic<unsigned int> counter = 0;
    // The name is built from the target's name, the process id and the counter: "/p/movie.pdm" in
    // process 1234 with counter 7 gives "/p/.movie.pdm.1234-7.tmp". O_EXCL turns a clash into
    // EEXIST and the next number is tried, at most 100 times.
    for (int attempt = 0; attempt < 100 && descriptor_ < 0; ++attempt) {
        temporaryPath_ = JoinPath(folder, "." + FileNameOf(targetPath_) + "." + std::to_string(::getpid()) +
                                              "-" + std::to_string(++counter) + ".tmp");
        // 0666 less the umask: what the user's new files get.
        descriptor_ = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Any other error, such as a missing folder or no permission, stops at once and keeps its
        // errno.
        if (descriptor_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (descriptor_ < 0) {
        // Clearing the path keeps Discard from unlinking a file this object did not create.
        temporaryPath_.clear();
        return SIoResult::SystemFailure();
    }
    if (exists) {
        ::fchmod(descriptor_, previous.st_mode & 07777); // keep the permissions of the file replaced
    }
    return SIoResult::Success();
}

SIoResult CReplacingFile::Commit(Replace mode) {
    return CloseAndMove(mode, true);
}

SIoResult CReplacingFile::CommitSynced(Replace mode) {
    return CloseAndMove(mode, false);
}

// The first failure is the one reported; the file is closed and the temporary name removed anyway.
SIoResult CReplacingFile::CloseAndMove(Replace mode, bool flush) {
    // Without a successful Create, or after an earlier commit, nothing on disk is touched.
    if (descriptor_ < 0) {
        return SIoResult::Failure("the file was not created");
    }
    const int descriptor = descriptor_;
    // descriptor_ is reset before close, so Discard and the destructor never close it a second
    // time.
    descriptor_ = -1;
    // With flush true, an fsync failure is kept; a later close failure does not overwrite it.
    SIoResult stored = !flush || ::fsync(descriptor) == 0 ? SIoResult::Success() : SIoResult::SystemFailure();
    if (::close(descriptor) != 0 && stored) {
        stored = SIoResult::SystemFailure();
    }
    if (stored) {
        // The temporary replaces the target only when its data was written out and closed without
        // error; otherwise the target is left as it was.
        stored = MoveIntoPlace(mode);
    }
    ::unlink(temporaryPath_.c_str()); // gone already when it was moved or linked
    // An empty path leaves nothing for the destructor's Discard to remove.
    temporaryPath_.clear();
    return stored;
}

// link() refuses an existing name where rename() would replace it.
SIoResult CReplacingFile::MoveIntoPlace(Replace mode) {
    if (mode == Replace::Existing) {
        // rename replaces the target name in one step, so readers see either the old file or the
        // new one.
        return std::rename(temporaryPath_.c_str(), targetPath_.c_str()) == 0 ? SIoResult::Success()
                                                                             : SIoResult::SystemFailure();
    }
    // On success both names refer to the same file, and CloseAndMove then unlinks the temporary
    // name.
    if (::link(temporaryPath_.c_str(), targetPath_.c_str()) == 0) {
        return SIoResult::Success();
    }
    // EEXIST gets a sentence for the user; any other error keeps the system's text.
    return errno == EEXIST ? SIoResult::Failure("the file already exists") : SIoResult::SystemFailure();
}

void CReplacingFile::Discard() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
    descriptor_ = -1;
    if (!temporaryPath_.empty()) {
        ::unlink(temporaryPath_.c_str());
    }
    temporaryPath_.clear();
}

SIoResult CReplacingFile::Write(const void* data, std::size_t size) {
    return WriteAll(descriptor_, static_cast<const std::uint8_t*>(data), size) ? SIoResult::Success()
                                                                               : SIoResult::SystemFailure();
}

SIoResult SyncFileSystemOf(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return SIoResult::SystemFailure();
    }
    // syncfs flushes the whole file system the descriptor lies on; opening read-only works for a
    // file and a folder alike.
    const SIoResult synced = ::syncfs(descriptor) == 0 ? SIoResult::Success() : SIoResult::SystemFailure();
    ::close(descriptor);
    return synced;
}

SIoResult ReplaceFileWith(const std::string& path, const std::function<SIoResult(CReplacingFile&)>& write,
                          CReplacingFile::Replace mode) {
    // The local file's destructor discards the temporary whenever write or Commit fails.
    CReplacingFile file;
    SIoResult result = file.Create(path);
    // Each step runs only while the previous ones succeeded, so the first failure is the one
    // returned.
    if (result) {
        result = write(file);
    }
    if (result) {
        result = file.Commit(mode);
    }
    return result;
}

SIoResult ReplaceFileContents(const std::string& path, const void* data, std::size_t size,
                              CReplacingFile::Replace mode) {
    // The lambda captures data and size by reference; it runs before this call returns, so both
    // stay valid.
    return ReplaceFileWith(
        path, [&](CReplacingFile& file) { return file.Write(data, size); }, mode);
}
