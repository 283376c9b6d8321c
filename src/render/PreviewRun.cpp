/*
 * Runs a preview scene on a worker thread that the host steers through a shared request. Each host
 * call takes the lock, changes request_ through Change (a new generation, dropping any unclaimed
 * frame) and notifies; Loop wakes whenever the newest generation is not marked done, copies the
 * request and calls Work outside the lock, which prepares the scene and then shows a still or
 * plays. Long stepping loops poll IsStale so a newer statement cuts them short, and HandOver
 * publishes a frame into latest_ only if its generation is still newest, for the host to collect
 * with TakeFrame.
 */
#include "render/PreviewRun.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// While drawing cannot keep up, at most this many frames are stepped for one drawn: beyond it
// playing slows down rather than showing nothing but steps.
constexpr std::int64_t kMostStepsPerDrawn = 4;
// The largest resolution divisor: playing draws at most at a quarter of the view's width and
// height.
constexpr int kSmallestDrawing = 4;
// Frames kept for reuse; more can exist while the host still holds several.
constexpr std::size_t kPooledFrames = 3;

std::int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// When frame `index` (counted from 1) falls due after playing started.
double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
    // Counted in microseconds, so sub-millisecond drawing times are not lost to truncation.
    return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(to - from).count()) / 1000.0;
}

Clock::time_point DueTime(Clock::time_point start, std::int64_t index, float frameRate) {
    // Frame n falls due half a period early, matching FramesDue's rounding: at 20 fps frame 1 is
    // due at 25 ms, where FramesDue gives 0.5 + 0.5, so 1.
    const double ms = (static_cast<double>(index) - 0.5) * 1000.0 / static_cast<double>(frameRate);
    return start + std::chrono::microseconds(static_cast<std::int64_t>(ms * 1000.0));
}

} // namespace

CPreviewRun::CPreviewRun(ReadyHook ready) : ready_(std::move(ready)) {
    // The thread starts in the body, once every other member is built, so Loop never sees unbuilt
    // state.
    thread_ = std::thread([this] { Loop(); });
}

CPreviewRun::~CPreviewRun() {
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
        // The new generation makes IsStale true, so stepping or waiting under way in the thread
        // stops promptly before the join.
        ++request_.generation;
    }
    wake_.notify_one();
    thread_.join();
}

CPreviewRun::SRequest& CPreviewRun::Change() {
    // Must be called with mutex_ held; the bumped generation is what wakes Loop and makes work
    // under way stale.
    ++request_.generation;
    // A frame of an earlier statement is not shown any more.
    latest_.reset();
    return request_;
}

void CPreviewRun::SetDrawing(PreviewDrawing drawing) {
    {
        const std::lock_guard lock(mutex_);
        Change().drawing = drawing;
    }
    wake_.notify_one();
}

void CPreviewRun::SetProject(std::vector<std::uint8_t> snapshot, bool reloadMedia) {
    // Wrapped outside the lock; copies of the request then share the bytes instead of copying
    // them.
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(snapshot));
    {
        const std::lock_guard lock(mutex_);
        SRequest& request = Change();
        request.snapshot = std::move(shared);
        // A project revision that Prepare has not applied yet makes it reload the project on the
        // next run.
        ++request.projectRevision;
        if (reloadMedia) {
            ++request.mediaRevision;
        }
        // A new project undoes a release.
        request.released = false;
    }
    wake_.notify_one();
}

void CPreviewRun::SetView(const SPreviewDisplay& display, int width, int height) {
    {
        const std::lock_guard lock(mutex_);
        SRequest& request = Change();
        request.display = display;
        request.width = width;
        request.height = height;
    }
    wake_.notify_one();
}

void CPreviewRun::Show(int frame, bool atLeast) {
    {
        const std::lock_guard lock(mutex_);
        SRequest& request = Change();
        request.playing = false;
        request.frame = frame;
        request.atLeast = atLeast;
    }
    wake_.notify_one();
}

void CPreviewRun::Restart() {
    {
        const std::lock_guard lock(mutex_);
        SRequest& request = Change();
        // Counted rather than flagged, so Prepare restarts the scene exactly once per call even if
        // several requests follow.
        ++request.restartRevision;
        request.playing = false;
        request.frame = 0;
        request.atLeast = false;
    }
    wake_.notify_one();
}

