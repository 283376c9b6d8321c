/*
 * Runs a publish job on a worker thread. Start creates the thread, and Work builds a renderer and
 * a job over the project, with the run itself as the job's observer, so progress, pause and cancel
 * all pass through it. Rendered frames go through a wrapper to OfferFrame, which keeps only the
 * latest for the window, under the mutex shared by both threads.
 */
#include "app/PublishRun.h"

#include <QThread>

#include "image/RgbImage.h"
#include "publish/PublishFrameSource.h"
#include "publish/RenderedFrameSource.h"
#include "render/HeadlessRenderer.h"

namespace {

// The renderer's frames, each also offered to the dialog that shows them.
class CShownFrameSource : public CPublishFrameSource {
public:
    CShownFrameSource(CPublishFrameSource& source, CPublishRun& run) : source_(source), run_(run) {}

    SIoResult Start(const PrebuildProgress& progress) override { return source_.Start(progress); }
    SIoResult RenderFrame(int index, CRgbImage& frame) override {
        // Only a frame that rendered successfully is offered, and the result is passed on
        // unchanged.
        SIoResult rendered = source_.RenderFrame(index, frame);
        if (rendered) {
            run_.OfferFrame(frame);
        }
        return rendered;
    }

private:
    CPublishFrameSource& source_;
    CPublishRun& run_;
};

} // namespace

CPublishRun::CPublishRun(CEffectProject& project, QObject* parent) : QObject(parent), project_(project) {
}

CPublishRun::~CPublishRun() {
    // Waiting here keeps the thread from using project_ or this after they are gone.
    CancelAndWait();
}

void CPublishRun::CancelAndWait() {
    if (thread_) {
        Cancel();
        thread_->wait();
    }
}

void CPublishRun::Start() {
    // A run starts only once; a second Start does nothing.
    if (thread_) {
        return;
    }
    thread_.reset(QThread::create([this] { Work(); }));
    // finished is sent from the worker thread, so OnWorkDone runs queued in this object's thread,
    // after Work has stored result_.
    connect(thread_.get(), &QThread::finished, this, &CPublishRun::OnWorkDone);
    thread_->start();
}

void CPublishRun::Work() {
    CHeadlessRenderer renderer(project_);
    CRenderedFrameSource rendered(renderer);
    CShownFrameSource shown(rendered, *this);
    CPublishJob job(project_, shown);
    result_ = job.Run(*this);
}

void CPublishRun::OnWorkDone() {
    finished_ = true;
    emit Finished();
}

void CPublishRun::Pause() {
    const std::lock_guard lock(mutex_);
    paused_ = true;
}

void CPublishRun::Resume() {
    {
        const std::lock_guard lock(mutex_);
        paused_ = false;
    }
    resumed_.notify_all();
}

void CPublishRun::Cancel() {
    {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
        // Clearing paused_ lets a worker blocked in CancelRequested wake up and see the cancel.
        paused_ = false;
    }
    resumed_.notify_all();
}

bool CPublishRun::CancelRequested() {
    std::unique_lock lock(mutex_);
    // The job's thread blocks here while paused; this is how Pause takes effect between frames.
    resumed_.wait(lock, [this] { return !paused_; });
    return cancelled_;
}

void CPublishRun::Progress(int position, const std::string& caption) {
    emit ProgressChanged(position, QString::fromStdString(caption));
}

void CPublishRun::OfferFrame(const CRgbImage& frame) {
    // The QImage only wraps the frame's bytes, and mirrored() makes the copy with its rows
    // top-down. A row is width times channels, for example 640 RGBA pixels give 2560 bytes.
    const QImage bottomUp(frame.Bits(), frame.Width(), frame.Height(), frame.Width() * frame.Channels(),
                          frame.HasAlpha() ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QImage topDown = bottomUp.mirrored();
    bool announce = false;
    {
        const std::lock_guard lock(mutex_);
        latestFrame_ = std::move(topDown);
        // Only the first frame since the last LatestFrame call emits FrameReady; later ones
        // replace it silently until the window takes it.
        announce = !frameWaiting_;
        frameWaiting_ = true;
    }
    if (announce) {
        emit FrameReady();
    }
}

QImage CPublishRun::LatestFrame() {
    const std::lock_guard lock(mutex_);
    frameWaiting_ = false;
    return latestFrame_;
}
