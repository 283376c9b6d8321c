#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "publish/PublishJob.h"
#include "publish/PublishObserver.h"

class CEffectProject;
class QThread;

// One publish run of the project on a thread of its own, so that the window stays responsive: the
// same job and renderer as the command line's, so the files are the same. It reports progress and
// the latest frame through signals, and can be paused (while the user is asked whether to stop)
// and cancelled between frames.
class CPublishRun : public QObject, private CPublishObserver {
    Q_OBJECT
public:
    explicit CPublishRun(CEffectProject& project, QObject* parent = nullptr);
    ~CPublishRun() override;

    void Start();
    bool HasStarted() const { return thread_ != nullptr; }
    bool IsFinished() const { return finished_; }
    void Pause();
    void Resume();
    void Cancel();
    // Cancels a run still going and waits until its thread has ended.
    void CancelAndWait();

    // Valid once Finished was signalled.
    const CPublishJob::SResult& Result() const { return result_; }
    // The latest frame made, top row first.
    QImage LatestFrame();

    // Called from the run's thread with each frame made (RGBA rows bottom-up).
    void OfferFrame(const class CRgbImage& frame);

signals:
    void ProgressChanged(int position, const QString& caption);
    // A new frame is waiting in LatestFrame(); sent once until it was taken.
    void FrameReady();
    void Finished();

private:
    void Progress(int position, const std::string& caption) override;
    bool CancelRequested() override;
    void Work();
    void OnWorkDone();

    CEffectProject& project_;
    std::unique_ptr<QThread> thread_;
    std::mutex mutex_;
    std::condition_variable resumed_;
    bool paused_ = false;
    bool cancelled_ = false;
    bool frameWaiting_ = false;
    QImage latestFrame_;
    bool finished_ = false;
    CPublishJob::SResult result_ = CPublishJob::SResult::Ended(CPublishJob::Failed);
};
