// Measures the desktop program's preview through its real pane, view and main window:
//   memory:   resident memory (VmRSS) of the program with the default project after every page
//             was shown (target <= 300 MB), then with Fire at density 100 playing on the Fine
//             Tune page (target <= 1 GB), sampled while it plays (no growth)
//   pause:    Fire at density 100 in the default project playing in the Fine Tune pane; the
//             events a click on "Pause" posts are posted and the time until the pane reports
//             paused is taken, 20 presses (target p95 <= 100 ms)
//   dense:    frames shown per second by that pane while playing (target >= 10; the preview may
//             draw at half or a quarter of the view's size)
//   default:  the default project (density 40) paced at its 20 fps, with the share of the time the
//             user-interface thread waits for events (targets 20 fps, >= 80 % idle)
//   stage:    Fire at density 100 on a 640 x 480 stage shown at 100 % (target >= 5 fps)
// Each playing run first plays a few seconds so the stage is full when the clock starts.
// Needs a display: xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/preview_bench [SECONDS] [PLAY-SECONDS]
// SECONDS (default 10) is the length of each frame-rate run; PLAY-SECONDS (default 60) how long
// the dense project plays while its memory is sampled.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/FineTunePage.h"
#include "app/MainWindow.h"
#include "app/PlaybackBar.h"
#include "app/PreviewPane.h"
#include "app/PreviewView.h"
#include "app/UserPrompts.h"
#include "app/WorkflowTabs.h"
#include "engine/ParticleEffect.h"
#include "project/EffectProject.h"
#include "project/SettingsStore.h"

