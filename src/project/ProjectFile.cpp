/*
 * Reads a project file into a byte vector through POSIX calls, and writes one by handing the bytes
 * to ReplaceFileContents. Reading checks the file type and size through fstat before reading any
 * data. It then reads in 4096-byte chunks, applying the same limit again while it reads.
 */
#include "project/ProjectFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/ReplacingFile.h"

namespace {

// Closes the descriptor when it goes out of scope.
class CFileDescriptor {
public:
    explicit CFileDescriptor(int fd) : fd_(fd) {}
    ~CFileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now and reports whether the close succeeded.
    bool Close() {
        // fd_ becomes -1 before the close, so the destructor never closes the descriptor a second
        // time, whether or not this close succeeded.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

} // namespace

// bytes is cleared first; on a failure after reading began, it holds the chunks read so far.
SIoResult ReadProjectFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    CFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0) {
        return SIoResult::SystemFailure();
    }
    // Directories, devices and pipes are refused before anything is read.
    if (!S_ISREG(status.st_mode)) {
        return SIoResult::Failure("not a regular file");
    }
    if (static_cast<std::uint64_t>(status.st_size) > kMaxProjectFileBytes) {
        return SIoResult::Failure("file too large for a project (" + std::to_string(status.st_size) +
                                  " bytes)");
    }
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than reported.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return SIoResult::SystemFailure();
        }
        if (count == 0) {
            return SIoResult::Success();
        }
        // The limit is checked again for each chunk, because the file can grow after fstat
        // reported its size.
        if (bytes.size() + static_cast<std::size_t>(count) > kMaxProjectFileBytes) {
            return SIoResult::Failure("file too large for a project");
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
}

SIoResult WriteProjectFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           CReplacingFile::Replace mode) {
    return ReplaceFileContents(path, bytes.data(), bytes.size(), mode);
}
