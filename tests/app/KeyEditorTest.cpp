// The Color page's key editors on a bound curve: a click adds a key valued as the curve is there,
// dragging moves it (merging with keys closer than 0.03, stopping at either end of the track),
// Delete removes it; and the page shows one row per particle type.

#include <QLineEdit>
#include <QSlider>
#include <QtTest>

#include "TestDocumentHost.h"
#include "app/ColorTunePage.h"
#include "app/GradientEditor.h"
#include "app/OpacityEditor.h"
#include "engine/ColorKey.h"
#include "engine/LifeKey.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"

namespace {

// An opacity curve of keys at 0 (value 0), 0.5 (value 1) and 1 (value 0).
void MakeTent(CLifeCurve& curve) {
    // Clear first, because the curve is a member that every init rebuilds.
    curve.Clear();
    // Each key gets a null parent, then its time and value.
    curve.AddKey(std::make_unique<CLifeKey>(nullptr, 0.0f, 0.0f));
    curve.AddKey(std::make_unique<CLifeKey>(nullptr, 0.5f, 1.0f));
    curve.AddKey(std::make_unique<CLifeKey>(nullptr, 1.0f, 0.0f));
}

// Key times in index order, which the tests compare as sorted lists.
QList<float> TimesOf(const CLifeCurve& curve) {
    QList<float> times;
    for (int i = 0; i < curve.KeyCount(); ++i) {
        times << curve.KeyAt(i)->Time();
    }
    return times;
}

} // namespace

// The curve is reused across tests and rebuilt by init; the editor is created anew each time.
class CKeyEditorTest : public QObject {
    Q_OBJECT

    CLifeCurve curve_;
    std::unique_ptr<COpacityEditor> editor_;
    int changes_ = 0;

    // The editor's column of a time, as the editor places keys.
    int X(float time) const { return editor_->KeyX(time); }
    // Presses, moves to the midpoint, then to the target and releases, all at mid-height; when
    // fromX equals toX this is a plain click.
    void Drag(int fromX, int toX) {
        const int y = editor_->height() / 2;
        QTest::mousePress(editor_.get(), Qt::LeftButton, {}, QPoint(fromX, y));
        QTest::mouseMove(editor_.get(), QPoint((fromX + toX) / 2, y));
        QTest::mouseMove(editor_.get(), QPoint(toX, y));
        QTest::mouseRelease(editor_.get(), Qt::LeftButton, {}, QPoint(toX, y));
    }

private slots:
    void init() {
        MakeTent(curve_);
        editor_ = std::make_unique<COpacityEditor>();
        editor_->resize(210, 48); // a track of 200 pixels
        editor_->Bind(&curve_, nullptr);
        changes_ = 0;
        // The counter is reset before connecting; the old editor and its connection are gone once
        // editor_ is replaced.
        connect(editor_.get(), &CKeyEditor::Changed, this, [this] { ++changes_; });
    }

    // valueAt25 is the curve's value at 0.25 after the edit. Dragging the peak from 0.5 to 0.75
    // gives 0.25 / 0.75 = 1/3; dragging it to 0.98, within 0.03 of the end key, merges the two and
    // keeps the value 1 at 0.98, giving 0.25 / 0.98; stopping at 1 gives 0.25, and stopping at 0
    // gives 1 - 0.25 = 0.75.
    void keyEditsOnTheCurve_data() {
        QTest::addColumn<float>("from");
        QTest::addColumn<float>("to");
        QTest::addColumn<QList<float>>("times");
        QTest::addColumn<float>("valueAt25");
        // A click between keys adds one there with the curve's value; a click without a drag.
        QTest::newRow("click adds a key") << 0.25f << 0.25f << QList<float>{0.0f, 0.25f, 0.5f, 1.0f} << 0.5f;
        QTest::newRow("a key dragged along")
            << 0.5f << 0.75f << QList<float>{0.0f, 0.75f, 1.0f} << 1.0f / 3.0f;
        QTest::newRow("a key dragged within 0.03 of another merges")
            << 0.5f << 0.98f << QList<float>{0.0f, 0.98f} << 0.25f / 0.98f;
        QTest::newRow("a key dragged past the end stops at 1")
            << 0.5f << 1.4f << QList<float>{0.0f, 1.0f} << 0.25f;
        QTest::newRow("a key dragged past the start stops at 0")
            << 0.5f << -0.5f << QList<float>{0.0f, 1.0f} << 0.75f;
    }
    void keyEditsOnTheCurve() {
        QFETCH(float, from);
        QFETCH(float, to);
        QFETCH(QList<float>, times);
        QFETCH(float, valueAt25);
        Drag(X(from), X(to));
        const QList<float> actual = TimesOf(curve_);
        QCOMPARE(actual.size(), times.size());
        for (int i = 0; i < times.size(); ++i) {
            // On a 200-pixel track one pixel is 0.005 of time, so 0.006 allows for column
            // rounding.
            QVERIFY2(qAbs(actual[i] - times[i]) < 0.006f, qPrintable(QString::number(actual[i])));
        }
        QVERIFY(qAbs(curve_.Evaluate(0.25f) - valueAt25) < 0.02f);
        QVERIFY(changes_ > 0);
        // The edited or added key stays selected afterwards.
        QVERIFY(editor_->SelectedKey() >= 0);
    }

