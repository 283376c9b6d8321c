#include "publish/FlushAhead.h"

#include <cerrno>
#include <unistd.h>

CFlushAhead::CFlushAhead(int descriptor, std::uint64_t step) : descriptor_(descriptor), step_(step) {
}

CFlushAhead::~CFlushAhead() {
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    Stop();
}

void CFlushAhead::Written(std::uint64_t bytes) {
    {
        std::lock_guard lock(mutex_);
        written_ = bytes;
        if (stopping_ || written_ < flushed_ + step_) {
            return;
        }
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { FlushLoop(); });
        }
    }
    changed_.notify_one();
}

bool CFlushAhead::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
    if (failure_ != 0) {
        errno = failure_;
        return false;
    }
    return true;
}

void CFlushAhead::FlushLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || written_ >= flushed_ + step_; });
        // A flush that is due is done even when stopping: the final flush would have to do it.
        if (abandoned_ || written_ < flushed_ + step_) {
            return;
        }
        const std::uint64_t covered = written_;
        lock.unlock();
        // Data only: the size and the rest of the file's metadata wait for the final flush.
        const int failure = ::fdatasync(descriptor_) == 0 ? 0 : errno;
        lock.lock();
        flushed_ = covered;
        if (failure_ == 0) {
            failure_ = failure;
        }
    }
}
