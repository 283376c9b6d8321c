// Dragging in the effect preview: the hit test of the effect frame and its corner handles, the
// scale a dragged corner gives (with and without Keep aspect ratio), moving the frame, panning
// outside it, and no dragging while the preview plays.

#include <QtTest>

#include "app/PreviewView.h"
#include "engine/ParticleEffect.h"
#include "project/EffectProject.h"
#include "render/ViewGeometry.h"

class CPreviewDragGlTest : public QObject {
    Q_OBJECT

    static constexpr int kView = 320; // a 300 x 300 stage at 100 % inside the 10-pixel margin

    std::unique_ptr<CEffectProject> project_;
    std::unique_ptr<CPreviewView> preview_;

    CParticleEffect& Effect() { return *project_->CurrentEditableEffect(); }
    SViewRect Frame() {
        const SPreviewDisplay& display = preview_->Display();
        const CViewGeometry geometry(project_->StageWidth(), project_->StageHeight(), kView, kView, false,
                                     display.zoomLevel, display.panX, display.panY);
        return geometry.EffectFrame(Effect().OffsetX(), Effect().OffsetY(), Effect().ScaleX(),
                                    Effect().ScaleY(), preview_->SourceWidth(), preview_->SourceHeight());
    }
    // The widget point of a point in view units (origin at the view centre, y up, pan included).
    QPoint At(float x, float y) {
        const SPreviewDisplay& display = preview_->Display();
        return QPoint(static_cast<int>(kView / 2 + x + display.panX),
                      static_cast<int>(kView / 2 - y - display.panY));
    }
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(preview_.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(preview_.get(), (from + to) / 2);
        QTest::mouseMove(preview_.get(), to);
        QTest::mouseRelease(preview_.get(), Qt::LeftButton, {}, to);
    }

private slots:
    void init() {
        project_ = std::make_unique<CEffectProject>();
        project_->InitDefaults();
        preview_ = std::make_unique<CPreviewView>(*project_);
        SPreviewDisplay display = preview_->Display();
        display.showHandles = true;
        preview_->SetDisplay(display);
        preview_->SetPanDragMode(false);
        preview_->SetZoomLevel(1);
        preview_->setFixedSize(kView, kView);
        preview_->show();
        QVERIFY(QTest::qWaitForWindowExposed(preview_.get()));
        preview_->LoadMedia(true);
        // The size of the effect's source comes with the first frame the run draws.
        QTRY_VERIFY_WITH_TIMEOUT(preview_->IsSettled(), 30000);
        QVERIFY(preview_->SourceWidth() > 20);
    }
    void cleanup() {
        preview_.reset();
        project_.reset();
    }

    void hitTestFindsTheHandlesAndTheInside_data() {
        QTest::addColumn<int>("corner"); // 0 left/top, 1 right/bottom, by axis below
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<int>("part");
        // Offsets from the frame's corners, in view units.
        QTest::newRow("top-left handle") << 0 << QPointF(-5, 5) << int(EffectFramePart::TopLeft);
        QTest::newRow("top-right handle") << 1 << QPointF(5, 5) << int(EffectFramePart::TopRight);
        QTest::newRow("bottom-right handle") << 2 << QPointF(5, -5) << int(EffectFramePart::BottomRight);
        QTest::newRow("bottom-left handle") << 3 << QPointF(-5, -5) << int(EffectFramePart::BottomLeft);
        QTest::newRow("the handle's outer edge") << 0 << QPointF(-8, 8) << int(EffectFramePart::TopLeft);
        QTest::newRow("beyond the handle") << 0 << QPointF(-10, 10) << int(EffectFramePart::None);
        QTest::newRow("between handle and frame") << 0 << QPointF(-1, 1) << int(EffectFramePart::None);
        QTest::newRow("just inside the corner") << 0 << QPointF(2, -2) << int(EffectFramePart::Inside);
    }
    void hitTestFindsTheHandlesAndTheInside() {
        QFETCH(int, corner);
        QFETCH(QPointF, offset);
        QFETCH(int, part);
        const SViewRect frame = Frame();
        const float x = (corner == 1 || corner == 2) ? frame.right : frame.left;
        const float y = (corner == 2 || corner == 3) ? frame.bottom : frame.top;
        QCOMPARE(int(preview_->PartAt(At(x + offset.x(), y + offset.y()))), part);
    }

    // A corner dragged to 40 view pixels left of the centre of a source w pixels wide gives a
    // scale of 40 x 200 / w; Keep aspect ratio gives the vertical scale the horizontal one.
    void draggingACornerScalesTheEffect_data() {
        QTest::addColumn<bool>("keepAspect");
        QTest::newRow("keep aspect ratio") << true;
        QTest::newRow("free") << false;
    }
    void draggingACornerScalesTheEffect() {
        QFETCH(bool, keepAspect);
        Effect().SetKeepAspect(keepAspect);
        const SViewRect frame = Frame();
        Drag(At(frame.left - 5, frame.top + 5), At(-40, 30));
        const float width = static_cast<float>(preview_->SourceWidth());
        const float height = static_cast<float>(preview_->SourceHeight());
        QVERIFY(qAbs(Effect().ScaleX() - 40 * 200 / width) < 0.01f);
        QVERIFY(qAbs(Effect().ScaleY() - (keepAspect ? 40 * 200 / width : 30 * 200 / height)) < 0.01f);
        QVERIFY(project_->IsModified());
    }

    void draggingInsideMovesTheEffect() {
        Drag(At(0, 0), At(30, -20));
        QCOMPARE(Effect().OffsetX(), 30.0f);
        QCOMPARE(Effect().OffsetY(), -20.0f);
        QCOMPARE(Effect().ScaleX(), 100.0f);
    }

    void draggingOutsidePansTheStage() {
        const SViewRect frame = Frame();
        Drag(At(frame.right + 20, frame.top + 20), At(frame.right + 45, frame.top + 10));
        QCOMPARE(preview_->Display().panX, 25.0f);
        QCOMPARE(preview_->Display().panY, -10.0f);
        QCOMPARE(Effect().OffsetX(), 0.0f);
    }

    void nothingIsDraggedWhilePlaying() {
        preview_->Play();
        Drag(At(0, 0), At(30, -20));
        preview_->Stop();
        QCOMPARE(Effect().OffsetX(), 0.0f);
        QVERIFY(!project_->IsModified());
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CPreviewDragGlTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PreviewDragGlTest.moc"
