#pragma once

#include "base/IoResult.h"
#include "image/RgbImage.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class CFrameSink;

// Writes frames through a sink on a thread of its own, in the order they were handed over, so
// that encoding frame n overlaps rendering frame n + 1. At most two frames wait, which keeps
// memory flat however long the movie is. The files are the same as when written in line.
// Written frames are kept for reuse, so a run does not allocate and clear a frame buffer (and
// fault in its pages) for every frame.
class CFrameWriterThread {
public:
    explicit CFrameWriterThread(CFrameSink& sink);
    ~CFrameWriterThread();
    CFrameWriterThread(const CFrameWriterThread&) = delete;
    CFrameWriterThread& operator=(const CFrameWriterThread&) = delete;

    // Queues a frame, waiting while the queue is full. Fails with the sink's failure once a frame
    // could not be written; later frames are then dropped.
    SIoResult Push(int index, CRgbImage frame);
    // Waits until every queued frame is written. Fails with the sink's failure when one failed.
    SIoResult Flush();
    // A frame already written, to be drawn over; an empty picture when none is free yet.
    CRgbImage TakeWrittenFrame();

private:
    static constexpr std::size_t kQueueLimit = 2;

    void WriteLoop();

    CFrameSink& sink_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<int, CRgbImage>> queue_;
    std::vector<CRgbImage> written_;
    bool writing_ = false;
    bool failed_ = false;
    SIoResult failure_; // the sink's, once failed_
    bool stopping_ = false;
    std::thread thread_;
};