void CPreviewRun::Play() {
    {
        const std::lock_guard lock(mutex_);
        Change().playing = true;
    }
    wake_.notify_one();
}

void CPreviewRun::Release() {
    {
        const std::lock_guard lock(mutex_);
        SRequest& request = Change();
        request.released = true;
        request.playing = false;
        request.snapshot.reset();
    }
    wake_.notify_one();
}

std::shared_ptr<const SPreviewFrame> CPreviewRun::TakeFrame() {
    const std::lock_guard lock(mutex_);
    // The next frame handed over calls the ready hook again.
    readyTold_ = false;
    return std::exchange(latest_, nullptr);
}

std::uint64_t CPreviewRun::Generation() const {
    const std::lock_guard lock(mutex_);
    return request_.generation;
}

bool CPreviewRun::IsIdle() const {
    const std::lock_guard lock(mutex_);
    // Playing is never idle, since PlayOn never marks its generation done.
    return doneGeneration_ == request_.generation && !request_.playing;
}

std::vector<std::string> CPreviewRun::MediaProblems() const {
    const std::lock_guard lock(mutex_);
    return problems_;
}

std::uint64_t CPreviewRun::MediaLoads() const {
    const std::lock_guard lock(mutex_);
    return mediaLoads_;
}

bool CPreviewRun::IsStale(std::uint64_t generation) const {
    const std::lock_guard lock(mutex_);
    return quit_ || request_.generation != generation;
}

void CPreviewRun::MarkDone(std::uint64_t generation) {
    const std::lock_guard lock(mutex_);
    // The largest generation wins, so a late mark for an older generation cannot move it back.
    doneGeneration_ = std::max(doneGeneration_, generation);
}

void CPreviewRun::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Sleeps while the newest generation is done; any statement bumps the generation and wakes
        // it.
        wake_.wait(lock, [this] { return quit_ || doneGeneration_ != request_.generation; });
        if (quit_) {
            break;
        }
        // A copy, so the host can change request_ while Work runs without the lock.
        const SRequest request = request_;
        lock.unlock();
        try {
            // Returns without marking done when a newer statement cut the work short; the loop
            // then picks that statement up at once.
            Work(request);
        } catch (const std::exception&) {
            // A frame that cannot be made (out of memory, say) leaves the last one shown.
            MarkDone(request.generation);
        }
        lock.lock();
    }
    lock.unlock();
    // The scene goes down on this thread, where its GL context was made current.
    scene_.reset();
}

void CPreviewRun::Work(const SRequest& request) {
    if (!Prepare(request)) {
        // Nothing to draw (released, no project or an empty view) still counts as done, so Loop
        // goes back to sleep.
        MarkDone(request.generation);
        return;
    }
    if (request.playing) {
        PlayOn(request);
    } else {
        ShowStill(request);
    }
}

bool CPreviewRun::Prepare(const SRequest& request) {
    if (request.released) {
        // Dropping the scene drops the media and the simulation; the pool goes too.
        scene_.reset();
        frames_.clear();
        resumeFrame_ = CPreviewScene::kBeforeStart;
        return false;
    }
    if (!request.snapshot || request.width < 1 || request.height < 1) {
        return false;
    }
    // The scene is rebuilt when the drawing kind changes, since that choice is fixed at
    // construction.
    if (!scene_ || sceneDrawing_ != request.drawing) {
        scene_ = std::make_unique<CPreviewScene>(request.drawing);
        sceneDrawing_ = request.drawing;
    }
    // Media are read on the first load and whenever SetProject asked for it; otherwise only the
    // project is reread.
    const bool reload = !scene_->IsLoaded() || request.mediaRevision != appliedMedia_;
    if (reload || request.projectRevision != appliedProject_) {
        if (scene_->IsLoaded()) {
            // Load restarts the simulation, so the frame reached before it is kept for PlayOn; the
            // max keeps the further frame across several reloads in a row.
            resumeFrame_ = std::max(resumeFrame_, scene_->StandingFrame());
        }
        scene_->Load(*request.snapshot, reload, request.display);
        appliedProject_ = request.projectRevision;
        appliedMedia_ = request.mediaRevision;
        if (reload) {
            // Under the lock because the host reads problems_ and mediaLoads_ from its own thread.
            const std::lock_guard lock(mutex_);
            problems_ = scene_->MediaProblems();
            ++mediaLoads_;
        }
    } else {
        // Only the display changed: the simulation keeps its place.
        scene_->SetDisplay(request.display);
    }
    if (request.restartRevision != appliedRestart_) {
        // Runs after any reload, so a Restart statement wins over the resume frame kept above.
        scene_->Restart();
        resumeFrame_ = CPreviewScene::kBeforeStart;
        appliedRestart_ = request.restartRevision;
    }
    return true;
}

