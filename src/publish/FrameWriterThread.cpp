/*
 * Runs a bounded producer-consumer queue under one mutex and condition variable. Push and Flush
 * wait on changed_ on the caller's side. WriteLoop takes frames from queue_ on its own thread and
 * writes them with the lock released, then either records the failure or keeps the frame in
 * written_ for TakeWrittenFrame.
 */
#include "publish/FrameWriterThread.h"

#include "publish/FrameSink.h"

CFrameWriterThread::CFrameWriterThread(CFrameSink& sink) : sink_(sink), thread_([this] { WriteLoop(); }) {
}

CFrameWriterThread::~CFrameWriterThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

SIoResult CFrameWriterThread::Push(int index, CRgbImage frame) {
    std::unique_lock lock(mutex_);
    // Waking on failed_ as well keeps a caller from waiting forever once the worker stops taking
    // frames.
    changed_.wait(lock, [this] { return failed_ || queue_.size() < kQueueLimit; });
    if (failed_) {
        return failure_;
    }
    queue_.emplace_back(index, std::move(frame));
    changed_.notify_all();
    return SIoResult::Success();
}

SIoResult CFrameWriterThread::Flush() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || (queue_.empty() && !writing_); });
    return failed_ ? failure_ : SIoResult::Success();
}

CRgbImage CFrameWriterThread::TakeWrittenFrame() {
    std::lock_guard lock(mutex_);
    if (written_.empty()) {
        return {};
    }
    CRgbImage frame = std::move(written_.back());
    written_.pop_back();
    return frame;
}

void CFrameWriterThread::WriteLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // After a stop, frames still queued are written first; after a failure the queue was
        // cleared, so the loop ends.
        if (queue_.empty() || failed_) {
            return;
        }
        std::pair<int, CRgbImage> item = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        // Unlocked during the write, so Push can queue the next frame meanwhile.
        lock.unlock();
        SIoResult written = sink_.Write(item.first, item.second);
        lock.lock();
        writing_ = false;
        if (!written) {
            failed_ = true;
            failure_ = std::move(written);
            queue_.clear();
        } else if (written_.size() <= kQueueLimit) {
            written_.push_back(std::move(item.second));
        }
        changed_.notify_all();
    }
}
