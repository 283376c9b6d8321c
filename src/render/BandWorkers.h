#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads kept for the life of their owner that carry out the bands of one job together with the
// calling thread: Run gives band 0 to the caller and bands 1 .. count − 1 to the workers, and
// returns when every band is done. Workers start at the first job that needs them and sleep in
// between, so a frame costs a wake-up rather than a thread start. One thread at a time calls Run;
// which thread that is may change between jobs.
class CBandWorkers {
public:
    using BandJob = std::function<void(int band)>;

    CBandWorkers() = default;
    ~CBandWorkers();
    CBandWorkers(const CBandWorkers&) = delete;
    CBandWorkers& operator=(const CBandWorkers&) = delete;

    // Calls job(band) once for each band in 0 .. count − 1, each on a thread of its own. job must
    // not throw.
    void Run(int count, const BandJob& job);

private:
    void StartWorkers(int count);
    // seen: the last job this worker need not do.
    void WorkLoop(int band, std::uint64_t seen);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const BandJob* job_ = nullptr;
    // Counts jobs, so a worker told of a new job knows it from the one it did last.
    std::uint64_t generation_ = 0;
    int count_ = 0;
    int unfinished_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_; // worker i draws band i + 1
};
