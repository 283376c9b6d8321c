#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Flushes a large file to the disk in steps while it is still being written, on a thread of its
// own, so that the disk writes it alongside the drawing instead of all at the end: a movie of
// 150 MB otherwise meets a flush of a tenth of a second or more after its last frame, which the
// whole run waits for. The writer's last flush (CReplacingFile::Commit) still makes the file
// durable before it replaces its target; it just finds little left to do. The thread starts at
// the first step, so small files never make one.
class CFlushAhead {
public:
    static constexpr std::uint64_t kDefaultStep = std::uint64_t{16} << 20;

    // descriptor: the file as written, open until Stop. Its flushes see its own write errors
    // only, so give the descriptor the data goes through, not the one the final flush uses.
    explicit CFlushAhead(int descriptor, std::uint64_t step = kDefaultStep);
    // Waits for a flush under way, without starting one that is due: the file is left unfinished.
    ~CFlushAhead();
    CFlushAhead(const CFlushAhead&) = delete;
    CFlushAhead& operator=(const CFlushAhead&) = delete;

    // Says that the file now holds `bytes` handed to the system; a flush starts once a step more
    // than the last flush covered is there.
    void Written(std::uint64_t bytes);
    // Waits for the flush under way or due and ends the thread. False, with errno set to the cause, when a
    // flush failed (the disk full or failing): the file must not replace its target.
    bool Stop();

private:
    void FlushLoop();

    int descriptor_;
    std::uint64_t step_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t written_ = 0;
    std::uint64_t flushed_ = 0;
    int failure_ = 0; // errno of the first flush that failed
    bool stopping_ = false;
    bool abandoned_ = false; // no more flushes, due or not
    std::thread thread_;
};
