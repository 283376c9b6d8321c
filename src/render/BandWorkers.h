#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads kept for the life of their owner that carry out the bands of one job together with the
// calling thread: Run lets the caller and the workers take the bands 0 .. count − 1 one at a time,
// whoever is free first, and returns when every band is done. A worker that is slow to wake (the
// cores busy with other work) therefore never holds the caller up: the caller takes the bands
// left. Workers start at the first job that needs them and sleep in between, so a frame costs a
// wake-up rather than a thread start. One thread at a time calls Run; which thread that is may
// change between jobs.
class CBandWorkers {
public:
    using BandJob = std::function<void(int band)>;

    CBandWorkers() = default;
    ~CBandWorkers();
    CBandWorkers(const CBandWorkers&) = delete;
    CBandWorkers& operator=(const CBandWorkers&) = delete;

    // Calls job(band) once for each band in 0 .. count − 1, on the calling thread and up to
    // count − 1 workers. job must not throw.
    void Run(int count, const BandJob& job);

private:
    void StartWorkers(int count);
    // Takes and carries out bands of the current job until none is left; lock is held on entry
    // and on return.
    void DoBands(std::unique_lock<std::mutex>& lock);
    void WorkLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const BandJob* job_ = nullptr; // the job under way, null between jobs
    int count_ = 0;
    int next_ = 0; // the next band to take
    int unfinished_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};
