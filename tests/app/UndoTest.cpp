// Undo and Redo across the kinds of edit a user makes: a field commit, a slider drag (one step
// however far it goes, while each key step is one), a section button, a preset change and a drag
// of the effect's frame in the preview (one step); undoing back to the saved state clears the
// modified mark; the history keeps at least a hundred steps and stays bounded. Pages and the title
// follow an edit made anywhere without being told.

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest>

#include "PageControls.h"
#include "ScriptedPrompts.h"
#include "TestProgram.h"
#include "app/EffectSourcePage.h"
#include "app/FineTunePage.h"
#include "app/GeneralTunePage.h"
#include "app/MainWindow.h"
#include "app/PreviewPane.h"
#include "app/PreviewView.h"
#include "app/SelectEffectPage.h"
#include "app/UndoController.h"
#include "app/ValueSlider.h"
#include "app/WorkflowTabs.h"
#include "app/WorkspacePage.h"
#include "engine/ParticleEffect.h"
#include "project/EffectProject.h"
#include "project/SettingsStore.h"
#include "project/UndoHistory.h"
#include "support/TempFolder.h"

class CUndoTest : public QObject {
    Q_OBJECT

    using SProgram = STestProgram;
    std::unique_ptr<SProgram> program_;
    CEffectProject* project_ = nullptr;
    CScriptedPrompts* prompts_ = nullptr;
    CMainWindow* window_ = nullptr;

    CParticleEffect& Effect() { return *project_->CurrentEditableEffect(); }
    CUndoController& Undo() { return window_->UndoController(); }
    template <typename Page> Page& ShowPage(int index) {
        window_->Tabs().Select(index);
        return *dynamic_cast<Page*>(window_->Tabs().Page(index));
    }
    // Lets the step of the edit just made be taken.
    static void Settle() { QCoreApplication::processEvents(); }
    QAction* EditAction(const QString& text) {
        const QList<QAction*> menus = window_->menuBar()->actions();
        const auto edit =
            std::find_if(menus.begin(), menus.end(), [](QAction* menu) { return menu->text() == "&Edit"; });
        const QList<QAction*> actions = (*edit)->menu()->actions();
        const auto found = std::find_if(actions.begin(), actions.end(),
                                        [&](QAction* action) { return action->text() == text; });
        return found == actions.end() ? nullptr : *found;
    }

    // The drags need the window on the screen: a hidden preview draws nothing to grab.
    void ShowWindow() {
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }

private slots:
    void init() {
        program_ = std::make_unique<SProgram>();
        project_ = &program_->project;
        prompts_ = &program_->prompts;
        project_->InitDefaults();
        program_->window = std::make_unique<CMainWindow>(*project_, program_->settings, *prompts_);
        window_ = program_->window.get();
        window_->Tabs().ActivateCurrent();
    }

    void cleanup() { program_.reset(); }

    void editsAreUndoneAndRedoneInOrder() {
        auto& fineTune = ShowPage<CFineTunePage>(3);
        TypeInto(NamedControl<QLineEdit>(fineTune, "Density"), "55");
        Settle();
        auto& source = ShowPage<CEffectSourcePage>(1);
        source.SectionButton(EmitterSection::FilledArea)->click();
        Settle();
        project_->SetPreset("Smoke", true);
        Settle();
        QCOMPARE(Effect().PresetId(), project_->CurrentEditableEffect()->PresetId());
        const int smoke = Effect().PresetId();

        window_->Undo();
        QVERIFY(Effect().PresetId() != smoke);
        QVERIFY(Effect().FillArea());
        window_->Undo();
        QVERIFY(!Effect().FillArea());
        QVERIFY(Effect().AllEdges());
        QCOMPARE(Effect().Density(), 55.0f);
        // The page shows the restored value.
        QCOMPARE(source.SectionButton(EmitterSection::FilledArea)->isChecked(), false);
        window_->Redo();
        QVERIFY(Effect().FillArea());
        window_->Redo();
        QCOMPARE(Effect().PresetId(), smoke);
        QVERIFY(!Undo().CanRedo());
    }

