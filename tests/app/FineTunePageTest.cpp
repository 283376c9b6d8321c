// The Fine Tune page: typed values committed and read back as the effect stored them, the rows
// the preset shows, the Looping rule of start and duration, and the placement fields with Keep
// aspect ratio, Centered and Reset scale.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "PageControls.h"
#include "TestDocumentHost.h"
#include "app/FineTunePage.h"
#include "app/GeneralTunePage.h"
#include "app/PreviewPane.h"
#include "app/PreviewView.h"
#include "app/ValueSlider.h"
#include "engine/ParticleEffect.h"

// Each test function gets a new host and page through init and cleanup.
class CFineTunePageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CTestDocumentHost> host_;
    std::unique_ptr<CFineTunePage> page_;

    CEffectProject& Project() { return host_->Project(); }
    CParticleEffect& Effect() { return *Project().CurrentEditableEffect(); }
    CGeneralTunePage& General() { return page_->GeneralPage(); }
    // Looks up a line edit by its name; callers use the pointer without a null check.
    QLineEdit* Field(const QString& name) { return NamedControl<QLineEdit>(*page_, name); }
    // UpdateControls fills the fields from the effect, so the page must already be active; Pause
    // keeps the preview from moving while fields are typed into.
    void StartPage() {
        page_ = std::make_unique<CFineTunePage>(*host_);
        page_->OnActivate();
        page_->Pane().View().Pause();
        page_->UpdateControls();
    }

