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

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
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

std::string ReadLink(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

} // namespace

std::string LinkTargetOf(const std::string& path) {
    std::string current = path;
    for (int step = 0; step < kMaxLinksFollowed; ++step) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return current;
        }
        const std::string target = ReadLink(current);
        if (target.empty()) {
            return current;
        }
        const std::string folder = FolderOf(current);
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
    if (noWriteBit || (::geteuid() != 0 && ::access(path.c_str(), W_OK) != 0)) {
        return "the file is read-only";
    }
    return "";
}

CReplacingFile::~CReplacingFile() {
    Discard();
}

bool CReplacingFile::Create(const std::string& target) {
    Discard();
    error_.clear();
    if (target.empty()) {
        return Fail("no file name");
    }
    targetPath_ = LinkTargetOf(target);
    struct stat previous {};
    const bool exists = ::stat(targetPath_.c_str(), &previous) == 0;
    if (exists && !S_ISREG(previous.st_mode)) {
        return Fail(S_ISDIR(previous.st_mode) ? std::strerror(EISDIR) : "it is not a regular file");
    }
    if (exists) {
        if (const std::string protection = WriteProtectionOf(targetPath_); !protection.empty()) {
            return Fail(protection);
        }
    }
    const std::string folder = FolderOf(targetPath_).empty() ? std::string(".") : FolderOf(targetPath_);
    // Publishing and saving may both make files at once, on different threads.
    static std::atomic<unsigned int> counter = 0;
    for (int attempt = 0; attempt < 100 && descriptor_ < 0; ++attempt) {
        temporaryPath_ = JoinPath(folder, "." + FileNameOf(targetPath_) + "." + std::to_string(::getpid()) +
                                              "-" + std::to_string(++counter) + ".tmp");
        // 0666 less the umask: what the user's new files get.
        descriptor_ = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (descriptor_ < 0) {
        temporaryPath_.clear();
        return FailWithErrno();
    }
    if (exists) {
        ::fchmod(descriptor_, previous.st_mode & 07777); // keep the permissions of the file replaced
    }
    return true;
}

bool CReplacingFile::Commit(Replace mode) {
    return CloseAndMove(mode, true);
}

bool CReplacingFile::CommitSynced(Replace mode) {
    return CloseAndMove(mode, false);
}

bool CReplacingFile::CloseAndMove(Replace mode, bool flush) {
    if (descriptor_ < 0) {
        return Fail("the file was not created");
    }
    const int descriptor = descriptor_;
    descriptor_ = -1;
    bool stored = !flush || ::fsync(descriptor) == 0 || FailWithErrno();
    stored = (::close(descriptor) == 0 || FailWithErrno()) && stored;
    stored = stored && MoveIntoPlace(mode);
    ::unlink(temporaryPath_.c_str()); // gone already when it was moved or linked
    temporaryPath_.clear();
    return stored;
}

// link() refuses an existing name where rename() would replace it.
bool CReplacingFile::MoveIntoPlace(Replace mode) {
    if (mode == Replace::Existing) {
        return std::rename(temporaryPath_.c_str(), targetPath_.c_str()) == 0 || FailWithErrno();
    }
    if (::link(temporaryPath_.c_str(), targetPath_.c_str()) == 0) {
        return true;
    }
    return errno == EEXIST ? Fail("the file already exists") : FailWithErrno();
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

bool CReplacingFile::Write(const void* data, std::size_t size) {
    return WriteAll(descriptor_, static_cast<const std::uint8_t*>(data), size);
}

bool CReplacingFile::Fail(const std::string& cause) {
    if (error_.empty()) {
        error_ = cause;
    }
    return false;
}

bool CReplacingFile::FailWithErrno() {
    return Fail(std::strerror(errno));
}

bool SyncFileSystemOf(const std::string& path, std::string& error) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || ::syncfs(descriptor) != 0) {
        error = std::strerror(errno);
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        return false;
    }
    ::close(descriptor);
    return true;
}

bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size, std::string& error,
                         CReplacingFile::Replace mode) {
    CReplacingFile file;
    if (!file.Create(path)) {
        error = file.ErrorText();
        return false;
    }
    if (!file.Write(data, size)) {
        error = std::strerror(errno);
        return false;
    }
    if (!file.Commit(mode)) {
        error = file.ErrorText();
        return false;
    }
    return true;
}
