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
    std::unique_lock lock(mutex_);
    job_ = &job;
    count_ = count;
    next_ = 0;
    unfinished_ = count;
    wake_.notify_all();
    DoBands(lock);
    done_.wait(lock, [this] { return unfinished_ == 0; });
    job_ = nullptr;
}

void CBandWorkers::StartWorkers(int count) {
    while (static_cast<int>(workers_.size()) < count) {
        workers_.emplace_back([this] { WorkLoop(); });
    }
}

void CBandWorkers::DoBands(std::unique_lock<std::mutex>& lock) {
    while (job_ && next_ < count_) {
        const int band = next_++;
        const BandJob& job = *job_;
        lock.unlock();
        job(band);
        lock.lock();
        if (--unfinished_ == 0) {
            done_.notify_all();
        }
    }
}

void CBandWorkers::WorkLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (job_ && next_ < count_); });
        if (stopping_) {
            return;
        }
        DoBands(lock);
    }
}
