// The preview hosted in a window: it draws the stage, plays at the project's rate, and the frame
// controls around it; and the eyedropper reading the screen.

#include <QLabel>
#include <QSlider>
#include <QtTest>
#include <filesystem>

#include "app/ColorConversion.h"
#include "app/ColorGrid.h"
#include "app/ColorPickerPopup.h"
#include "app/PlaybackBar.h"
#include "app/PreviewView.h"
#include "image/RgbImage.h"
#include "project/EffectProject.h"
#include "render/MediaSources.h"
#include "render/PlaybackClock.h"
#include "render/Timeline.h"

// Each test gets a fresh project and a shown preview from init, so no playback position,
// media-problem history or particle state carries over between tests.
class CPreviewGlTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CEffectProject> project_;
    std::unique_ptr<CPreviewView> preview_;

    // The reference is valid only between init and cleanup, because cleanup resets preview_.
    CPreviewView& Preview() { return *preview_; }
    // The run draws away from the window: waits until the frame shown is the newest state.
    bool Settled() {
        // Polls IsSettled through QTest::qWaitFor for up to 60 seconds and returns false on
        // timeout, so a QVERIFY around it fails instead of hanging.
        return QTest::qWaitFor([this] { return preview_->IsSettled(); }, 60000);
    }

private slots:
    // The order matters: the background color is set before the view is built, and the window must
    // be exposed before LoadMedia(true) and the settle wait, so every test starts from a drawn,
    // idle frame.
    void init() {
        project_ = std::make_unique<CEffectProject>();
        project_->InitDefaults();
        // This is the color theStageIsDrawnInTheWidget expects to read back from the widget.
        project_->SetFlatBackgroundColor(MakeColorRef(200, 30, 40));
        preview_ = std::make_unique<CPreviewView>(*project_);
        preview_->resize(320, 320);
        preview_->show();
        QVERIFY(QTest::qWaitForWindowExposed(preview_.get()));
        preview_->LoadMedia(true);
        QVERIFY(Settled());
    }
    // The preview goes first because it was constructed from a reference to *project_.
    void cleanup() {
        preview_.reset();
        project_.reset();
    }

    void theStageIsDrawnInTheWidget() {
        // grab paints the widget into a pixmap. The sample point is x = width / 2 and y = 30,
        // which is (160, 30) in the 320-wide window, and it must show the flat background color
        // set in init.
        const QImage frame = Preview().grab().toImage();
        QCOMPARE(frame.pixelColor(frame.width() / 2, 30), QColor(200, 30, 40));
    }

    // Playing from a seek continues the simulation the seek made: each frame is stepped once, as a
    // headless run stepping straight to the same frame.
    void playingStepsEachFrameOnce() {
        // The project is saved and loaded into a second CEffectProject, so the headless timeline
        // starts from the same settings as the preview.
        QTemporaryDir folder;
        const std::string path = folder.filePath("same.pdm").toStdString();
        QVERIFY(project_->SaveAs(path));
        Preview().Play();
        // The 30-second limit lets a slow machine still reach frame 3.
        QTRY_VERIFY_WITH_TIMEOUT(Preview().CurrentFrame() >= 3, 30000);
        Preview().Pause();
        // Waiting for a settled frame after Pause makes CurrentFrame and ParticleCount describe
        // the same drawn frame.
        QVERIFY(Settled());
        CEffectProject same;
        std::vector<std::string> messages;
        QVERIFY(same.Load(path, messages));
        CMediaSources media(same);
        media.LoadMedia();
        CTimeline timeline(same, &media);
        // The headless timeline seeks straight to the paused frame. Equal live counts show the
        // playing preview stepped each frame exactly once.
        timeline.Seek(Preview().CurrentFrame(), true);
        QCOMPARE(Preview().ParticleCount(), timeline.Simulation().LiveCount());
    }

    // A background that can no longer be read is told once, not at every reload, and again when
    // what is wrong changes.
    void mediaProblemsAreToldOnceEach() {
        QTemporaryDir folder;
        const std::string first = folder.filePath("first.bmp").toStdString();
        const std::string second = folder.filePath("second.bmp").toStdString();
        CRgbImage picture;
        // Both files hold the same 8 x 8 picture. The first is read while present; the second is
        // removed later to make a different problem.
        QVERIFY(picture.Create(8, 8, false) && picture.SaveBmp(first) && picture.SaveBmp(second));
        QSignalSpy told(preview_.get(), &CPreviewView::MediaProblemsFound);
        project_->SetUseBackgroundImage(true);
        QVERIFY(project_->SetBackgroundPath(first));
        Preview().LoadMedia(false);
        QVERIFY(Settled());
        // A readable background raises no MediaProblemsFound signal.
        QCOMPARE(told.count(), 0);
        // After the file is removed, two reloads follow. The count of 1 below shows the same
        // problem is signalled only once.
        std::filesystem::remove(first);
        Preview().LoadMedia(false);
        QVERIFY(Settled());
        Preview().LoadMedia(false);
        QVERIFY(Settled());
        QCOMPARE(told.count(), 1);
        // The first argument of the first emission must name the missing path.
        QVERIFY(told.at(0).at(0).toString().contains(QString::fromStdString(first + " does not exist")));
        // A new path that is then removed is a different problem, so it is signalled again and the
        // count becomes 2.
        QVERIFY(project_->SetBackgroundPath(second));
        std::filesystem::remove(second);
        Preview().LoadMedia(false);
        QVERIFY(Settled());
        QCOMPARE(told.count(), 2);
    }

    void playingAdvancesWithoutRunningAheadAndStopReturnsToTheStart() {
        // The timer starts before Play, so its elapsed time bounds how many frames could have been
        // due.
        QElapsedTimer clock;
        clock.start();
        Preview().Play();
        QVERIFY(Preview().IsPlaying());
        // However busy the machine, frames come, and never more than are due at 20 fps.
        QTRY_VERIFY_WITH_TIMEOUT(Preview().CurrentFrame() >= 3, 30000);
        Preview().Pause();
        // FramesDue gives the frames 20 fps allows in the elapsed milliseconds, and the + 1 leaves
        // room for one more. For example, if FramesDue gives 5, the paused frame may be at most 6.
        QVERIFY(Preview().CurrentFrame() <= CPlaybackClock::FramesDue(20.0f, clock.elapsed()) + 1);
        QVERIFY(Preview().ParticleCount() > 0);
        // Stop, unlike Pause, returns the frame to 0 and leaves the preview not playing.
        Preview().Stop();
        QCOMPARE(Preview().CurrentFrame(), 0);
        QVERIFY(!Preview().IsPlaying());
    }

    void movingTheSliderWhilePlayingStopsAndShowsTheFrame() {
        // The bar is built on the preview and drives it through its frame slider.
        CPlaybackBar bar(Preview());
        Preview().Play();
        // 200 ms of playback makes the slider move happen while the preview plays.
        QTest::qWait(200);
        bar.FrameSlider()->setSliderPosition(40);
        // sliderMoved is emitted by hand, as a user drag would emit it; setSliderPosition alone is
        // not what the test relies on.
        emit bar.FrameSlider()->sliderMoved(40);
        QVERIFY(!Preview().IsPlaying());
        QCOMPARE(Preview().CurrentFrame(), 40);
        QCOMPARE(bar.FrameSlider()->value(), 40);
        // The label reads the project's frame count, which is 120 here.
        QCOMPARE(bar.FrameCountLabel()->text(), QString("of 120 frames"));
    }

    void theEyedropperPicksAPixelOfTheScreen() {
        // A plain widget filled with (20, 180, 60) at screen position (700, 100) gives a known
        // color on screen to sample.
        QWidget patch;
        patch.setAutoFillBackground(true);
        QPalette palette = patch.palette();
        palette.setColor(QPalette::Window, QColor(20, 180, 60));
        patch.setPalette(palette);
        patch.setGeometry(700, 100, 120, 120);
        patch.show();
        QVERIFY(QTest::qWaitForWindowExposed(&patch));
        // The extra wait lets the patch be painted before the screen is read.
        QTest::qWait(200);
        CColorPickerPopup popup(QRect(100, 100, 40, 20), 0xFFFFFF);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        CColorGrid& grid = popup.Grid();
        // The press lands at the centre of kEyedropper in grid coordinates and starts the
        // eyedropper.
        QTest::mousePress(&grid, Qt::LeftButton, {}, CColorGrid::kEyedropper.center());
        QVERIFY(grid.IsEyedropperActive());
        // The patch centre, (60, 60) of its 120 x 120, is mapped from patch coordinates to global
        // and then to grid coordinates, because the mouse events are sent to the grid.
        const QPoint overPatch = grid.mapFromGlobal(patch.mapToGlobal(QPoint(60, 60)));
        QTest::mouseMove(&grid, overPatch);
        // Releasing over the patch ends the pick. The checks below expect the popup to be accepted
        // with the patch's color.
        QTest::mouseRelease(&grid, Qt::LeftButton, {}, overPatch);
        QCOMPARE(popup.result(), int(QDialog::Accepted));
        QCOMPARE(ToQColor(popup.PickedColor()), QColor(20, 180, 60));
    }
};

// A QApplication is needed because the tests show widgets. qExec runs each private slot with init
// before it and cleanup after it.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CPreviewGlTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PreviewGlTest.moc"