private slots:
    void init() {
        host_ = std::make_unique<CTestDocumentHost>();
        StartPage();
    }
    // The page is reset before the host it was built on.
    void cleanup() {
        page_.reset();
        host_.reset();
    }

    // Each row types text into a named field, commits it and expects the field's text afterwards:
    // Density is held to 0.1..100 and rounded to a tenth, Speed drops its fraction, Size stops at
    // 500, and "." leaves Life at the 30 it starts with.
    void typedValuesShowWhatWasStored_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("density 0 becomes the lowest") << "Density"
                                                      << "0"
                                                      << "0.1";
        QTest::newRow("density above the highest") << "Density"
                                                   << "250"
                                                   << "100";
        QTest::newRow("density rounded to a tenth") << "Density"
                                                    << "12.34"
                                                    << "12.3";
        QTest::newRow("life on Enter") << "Life"
                                       << "12.5"
                                       << "12.5";
        QTest::newRow("speed shown as a whole number") << "Speed"
                                                       << "7.9"
                                                       << "7";
        QTest::newRow("size above the highest") << "Size"
                                                << "900"
                                                << "500";
        QTest::newRow("not a number keeps the value") << "Life"
                                                      << "."
                                                      << "30";
    }
    void typedValuesShowWhatWasStored() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TypeInto(Field(field), typed);
        QCOMPARE(Field(field)->text(), shown);
    }

    // Speed 7.9 shows as 7; committing another field must not store the 7.
    void aTruncatedValueSurvivesAnotherFieldsCommit() {
        // Set directly on the effect, then General().UpdateControls shows it in the field as 7.
        Effect().SetSpeed(7.9f);
        General().UpdateControls();
        TypeInto(Field("Density"), "20");
        // Exact float comparison: the field's text must not be parsed back, so 7.9f must survive
        // unchanged.
        QCOMPARE(Effect().Speed(), 7.9f);
        QCOMPARE(Effect().Density(), 20.0f);
    }

    void aSliderDragStoresAndShowsTheValue() {
        // The slider's signal is emitted by hand with 42; the effect must store it at once, while
        // the field shows it only after LetPagesFollow.
        CValueSlider* slider = General().Slider(CGeneralTunePage::Life);
        slider->SetValue(10);
        emit slider->ValueChanged(42.0, true);
        QCOMPARE(Effect().Life(), 42.0f);
        LetPagesFollow();
        QCOMPARE(Field("Life")->text(), QString("42"));
    }

    void rowsFollowThePreset_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<bool>("speedShown");
        QTest::addColumn<QString>("param1");
        QTest::newRow("Fire: speed, no parameter") << "Fire" << true << "";
        QTest::newRow("Light: no speed") << "Light" << false << "";
        QTest::newRow("Aurora: a labelled parameter") << "Aurora" << true << "Ray Length";
    }
    void rowsFollowThePreset() {
        QFETCH(QString, preset);
        QFETCH(bool, speedShown);
        QFETCH(QString, param1);
        // A preset change reaches the General page's rows only after LetPagesFollow.
        Project().SetPreset(preset.toStdString(), true);
        LetPagesFollow();
        QCOMPARE(General().Field(CGeneralTunePage::Speed)->isVisibleTo(&General()), speedShown);
        QLabel* label = General().Label(CGeneralTunePage::Param1);
        QCOMPARE(label->isVisibleTo(&General()), !param1.isEmpty());
        if (!param1.isEmpty()) {
            QCOMPARE(label->text(), param1);
            // A labelled parameter's field takes its label as its accessible name.
            QCOMPARE(General().Field(CGeneralTunePage::Param1)->accessibleName(), param1);
        }
        // Start and duration stay hidden.
        QVERIFY(!General().Field(CGeneralTunePage::StartAt)->isVisibleTo(&General()));
    }

    // In the Looping mode the effect runs for the whole project: a commit stores start 0 and the
    // project's length, limited to the length minus one frame.
    void loopingCommitStoresTheWholeProject() {
        Project().SetEffectMode(EffectMode::Looping);
        Effect().SetStartTime(1.0f);
        Effect().SetDuration(1.0f);
        LetPagesFollow();
        // In Looping mode the start field is disabled and shows 0 whatever start time the effect
        // had.
        QVERIFY(!General().Field(CGeneralTunePage::StartAt)->isEnabled());
        QCOMPARE(General().Field(CGeneralTunePage::StartAt)->text(), QString("0"));
        TypeInto(Field("Density"), "15");
        QCOMPARE(Effect().StartTime(), 0.0f);
        // The expected duration is the last frame's time rounded to hundredths; for example, 300
        // frames at 30 per second would give 299 / 30 = 9.9667, stored as 9.97.
        const float lastFrame = (Project().DurationFrames() - 1) / Project().FrameRate();
        QCOMPARE(Effect().Duration(), std::round(lastFrame * 100.0f) / 100.0f);
    }

    void keepAspectScalesBothAxes() {
        // A new effect starts with Keep aspect ratio on, which disables SY and makes SX set both
        // scales.
        QVERIFY(Effect().KeepAspect());
        QVERIFY(!Field("SY")->isEnabled());
        TypeInto(Field("SX"), "50");
        QCOMPARE(Effect().ScaleX(), 50.0f);
        QCOMPARE(Effect().ScaleY(), 50.0f);
        QCOMPARE(Field("SY")->text(), QString("50"));
        // Without it, SY is typed on its own; turning it on again makes SY follow SX.
        ClickAndFollow(NamedControl<QCheckBox>(*page_, "Keep aspect ratio"));
        QVERIFY(Field("SY")->isEnabled());
        TypeInto(Field("SY"), "80");
        QCOMPARE(Effect().ScaleY(), 80.0f);
        // Turning Keep aspect ratio back on makes SY take SX's 50 again, replacing the 80 typed
        // before.
        page_->ToggleKeepAspect();
        QCOMPARE(Effect().ScaleY(), 50.0f);
    }

    // A dragged scale of many digits shows rounded; typing X must leave it as dragged.
    void aDraggedPlacementSurvivesAnotherFieldsCommit() {
        // A scale with more digits than the field shows; committing X must not store the rounded
        // text of SX or SY.
        Effect().SetScaleX(33.3333321f);
        Effect().SetScaleY(33.3333321f);
        LetPagesFollow();
        TypeInto(Field("X"), "12");
        QCOMPARE(Effect().OffsetX(), 12.0f);
        QCOMPARE(Effect().ScaleX(), 33.3333321f);
        QCOMPARE(Effect().ScaleY(), 33.3333321f);
    }

    void centredAndResetScale() {
        TypeInto(Field("X"), "-40.5");
        TypeInto(Field("Y"), "12");
        TypeInto(Field("SX"), "30");
        QCOMPARE(Effect().OffsetX(), -40.5f);
        // Centre returns both offsets to 0 and ResetScale both scales to 100; the X field shows 0
        // only after LetPagesFollow.
        page_->Centre();
        page_->ResetScale();
        LetPagesFollow();
        QCOMPARE(Effect().OffsetX(), 0.0f);
        QCOMPARE(Effect().OffsetY(), 0.0f);
        QCOMPARE(Effect().ScaleX(), 100.0f);
        QCOMPARE(Effect().ScaleY(), 100.0f);
        QCOMPARE(Field("X")->text(), QString("0"));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(CFineTunePageTest)
#include "FineTunePageTest.moc"
