#include "render/BandWorkers.h"

CBandWorkers::~CBandWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void CBandWorkers::Run(int count, const BandJob& job) {
    if (count <= 1) {
        if (count == 1) {
            job(0);
        }
        return;
    }
    StartWorkers(count - 1);
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        count_ = count;
        unfinished_ = count - 1;
        ++generation_;
    }
    wake_.notify_all();
    job(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return unfinished_ == 0; });
    job_ = nullptr;
}

void CBandWorkers::StartWorkers(int count) {
    while (static_cast<int>(workers_.size()) < count) {
        const int band = static_cast<int>(workers_.size()) + 1;
        // Taken here rather than by the worker, which may first run after the job it is for began.
        const std::uint64_t seen = generation_;
        workers_.emplace_back([this, band, seen] { WorkLoop(band, seen); });
    }
}

void CBandWorkers::WorkLoop(int band, std::uint64_t seen) {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) {
            return;
        }
        seen = generation_;
        if (band >= count_) {
            continue; // this job has fewer bands
        }
        const BandJob& job = *job_;
        lock.unlock();
        job(band);
        lock.lock();
        if (--unfinished_ == 0) {
            done_.notify_one();
        }
    }
}
