#include "base/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::chrono::milliseconds kRetryInterval{10};

using FileIdentity = std::pair<dev_t, ino_t>;

// The files this process holds locked, so that a nested lock does not wait for itself.
std::mutex heldMutex;
std::set<FileIdentity> heldFiles;

FileIdentity IdentityOf(const struct stat& status) {
    return {status.st_dev, status.st_ino};
}

} // namespace

CFileLock::~CFileLock() {
    Unlock();
}

SIoResult CFileLock::Lock(const std::string& path, std::chrono::milliseconds wait) {
    Unlock();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        SIoResult failure;
        switch (TryOnce(path, failure)) {
        case Attempt::Locked:
            return SIoResult::Success();
        case Attempt::Failed:
            return failure;
        case Attempt::Replaced:
            continue;
        case Attempt::Busy:
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return SIoResult::Failure("another program is changing it; try again when it has finished");
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
}

CFileLock::Attempt CFileLock::TryOnce(const std::string& path, SIoResult& failure) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT || errno == EACCES) {
            return Attempt::Locked; // nothing there to change yet, or nothing to lock it with
        }
        failure = SIoResult::SystemFailure();
        return Attempt::Failed;
    }
    struct stat opened {};
    ::fstat(descriptor, &opened);
    {
        const std::lock_guard<std::mutex> guard(heldMutex);
        if (heldFiles.count(IdentityOf(opened)) != 0) {
            ::close(descriptor);
            return Attempt::Locked;
        }
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        ::close(descriptor);
        if (cause == EWOULDBLOCK || cause == EINTR) {
            return Attempt::Busy;
        }
        if (cause == ENOLCK || cause == EOPNOTSUPP || cause == EINVAL) {
            return Attempt::Locked; // a file system without locks: saving must still work there
        }
        failure = SIoResult::Failure(std::strerror(cause));
        return Attempt::Failed;
    }
    // The holder before may have renamed a new file over the path: that one is the project now.
    struct stat current {};
    if (::stat(path.c_str(), &current) != 0 || IdentityOf(current) != IdentityOf(opened)) {
        ::close(descriptor);
        return Attempt::Replaced;
    }
    const std::lock_guard<std::mutex> guard(heldMutex);
    heldFiles.insert(IdentityOf(opened));
    descriptor_ = descriptor;
    return Attempt::Locked;
}

void CFileLock::Unlock() {
    if (descriptor_ < 0) {
        return;
    }
    struct stat opened {};
    ::fstat(descriptor_, &opened);
    {
        const std::lock_guard<std::mutex> guard(heldMutex);
        heldFiles.erase(IdentityOf(opened));
    }
    ::close(descriptor_); // releases the lock
    descriptor_ = -1;
}