bool CPreviewRun::StepTo(int frame, std::uint64_t generation) {
    // The scene only steps forward, so a frame behind it is reached from a fresh start.
    if (frame < scene_->StandingFrame()) {
        scene_->Restart();
    }
    while (scene_->StandingFrame() < frame) {
        scene_->StepNext();
        if (IsStale(generation)) {
            return false;
        }
    }
    return true;
}

void CPreviewRun::ShowStill(const SRequest& request) {
    // Clamped into the project: with 100 frames, 250 shows 99 and -3 shows 0.
    int frame = std::clamp(request.frame, 0, scene_->FrameCount() - 1);
    if (request.atLeast) {
        frame = std::max(frame, scene_->StandingFrame());
    }
    if (!StepTo(frame, request.generation)) {
        return;
    }
    // A still shown by statement replaces any resume point, so Play goes on from here.
    resumeFrame_ = CPreviewScene::kBeforeStart;
    // Stills are always drawn at full size, whatever divisor playing had reached.
    DrawAndHandOver(request, 1);
    MarkDone(request.generation);
}

void CPreviewRun::PlayOn(const SRequest& request) {
    // After a new copy of the project the run first comes back to where it stood.
    if (resumeFrame_ > scene_->StandingFrame() && !StepTo(resumeFrame_, request.generation)) {
        return;
    }
    resumeFrame_ = CPreviewScene::kBeforeStart;
    // A project without a positive rate plays at 20 fps.
    const float frameRate = scene_->FrameRate() > 0.0f ? scene_->FrameRate() : 20.0f;
    Clock::time_point start = Clock::now();
    std::int64_t shown = 0;   // steps up to the frame drawn last
    std::int64_t stepped = 0; // steps taken: up to the frame drawn last or the one after it
    while (!IsStale(request.generation)) {
        std::int64_t due = CPlaybackClock::FramesDue(frameRate, MillisecondsSince(start));
        // Nothing new is due: sleep until the next frame falls due or a newer statement comes,
        // then recount.
        if (due <= shown) {
            std::unique_lock lock(mutex_);
            wake_.wait_until(lock, DueTime(start, shown + 1, frameRate),
                             [&] { return quit_ || request_.generation != request.generation; });
            continue;
        }
        if (due - shown > kMostStepsPerDrawn) {
            // Behind by more than the steps allowed: the clock waits for the run.
            const std::int64_t late = due - shown - kMostStepsPerDrawn;
            // The start moves later by the excess: at 20 fps with 10 due and 3 shown, late is 3,
            // the start shifts 150 ms and due becomes 7.
            start += std::chrono::microseconds(static_cast<std::int64_t>(late * 1e6 / frameRate));
            due = shown + kMostStepsPerDrawn;
        }
        // Mostly taken already, while the last frame was drawn.
        for (; stepped < due; ++stepped) {
            scene_->StepNext();
            if (IsStale(request.generation)) {
                return;
            }
        }
        // The scene stands at frame stepped, which is the one drawn next.
        shown = stepped;
        if (!PlayFrame(request, {start, frameRate, shown}, stepped)) {
            return;
        }
    }
}

