#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads kept for the life of their owner that carry out the bands of one job together with the
// calling thread: the caller and the workers take the bands 0 .. count − 1 one at a time,
// whoever is free first, until every band is done. A worker that is slow to wake (the cores busy
// with other work) therefore never holds the caller up: the caller takes the bands left. A job
// may also be started and finished later (Start, then Finish), so that the workers draw while the
// caller does other work and the caller lends a hand when it comes back. Workers start at the
// first job that needs them and sleep in between, so a job costs a wake-up rather than a thread
// start. One thread at a time starts and finishes jobs; which thread that is may change between
// jobs.
class CBandWorkers {
public:
    using BandJob = std::function<void(int band)>;

    // More threads than this are not made, whatever the core count.
    static constexpr int kMostThreads = 64;
    // One thread per core: at least 1, at most kMostThreads.
    static int CoreCount();

    CBandWorkers() = default;
    // Finishes a job under way first.
    ~CBandWorkers();
    CBandWorkers(const CBandWorkers&) = delete;
    CBandWorkers& operator=(const CBandWorkers&) = delete;

    // Calls job(band) once for each band in 0 .. count − 1, on the calling thread and up to
    // `workers` workers, and returns when all are done. job must not throw.
    void Run(int count, int workers, const BandJob& job);
    // Starts the bands on up to `workers` workers and returns at once (with no workers, the
    // bands wait for Finish). A job under way is finished first.
    void Start(int count, int workers, BandJob job);
    // Carries out the bands of the started job that no worker took yet and waits for the rest;
    // nothing when no job is under way.
    void Finish();
    bool IsBusy() const { return busy_; }

private:
    void StartWorkers(int count);
    // Takes and carries out bands of the current job until none is left; lock is held on entry
    // and on return.
    void DoBands(std::unique_lock<std::mutex>& lock);
    void WorkLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    BandJob job_; // the job under way
    bool busy_ = false; // a job was started and not yet finished (touched by the caller only)
    int count_ = 0;
    int next_ = 0; // the next band to take
    int unfinished_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};