namespace {

constexpr int kPresses = 20;
constexpr int kFineTunePage = 3;
constexpr double kWarmSeconds = 3.0;

// Runs the event loop for ms milliseconds, sleeping while there is nothing to do.
void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done() or timeoutMs; false on the timeout.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

double MegabytesResident() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

CParticleEffect& Effect(CEffectProject& project) {
    return *project.CurrentEditableEffect();
}

// The events a mouse click on the widget posts, in order.
void PostClick(QWidget& widget) {
    const QPointF at = QRectF(widget.rect()).center();
    const QPointF global = widget.mapToGlobal(at);
    QCoreApplication::postEvent(&widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                         Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// The share of the time the user-interface thread spends waiting for events.
class CIdleMeter {
public:
    CIdleMeter() {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &context_,
                         [this] { blockedAt_ = clock_.nsecsElapsed(); });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &context_, [this] {
            if (blockedAt_ >= 0) {
                idleNs_ += clock_.nsecsElapsed() - blockedAt_;
                blockedAt_ = -1;
            }
        });
        clock_.start();
    }
    double IdleShare() const {
        return static_cast<double>(idleNs_) / static_cast<double>(clock_.nsecsElapsed());
    }

private:
    QObject context_;
    QElapsedTimer clock_;
    qint64 blockedAt_ = -1;
    qint64 idleNs_ = 0;
};

struct SPlayed {
    double framesPerSecond = 0;
    double idleShare = 0;
    int liveObjects = 0;
    int divisor = 1;
};

// Plays the view for `seconds` after a warm-up and counts the frames it shows.
SPlayed Play(CPreviewView& view, double seconds) {
    if (!view.IsPlaying()) {
        view.Play();
    }
    Wait(static_cast<int>(kWarmSeconds * 1000));
    const std::int64_t shownBefore = view.FramesShown();
    QElapsedTimer clock;
    clock.start();
    CIdleMeter idle;
    Wait(static_cast<int>(seconds * 1000));
    SPlayed played;
    played.framesPerSecond =
        static_cast<double>(view.FramesShown() - shownBefore) * 1000.0 / static_cast<double>(clock.elapsed());
    played.idleShare = idle.IdleShare();
    played.liveObjects = view.ParticleCount();
    played.divisor = view.ResolutionDivisor();
    view.Stop();
    return played;
}

double Percentile95(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t index = static_cast<std::size_t>(0.95 * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

// Milliseconds from posting the click on "Pause" until the pane says it is paused, per press.
std::vector<double> PauseAnswers(CPreviewPane& pane) {
    CPreviewView& view = pane.View();
    QPushButton& button = *pane.Playback().PlayButton();
    std::vector<double> answers;
    for (int press = 0; press < kPresses; ++press) {
        if (!view.IsPlaying()) {
            PostClick(button);
            WaitFor([&] { return view.IsPlaying(); }, 60000);
        }
        // Presses fall anywhere in a frame's drawing.
        Wait(400 + (press * 137) % 500);
        QElapsedTimer clock;
        clock.start();
        PostClick(button);
        if (!WaitFor([&] { return !view.IsPlaying(); }, 300000)) {
            std::printf("  press %d: not answered in 300 s\n", press + 1);
        }
        answers.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    return answers;
}

CFineTunePage& ShowFineTune(CMainWindow& window) {
    window.Tabs().Select(kFineTunePage);
    Wait(500);
    return *dynamic_cast<CFineTunePage*>(window.Tabs().Page(kFineTunePage));
}

void MeasureProgram(double playSeconds, double seconds) {
    CEffectProject project;
    project.InitDefaults();
    CSettingsStore settings;
    CUserPrompts prompts;
    CMainWindow window(project, settings, prompts);
    window.ShowPlaced();
    Wait(1000);
    for (int page = 0; page < window.Tabs().PageCount(); ++page) {
        window.Tabs().Select(page);
        Wait(3000);
    }
    const double everyPage = MegabytesResident();
    std::printf("memory, default project, every page shown:   %7.0f MB resident (target <= 300)\n",
                everyPage);

    CFineTunePage& fineTune = ShowFineTune(window);
    CPreviewView& view = fineTune.Pane().View();
    Effect(project).SetDensity(100.0f);
    if (!view.IsPlaying()) {
        view.Play();
    }
    std::vector<double> samples;
    const int sampleCount = std::max(2, static_cast<int>(playSeconds / 10.0));
    for (int i = 0; i < sampleCount; ++i) {
        Wait(static_cast<int>(playSeconds * 1000 / sampleCount));
        samples.push_back(MegabytesResident());
    }
    std::printf("memory, Fire at density 100 playing %.0f s:   %7.0f MB resident at most (target <= 1024); "
                "first sample %.0f MB, last %.0f MB\n",
                playSeconds, *std::max_element(samples.begin(), samples.end()), samples.front(),
                samples.back());

    const std::vector<double> answers = PauseAnswers(fineTune.Pane());
    std::printf("pause, Fire at density 100, default project:  p95 %7.1f ms, worst %.1f ms over %d presses "
                "(target p95 <= 100)\n",
                Percentile95(answers), *std::max_element(answers.begin(), answers.end()), kPresses);
    const SPlayed dense = Play(view, seconds);
    std::printf("dense, same, playing:                         %7.1f frames shown per second (target >= 10), "
                "%d live objects, drawn at 1/%d size at the end\n",
                dense.framesPerSecond, dense.liveObjects, dense.divisor);

    Effect(project).SetDensity(40.0f);
    const SPlayed start = Play(view, seconds);
    std::printf("default project at density 40, paced at %.0f: %7.1f frames shown per second (target 20), "
                "user-interface thread %.0f %% idle (target >= 80)\n",
                project.FrameRate(), start.framesPerSecond, start.idleShare * 100.0);
}

void MeasureStage(double seconds) {
    CEffectProject project;
    project.InitDefaults();
    project.SetStageWidth(640);
    project.SetStageHeight(480);
    project.SetDuration(5000); // no wrap to frame 0 during a run
    Effect(project).SetDensity(100.0f);
    CPreviewView view(project);
    view.resize(640 + 2 * CViewGeometry::kPreviewMargin, 480 + 2 * CViewGeometry::kPreviewMargin);
    view.SetZoomLevel(1);
    view.show();
    view.LoadMedia(true);
    const SPlayed played = Play(view, seconds);
    std::printf(
        "stage, Fire at density 100, 640 x 480 at 100 %%: %5.1f frames shown per second (target >= 5), "
        "%d live objects, drawn at 1/%d size at the end\n",
        played.framesPerSecond, played.liveObjects, played.divisor);
}

} // namespace

int main(int argc, char** argv) {
    // The program's settings stay untouched.
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toUtf8());
    QApplication application(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const double playSeconds = argc > 2 ? std::atof(argv[2]) : 60.0;
    MeasureProgram(playSeconds, seconds);
    MeasureStage(seconds);
    return 0;
}
