/*
 * Runs a numbered set of bands on kept worker threads and the calling thread together. Start
 * publishes the job under mutex_ and wakes the workers. Each worker in WorkLoop, and the caller in
 * Finish, takes the next untaken band through DoBands until none is left. Finish then waits on
 * done_ until unfinished_ reaches zero and clears the job.
 */
#include "render/BandWorkers.h"

#include <algorithm>

int CBandWorkers::CoreCount() {
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostThreads);
}

// Finishing first means no band is left to run when stopping_ is set, so the waking workers leave
// WorkLoop and can be joined.
CBandWorkers::~CBandWorkers() {
    Finish();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void CBandWorkers::Run(int count, int workers, const BandJob& job) {
    Finish();
    // One band, or no workers, runs inline on the caller without waking anyone; a count of zero or
    // less calls job not at all.
    if (count <= 1 || workers < 1) {
        for (int band = 0; band < count; ++band) {
            job(band);
        }
        return;
    }
    Start(count, workers, job);
    Finish();
}

void CBandWorkers::Start(int count, int workers, BandJob job) {
    Finish();
    if (count < 1) {
        return;
    }
    if (workers > 0) {
        StartWorkers(workers);
    }
    std::lock_guard lock(mutex_);
    job_ = std::move(job);
    count_ = count;
    next_ = 0;
    unfinished_ = count;
    busy_ = true;
    wake_.notify_all();
}

void CBandWorkers::Finish() {
    if (!busy_) {
        return;
    }
    std::unique_lock lock(mutex_);
    DoBands(lock);
    done_.wait(lock, [this] { return unfinished_ == 0; });
    job_ = nullptr;
    count_ = 0;
    next_ = 0;
    busy_ = false;
}

void CBandWorkers::StartWorkers(int count) {
    while (static_cast<int>(workers_.size()) < count) {
        workers_.emplace_back([this] { WorkLoop(); });
    }
}

void CBandWorkers::DoBands(std::unique_lock<std::mutex>& lock) {
    while (next_ < count_) {
        const int band = next_++;
        // The lock is dropped around the job so that other threads can take bands meanwhile.
        lock.unlock();
        job_(band); // job_ stays until every band is done
        lock.lock();
        if (--unfinished_ == 0) {
            done_.notify_all();
        }
    }
}

void CBandWorkers::WorkLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || next_ < count_; });
        if (stopping_) {
            return;
        }
        DoBands(lock);
    }
}
