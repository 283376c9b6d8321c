#include "project/ProjectFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Paths.h"

namespace {

std::string SystemError() {
    return std::strerror(errno);
}

// Closes the descriptor when it goes out of scope.
class CFileDescriptor {
public:
    explicit CFileDescriptor(int fd) : fd_(fd) {}
    ~CFileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now and reports whether the close succeeded.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Creates a file that did not exist, beside target; returns its descriptor or -1.
int CreateTemporaryBeside(const std::string& target, std::string& temporaryPath) {
    const std::string folder = FolderOf(target).empty() ? std::string(".") : FolderOf(target);
    static unsigned int counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = JoinPath(folder, "." + FileNameOf(target) + "." + std::to_string(::getpid()) + "-" +
                                             std::to_string(++counter) + ".tmp");
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool ReadProjectFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    bytes.clear();
    CFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0) {
        error = SystemError();
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "not a regular file";
        return false;
    }
    if (static_cast<std::uint64_t>(status.st_size) > kMaxProjectFileBytes) {
        error = "file too large for a project (" + std::to_string(status.st_size) + " bytes)";
        return false;
    }
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = SystemError();
            return false;
        }
        if (count == 0)
            return true;
        if (bytes.size() + static_cast<std::size_t>(count) > kMaxProjectFileBytes) {
            error = "file too large for a project";
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
}

bool WriteProjectFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    if (path.empty()) {
        error = "no file name";
        return false;
    }
    std::string temporaryPath;
    CFileDescriptor file(CreateTemporaryBeside(path, temporaryPath));
    if (file.Get() < 0) {
        error = SystemError();
        return false;
    }
    struct stat previous {};
    if (::stat(path.c_str(), &previous) == 0)
        ::fchmod(file.Get(), previous.st_mode & 07777); // keep the permissions of the file replaced
    bool stored = WriteAll(file.Get(), bytes.data(), bytes.size()) && ::fsync(file.Get()) == 0;
    if (!stored)
        error = SystemError();
    if (!file.Close() && stored) {
        error = SystemError();
        stored = false;
    }
    if (stored && std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        error = SystemError();
        stored = false;
    }
    if (!stored)
        ::unlink(temporaryPath.c_str());
    return stored;
}