// Draws the frame the scene stands at and meanwhile, while the drawing threads work on it,
// simulates the frames that fall due (at least the next one, at most the steps allowed per frame
// drawn): playing steps them next anyway. Only the drawing's own time counts towards the
// resolution. False when a newer statement came first.
bool CPreviewRun::PlayFrame(const SRequest& request, const SPlayClock& clock, std::int64_t& stepped) {
    // Draws at the divisor playing has reached; stepping runs between StartDraw and FinishDraw
    // while the drawing threads work.
    const std::shared_ptr<SPreviewFrame> frame = FreeFrame();
    Clock::time_point drawStart = Clock::now();
    const bool started = scene_->StartDraw(request.width, request.height, divisor_, request.playing, *frame);
    double drawMilliseconds = MillisecondsBetween(drawStart, Clock::now());
    do {
        scene_->StepNext();
        ++stepped;
        if (IsStale(request.generation)) {
            return false;
        }
    } while (stepped < clock.shown + kMostStepsPerDrawn &&
             stepped <= CPlaybackClock::FramesDue(clock.frameRate, MillisecondsSince(clock.start)));
    drawStart = Clock::now();
    if (started && scene_->FinishDraw(*frame)) {
        HandOver(request, frame);
    }
    // Stepping time is left out, so only drawing drives the divisor.
    drawMilliseconds += MillisecondsBetween(drawStart, Clock::now());
    AdaptResolution(drawMilliseconds, clock.frameRate);
    return true;
}

// Half the size when a frame's drawing takes most of a frame period, back to the larger size when
// the drawing would fit in half a period there (a quarter of the pixels' time now).
void CPreviewRun::AdaptResolution(double drawMilliseconds, float frameRate) {
    // An exponential average, 0.3 weight on the newest sample; 0 marks it empty, so the first
    // sample after a change stands alone.
    drawAverageMs_ = drawAverageMs_ <= 0.0 ? drawMilliseconds : 0.7 * drawAverageMs_ + 0.3 * drawMilliseconds;
    const double period = 1000.0 / static_cast<double>(frameRate);
    // At 25 fps (40 ms period): above 30 ms on average the divisor doubles, up to 4; at divisor 2
    // or 4 it halves once the average is below 5 ms.
    if (drawAverageMs_ > 0.75 * period && divisor_ < kSmallestDrawing) {
        divisor_ *= 2;
        // The average is reset because times at the old size no longer apply.
        drawAverageMs_ = 0.0;
    } else if (divisor_ > 1 && drawAverageMs_ * 4.0 < 0.5 * period) {
        divisor_ /= 2;
        drawAverageMs_ = 0.0;
    }
}

std::shared_ptr<SPreviewFrame> CPreviewRun::FreeFrame() {
    for (const std::shared_ptr<SPreviewFrame>& frame : frames_) {
        // A use count of 1 means only the pool still holds it: the host has let it go.
        if (frame.use_count() == 1) {
            return frame;
        }
    }
    auto frame = std::make_shared<SPreviewFrame>();
    // Beyond the pool's size a frame is made for this draw alone and freed when the host drops it.
    if (frames_.size() < kPooledFrames) {
        frames_.push_back(frame);
    }
    return frame;
}

bool CPreviewRun::DrawAndHandOver(const SRequest& request, int divisor) {
    const std::shared_ptr<SPreviewFrame> frame = FreeFrame();
    if (!scene_->Draw(request.width, request.height, divisor, request.playing, *frame)) {
        return false;
    }
    HandOver(request, frame);
    return true;
}

void CPreviewRun::HandOver(const SRequest& request, const std::shared_ptr<SPreviewFrame>& frame) {
    // Stamped before publishing, so the host can match a taken frame against Generation().
    frame->generation = request.generation;
    bool tell = false;
    {
        const std::lock_guard lock(mutex_);
        // Checked again under the lock: a statement may have come while drawing, and its frame
        // would be stale.
        if (quit_ || request_.generation != request.generation) {
            return;
        }
        latest_ = frame;
        // The hook is called once per frame taken, however many frames replace latest_ before the
        // host takes one.
        tell = !readyTold_;
        readyTold_ = true;
    }
    if (tell && ready_) {
        // Called outside the lock, so the hook may call TakeFrame or other locking methods without
        // deadlock.
        ready_();
    }
}