    void aSliderDragIsOneStepAndEachKeyStepIsOne() {
        auto& fineTune = ShowPage<CFineTunePage>(3);
        CValueSlider* slider = fineTune.GeneralPage().Slider(CGeneralTunePage::Life);
        ShowWindow();
        Settle();
        const float life = Effect().Life();
        const std::size_t steps = Undo().History().StepCount();
        const QPoint centre = slider->rect().center();
        QTest::mousePress(slider, Qt::LeftButton, {}, centre);
        for (int dy = 5; dy <= 40; dy += 5) {
            QTest::mouseMove(slider, centre - QPoint(0, dy));
            Settle();
        }
        QTest::mouseRelease(slider, Qt::LeftButton, {}, centre - QPoint(0, 40));
        Settle();
        const float dragged = Effect().Life();
        QVERIFY(dragged > life);
        QCOMPARE(Undo().History().StepCount(), steps + 1);

        // No event is handled between the two keys: each step is closed by the slider itself.
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Down);
        QTest::keyClick(slider, Qt::Key_Down);
        QCOMPARE(Undo().History().StepCount(), steps + 3);
        const float stepped = Effect().Life();
        QVERIFY(stepped < dragged);
        window_->Undo();
        QVERIFY(Effect().Life() > stepped && Effect().Life() < dragged);
        window_->Undo();
        QCOMPARE(Effect().Life(), dragged);
        window_->Undo();
        QCOMPARE(Effect().Life(), life);
    }

    void aDragOfTheEffectFrameIsOneStep() {
        auto& fineTune = ShowPage<CFineTunePage>(3);
        CPreviewView& preview = fineTune.Pane().View();
        ShowWindow();
        preview.Stop();
        // The frame's size comes with the first frame the run draws.
        QTRY_VERIFY_WITH_TIMEOUT(preview.IsSettled(), 30000);
        QPoint inside;
        for (int y = 0; y < preview.height() && inside.isNull(); y += 4) {
            for (int x = 0; x < preview.width() && inside.isNull(); x += 4) {
                if (preview.PartAt(QPoint(x, y)) == EffectFramePart::Inside) {
                    inside = QPoint(x, y);
                }
            }
        }
        QVERIFY(!inside.isNull());
        const float offsetX = Effect().OffsetX();
        const std::size_t steps = Undo().History().StepCount();
        QTest::mousePress(&preview, Qt::LeftButton, {}, inside);
        for (int dx = 4; dx <= 20; dx += 4) {
            QTest::mouseMove(&preview, inside + QPoint(dx, 0));
            Settle();
        }
        QTest::mouseRelease(&preview, Qt::LeftButton, {}, inside + QPoint(20, 0));
        Settle();
        QVERIFY(Effect().OffsetX() != offsetX);
        QCOMPARE(Undo().History().StepCount(), steps + 1);
        // The page's own fields show where the drag left the effect.
        QCOMPARE(NamedControl<QLineEdit>(fineTune, "X")->text(), QString::number(Effect().OffsetX()));
        window_->Undo();
        QCOMPARE(Effect().OffsetX(), offsetX);
    }

    // Nothing tells the pages or the window of an edit but the project itself; a page showing
    // the change adds no edit of its own.
    void anEditShowsOnEveryPageAndInTheTitle() {
        auto& select = ShowPage<CSelectEffectPage>(0);
        auto& workspace = *dynamic_cast<CWorkspacePage*>(window_->Tabs().Page(2));
        auto& fineTune = *dynamic_cast<CFineTunePage*>(window_->Tabs().Page(3));
        // Start and duration follow the whole project in the Looping mode, and are fixed there.
        QLineEdit* duration = fineTune.GeneralPage().Field(CGeneralTunePage::Duration);
        QCOMPARE(project_->GetEffectMode(), EffectMode::Looping);
        QVERIFY(!duration->isEnabled());
        const std::size_t steps = Undo().History().StepCount();
        auto* mode = NamedControl<QComboBox>(select, "Effect mode");
        mode->setCurrentIndex(static_cast<int>(EffectMode::Intro));
        emit mode->activated(mode->currentIndex());
        QVERIFY(window_->windowTitle().endsWith("*]"));
        Settle();
        QVERIFY(duration->isEnabled());

        project_->SetStageWidth(512);
        Settle();
        QCOMPARE(workspace.StageWidthField()->text(), QString("512"));
        Settle();
        QCOMPARE(Undo().History().StepCount(), steps + 2);
    }

    void undoingToTheSavedStateClearsTheModifiedMark() {
        prompts_->chosenPaths.push_back(QString::fromStdString(program_->folder.File("Saved.pdm")));
        QVERIFY(window_->SaveAs());
        QVERIFY(!project_->IsModified());
        Effect().SetDensity(70.0f);
        Settle();
        QVERIFY(project_->IsModified());
        window_->Undo();
        QVERIFY(!project_->IsModified());
        QVERIFY(!window_->windowTitle().endsWith("*]"));
        window_->Redo();
        QVERIFY(project_->IsModified());
        QVERIFY(EditAction("&Undo")->isEnabled());
        QVERIFY(!EditAction("&Redo")->isEnabled());
        QCOMPARE(EditAction("&Undo")->shortcut(), QKeySequence(QKeySequence::Undo));
        QCOMPARE(EditAction("&Redo")->shortcut(), QKeySequence("Ctrl+Shift+Z"));
    }

    void aNewProjectStartsAFreshHistory() {
        Effect().SetDensity(70.0f);
        Settle();
        QVERIFY(Undo().CanUndo());
        prompts_->answers.push_back(Answer::No);
        window_->New();
        QVERIFY(!Undo().CanUndo());
        QVERIFY(!project_->IsModified());
    }

    void theHistoryKeepsAHundredStepsWithinItsBounds() {
        CUndoHistory history(*project_);
        for (int i = 0; i < 700; ++i) {
            Effect().SetLife(static_cast<float>(1 + i % 99));
            Effect().SetDensity(static_cast<float>(1 + i / 99));
            QVERIFY(history.Checkpoint());
        }
        QVERIFY(history.StepCount() >= CUndoHistory::kMinimumSteps);
        QVERIFY(history.StepCount() <= CUndoHistory::kMaxSteps);
        QVERIFY(history.ByteCount() <= CUndoHistory::kMaxBytes);
        int undone = 0;
        while (history.Undo()) {
            ++undone;
        }
        QCOMPARE(undone + 1, static_cast<int>(history.StepCount()));
    }
};

QTEST_MAIN(CUndoTest)
#include "UndoTest.moc"