    void deleteRemovesTheSelectedKey() {
        // A click 3 pixels right of the middle key selects it, index 1, instead of adding a key.
        QTest::mouseClick(editor_.get(), Qt::LeftButton, {}, QPoint(X(0.5f) + 3, 20));
        QCOMPARE(editor_->SelectedKey(), 1);
        QTest::keyClick(editor_.get(), Qt::Key_Delete);
        QCOMPARE(TimesOf(curve_), (QList<float>{0.0f, 1.0f}));
        QCOMPARE(editor_->SelectedKey(), -1);
        // Nothing selected: Delete does nothing.
        QTest::keyClick(editor_.get(), Qt::Key_Delete);
        QCOMPARE(curve_.KeyCount(), 2);
    }

    void doubleClickSetsTheValueFromItsSlider() {
        editor_->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
        // The double click lands 5 pixels left of the middle key and needs a shown, exposed editor
        // to open that key's value slider.
        QTest::mouseDClick(editor_.get(), Qt::LeftButton, {}, QPoint(X(0.5f) - 5, 20));
        QVERIFY(editor_->ValueSlider() != nullptr);
        // A quarter of the slider's steps sets value 0.25, and no key is added.
        editor_->ValueSlider()->setValue(COpacityEditor::kSliderSteps / 4);
        QCOMPARE(curve_.KeyAt(1)->Value(), 0.25f);
        QCOMPARE(curve_.KeyCount(), 3);
    }

    void anUnboundEditorIgnoresClicks() {
        // With no curve bound, clicks neither add keys nor emit Changed.
        editor_->Bind(nullptr, nullptr);
        QTest::mouseClick(editor_.get(), Qt::LeftButton, {}, QPoint(X(0.3f), 20));
        QCOMPARE(curve_.KeyCount(), 3);
        QCOMPARE(changes_, 0);
    }

    void gradientKeysTakeTheGradientsColor() {
        CColorGradient gradient;
        gradient.AddKey(std::make_unique<CColorKey>(nullptr, 0.0f, 0, 0, 0));
        gradient.AddKey(std::make_unique<CColorKey>(nullptr, 1.0f, 200, 100, 50));
        CGradientEditor editor;
        editor.resize(210, 30);
        editor.Bind(&gradient, nullptr);
        // The added key takes the colour halfway between black and (200, 100, 50), which is (100,
        // 50, 25), and becomes index 1.
        QTest::mouseClick(&editor, Qt::LeftButton, {}, QPoint(editor.KeyX(0.5f), 10));
        QCOMPARE(gradient.KeyCount(), 3);
        QCOMPARE(gradient.ColorAt(1), MakeColorRef(100, 50, 25));
    }

    void colorPageShowsARowPerParticleType_data() {
        QTest::addColumn<int>("types");
        QTest::newRow("one type") << 1;
        QTest::newRow("two types: rows 1 and 2 only") << 2;
        QTest::newRow("four types") << 4;
    }
    void colorPageShowsARowPerParticleType() {
        QFETCH(int, types);
        CTestDocumentHost host;
        CParticleEffect* effect = host.Project().CurrentEditableEffect();
        // Removes every particle type after the first, then adds types - 1, so the effect ends
        // with exactly types of them.
        while (effect->ParticleTypeAt(1) != nullptr) {
            effect->RemoveChild(effect->ChildAt(1));
        }
        for (int added = 1; added < types; ++added) {
            effect->AddParticleType();
        }
        CColorTunePage page(host);
        for (int row = 0; row < CColorTunePage::kRowCount; ++row) {
            // Rows up to the type count are shown; rows past it are hidden.
            QCOMPARE(page.RowShown(row), row < types);
        }
        // A row edits its type's own curves; Repeat is stored as typed.
        QCOMPARE(page.OpacityEditor(types - 1)->BoundCurve(),
                 &effect->ParticleTypeAt(types - 1)->OpacityCurve());
        // Repeat is stored only when Apply commits the page.
        page.RepeatField(0)->setText("3");
        page.Apply();
        QCOMPARE(effect->ParticleTypeAt(0)->Repeat(), 3);
    }
};

QTEST_MAIN(CKeyEditorTest)
#include "KeyEditorTest.moc"
