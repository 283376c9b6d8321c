// The preview of a dense project, drawn away from the window: Pause is answered at once however
// long a frame takes, the paused frame is the frame the command-line tool renders at the pane's
// scale (to the rounding of a level), and an edit made while playing shows in the very next frame
// shown.

#include <QElapsedTimer>
#include <QImage>
#include <QtTest>
#include <algorithm>
#include <cstdlib>

#include "app/PreviewView.h"
#include "base/Paths.h"
#include "engine/ParticleEffect.h"
#include "project/EffectProject.h"
#include "support/ProcessRunner.h"

class CPreviewRunGlTest : public QObject {
    Q_OBJECT

    // A 640 x 480 stage fitted into a 340 x 260 view: 50 %, the stage 320 x 240 inside the
    // 10-pixel margin.
    static constexpr int kViewWidth = 340;
    static constexpr int kViewHeight = 260;
    static constexpr int kMargin = 10;

    QTemporaryDir folder_;
    std::unique_ptr<CEffectProject> project_;
    std::unique_ptr<CPreviewView> preview_;

    CPreviewView& Preview() { return *preview_; }
    bool Settled() {
        return QTest::qWaitFor([this] { return preview_->IsSettled(); }, 120000);
    }
    bool PlayedTo(int frame) {
        return QTest::qWaitFor([this, frame] { return preview_->CurrentFrame() >= frame; }, 120000);
    }

private slots:
    void init() {
        project_ = std::make_unique<CEffectProject>();
        project_->InitDefaults();
        project_->SetStageWidth(640);
        project_->SetStageHeight(480);
        project_->SetFlatBackgroundColor(MakeColorRef(20, 30, 90));
        // Intro starts empty in the preview and in a publish run alike (no pre-built loop).
        project_->SetEffectMode(EffectMode::Intro);
        project_->CurrentEditableEffect()->SetDensity(100.0f);
        preview_ = std::make_unique<CPreviewView>(*project_);
        SPreviewDisplay display;
        display.background = BackgroundDisplay::Background;
        display.showParticles = true;
        preview_->SetDisplay(display);
        preview_->setFixedSize(kViewWidth, kViewHeight);
        preview_->show();
        QVERIFY(QTest::qWaitForWindowExposed(preview_.get()));
        preview_->LoadMedia(true);
    }
    void cleanup() {
        preview_.reset();
        project_.reset();
    }

    void pauseIsAnsweredAtOnceAndShowsThePublishedFrame() {
        Preview().Play();
        QVERIFY(PlayedTo(3));
        const int shownAtPause = Preview().CurrentFrame();
        QElapsedTimer clock;
        clock.start();
        Preview().Pause();
        QCoreApplication::processEvents();
        QVERIFY(!Preview().IsPlaying());
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString("Pause took %1 ms").arg(clock.elapsed())));
        // The run stops where it stands: the frame shown, the one handed over but not yet shown, or
        // the one simulated while that was drawn.
        QVERIFY(Settled());
        const int frame = Preview().CurrentFrame();
        QVERIFY2(frame >= shownAtPause && frame <= shownAtPause + 2,
                 qPrintable(QString("shown %1 at the press, paused at %2").arg(shownAtPause).arg(frame)));
        QCOMPARE(Preview().ResolutionDivisor(), 1);

        const QString path = folder_.filePath("dense.pdm");
        const QString rendered = folder_.filePath("frame.png");
        QVERIFY(project_->SaveAs(path.toStdString()));
        const ProcessResult result =
            RunProcess({JoinPath(AppFolder(), "vantorix-cli"), "render", path.toStdString(), "--frame",
                        std::to_string(frame), "-o", rendered.toStdString(), "--size", "320x240",
                        "--background", "workspace", "--renderer", "cpu"});
        QVERIFY2(result.exitCode == 0, result.errors.c_str());
        const QImage published = QImage(rendered).convertToFormat(QImage::Format_RGBX8888);
        const QImage shown = Preview().ShownFrame().copy(kMargin, kMargin, 320, 240);
        QCOMPARE(published.size(), shown.size());
        // The same drawing, but about a centre 10 pixels further in: a float sum may round the other
        // way, so a channel may differ by the canvas's rounding of a level or two.
        int largest = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor a = shown.pixelColor(x, y);
                const QColor b = published.pixelColor(x, y);
                largest = std::max({largest, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                    std::abs(a.blue() - b.blue())});
            }
        }
        QVERIFY2(largest <= 2, qPrintable(QString("a channel differs by %1").arg(largest)));
    }

    void anEditWhilePlayingShowsInTheNextFrameShown() {
        Preview().Play();
        QVERIFY(PlayedTo(2));
        project_->SetFlatBackgroundColor(MakeColorRef(200, 180, 10));
        const std::int64_t shownBefore = Preview().FramesShown();
        QVERIFY(
            QTest::qWaitFor([this, shownBefore] { return Preview().FramesShown() > shownBefore; }, 120000));
        QVERIFY(Preview().IsPlaying());
        // The corner of the view lies in the margin, where only the background color shows.
        QCOMPARE(Preview().ShownFrame().pixelColor(0, 0), QColor(200, 180, 10));
        Preview().Stop();
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CPreviewRunGlTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PreviewRunGlTest.moc"
