// The main window as a user meets it on a small screen and while previews play: at the smallest
// size every control of the playback bars shows whole and the gallery fills its width; the tabs
// carry their pictures; the file commands stay at hand while a preview plays and pause it only
// for as long as they run; undo and redo leave the preview on its frame; and Ctrl+Z, Ctrl+Shift+Z
// and Escape in a field reach the project once the field shows the stored value.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QtTest>
#include <functional>

#include "PageControls.h"
#include "ScriptedPrompts.h"
#include "app/FineTunePage.h"
#include "app/MainWindow.h"
#include "app/PlaybackBar.h"
#include "app/PresetGallery.h"
#include "app/PreviewPane.h"
#include "app/PreviewView.h"
#include "app/TabIcons.h"
#include "app/UndoController.h"
#include "app/WindowPlacement.h"
#include "app/WorkflowTabs.h"
#include "engine/ParticleEffect.h"
#include "project/EffectProject.h"
#include "project/SettingsStore.h"
#include "support/TempFolder.h"

// Each test gets a fresh window resized to the smallest placement size and shown. folder_ belongs
// to the test object and lasts across tests, so every settings store is built on the same file.
class CWindowGlTest : public QObject {
    Q_OBJECT

    CTempFolder folder_;
    // Replaced in each init rather than in cleanup, so one store stays alive between tests until
    // the next init builds another on the same file.
    std::unique_ptr<CSettingsStore> settings_;
    std::unique_ptr<CEffectProject> project_;
    std::unique_ptr<CScriptedPrompts> prompts_;
    // The window is built with references to the settings, project and prompts, so cleanup resets
    // it before any of them.
    std::unique_ptr<CMainWindow> window_;

    CMainWindow& Window() { return *window_; }
    // Selects the tab and waits 200 ms so the page's activation and layout are handled before the
    // caller looks at it.
    CWorkflowPage& Show(int index) {
        Window().Tabs().Select(index);
        QTest::qWait(200);
        return *Window().Tabs().Page(index);
    }
    CParticleEffect& Effect() { return *project_->CurrentEditableEffect(); }
    // A dynamic_cast to a reference throws std::bad_cast if page 3 is not a CFineTunePage, so the
    // test stops there instead of reading a wrong page.
    CFineTunePage& FineTune() { return dynamic_cast<CFineTunePage&>(Show(3)); }
    // Lets the step of the edit just made be taken.
    static void Settle() { QTest::qWait(30); }
    // Matches the action text exactly, mnemonic ampersand included, and returns null when no such
    // action is found in the Edit menu.
    QAction* EditAction(const QString& text) {
        for (QAction* menu : Window().menuBar()->actions()) {
            if (menu->text() == "&Edit") {
                for (QAction* action : menu->menu()->actions()) {
                    if (action->text() == text) {
                        return action;
                    }
                }
            }
        }
        return nullptr;
    }

private slots:
    // The settings, project and prompts are built before the window that refers to them. The
    // resize comes before show, so the first test sees exactly the minimum size. The current page
    // is activated by hand only once the window is exposed.
    void init() {
        settings_ = std::make_unique<CSettingsStore>(folder_.File("vantorix.ini"));
        project_ = std::make_unique<CEffectProject>();
        project_->InitDefaults();
        prompts_ = std::make_unique<CScriptedPrompts>();
        window_ = std::make_unique<CMainWindow>(*project_, *settings_, *prompts_);
        Window().resize(SWindowPlacement::kMinimumWidth, SWindowPlacement::kMinimumHeight);
        Window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window()));
        Window().Tabs().ActivateCurrent();
    }
    // The window goes first because it refers to the prompts and the project. settings_ stays
    // until the next init replaces it.
    void cleanup() {
        window_.reset();
        prompts_.reset();
        project_.reset();
    }

    void atTheSmallestSizeNothingIsCutOff() {
        QCOMPARE(Window().size(), QSize(SWindowPlacement::kMinimumWidth, SWindowPlacement::kMinimumHeight));
        // Pages 1 and 3 are the pages whose playback bar is checked.
        for (int index : {1, 3}) {
            CWorkflowPage& page = Show(index);
            CPlaybackBar* bar = page.findChild<CPlaybackBar*>();
            QVERIFY(bar != nullptr);
            for (QWidget* control : bar->findChildren<QWidget*>()) {
                // Only the bar's children and grandchildren count, so widgets nested deeper are
                // judged through the control that holds them.
                const bool inBar =
                    control->parentWidget() == bar || control->parentWidget()->parentWidget() == bar;
                // Sliders are left out of the size-hint check; the frame slider gets its own
                // minimum of 100 pixels below.
                if (!inBar || !control->isVisibleTo(bar) || qobject_cast<QSlider*>(control) != nullptr) {
                    continue;
                }
                // The failure message names the page and the control; a widget with no text
                // property adds an empty string.
                const QString name = page.Title() + ": " + control->accessibleName() + " " +
                                     control->property("text").toString();
                // A line edit may be narrower than its hint; the frame field is held instead to
                // the width of six digits.
                QVERIFY2(control->width() >= control->sizeHint().width() ||
                             qobject_cast<QLineEdit*>(control) != nullptr,
                         qPrintable(name));
                // The control's rectangle, mapped into the bar, must lie wholly inside the bar, so
                // no edge is clipped.
                QVERIFY2(bar->rect().contains(QRect(control->mapTo(bar, QPoint(0, 0)), control->size())),
                         qPrintable(name));
            }
            QVERIFY(bar->FrameSlider()->width() >= 100);
            QVERIFY(bar->FrameField()->width() >=
                    bar->FrameField()->fontMetrics().horizontalAdvance("000000"));
        }
        auto* gallery = Show(0).findChild<CPresetGallery*>();
        QVERIFY(gallery != nullptr);
        // The viewport width is divided by the item size, rounded down, and never taken below 1.
        // For example, a viewport of 250 with items of 100 gives 2 columns, and one of 80 gives 1.
        QCOMPARE(gallery->ColumnCount(),
                 std::max(1, gallery->viewport()->width() / CPresetGallery::kItemSize));
    }

    void aWideWindowKeepsThePlaybackBarOnOneRow() {
        Window().resize(1200, 800);
        CWorkflowPage& page = Show(3);
        QVERIFY(page.findChild<CPlaybackBar*>()->IsOneRow());
        Window().resize(SWindowPlacement::kMinimumWidth, SWindowPlacement::kMinimumHeight);
        QTest::qWait(200);
        // After shrinking back, and after 200 ms for the resize to reach the page, the same bar
        // must have left the one-row layout.
        QVERIFY(!page.findChild<CPlaybackBar*>()->IsOneRow());
    }

    // With tab 2 current, each tab's icon must equal CTabIcons::Icon with its second argument true
    // for tab 2 only, and must differ from the icon with that argument flipped.
    void theCurrentTabShowsItsPictureInColor() {
        CWorkflowTabs& tabs = Window().Tabs();
        Show(2);
        for (int index = 0; index < tabs.count(); ++index) {
            const QImage shown = tabs.tabIcon(index).pixmap(CTabIcons::kSize).toImage();
            QVERIFY(!shown.isNull());
            QCOMPARE(shown, CTabIcons::Icon(index, index == 2).pixmap(CTabIcons::kSize).toImage());
            QVERIFY(shown != CTabIcons::Icon(index, index != 2).pixmap(CTabIcons::kSize).toImage());
        }
    }

    // Save while the Fine Tune preview plays: the command runs, and the preview plays on.
    void fileCommandsRunWhileAPreviewPlays() {
        CPreviewView& view = FineTune().Pane().View();
        // The Fine Tune preview is expected to start playing by itself once shown; QTRY_VERIFY
        // waits for it.
        QTRY_VERIFY(view.IsPlaying());
        // Every File command stays enabled during play; Recent Projects... alone is exempt.
        for (QAction* action : Window().FileMenu()->actions()) {
            QVERIFY2(action->isEnabled() || action->text() == "Recent Projects...",
                     qPrintable(action->text()));
        }
        prompts_->chosenPaths.push_back(QString::fromStdString(folder_.File("Playing.pdm")));
        bool pausedWhileSaving = false;
        // The hook runs when the scripted prompt hands out the path in the middle of Save. It
        // records whether the preview was paused at that moment.
        prompts_->onChoose = [&] { pausedWhileSaving = !view.IsPlaying(); };
        QVERIFY(Window().Save());
        QVERIFY(pausedWhileSaving);
        QVERIFY(!project_->IsModified());
        // Once Save returns, the preview plays again.
        QVERIFY(view.IsPlaying());
    }

    // Ctrl+Z, Ctrl+Shift+Z and Escape pressed in a field: the field keeps them only while it holds
    // typed text not yet committed; otherwise they reach the project's Undo and Redo and Exit. A
    // commit that changes nothing leaves the history, Redo included, as it was.
    void keysInAFieldReachTheProjectOnceTheValueIsStored() {
        // Keys sent as window shortcuts only reach their actions in the active window, hence the
        // wait for activation.
        Window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Window()));
        CFineTunePage& fineTune = FineTune();
        auto* density = NamedControl<QLineEdit>(fineTune, "Density");
        auto* offsetX = NamedControl<QLineEdit>(fineTune, "X");
        auto* resetScale = NamedControl<QPushButton>(fineTune, "Reset scale");
        const QString offsetShown = offsetX->text();
        const float stored = Effect().Density();
        const QString shown = density->text();
        // The field gets focus before the keys, and Settle then lets the resulting step be taken.
        const auto press = [](QWidget* field, const QKeySequence& key) {
            field->setFocus();
            QTest::keySequence(field, key);
            Settle();
        };
        const QKeySequence undo(QKeySequence::Undo);
        const QKeySequence redo("Ctrl+Shift+Z");
        struct Case {
            const char* name;
            std::function<void()> act;
            std::function<bool()> holds;
        };
        // The cases run in order and share state: each one starts from the field, project and
        // history the one before left.
        const Case cases[] = {
            {"typing not yet committed: Ctrl+Z undoes the typing, the project keeps its value",
             [&] {
                 density->setFocus();
                 QTest::keyClicks(density, "7");
                 press(density, undo);
             },
             [&] {
                 // Ctrl+Z here only drops the typed 7. The project's history is still empty, so
                 // CanUndo is false.
                 return density->text() == shown && Effect().Density() == stored &&
                        !Window().UndoController().CanUndo();
             }},
            {"Enter, then Ctrl+Z at once: the project's undo",
             [&] {
                 // Committing 0 stores 0.1, as the redo case checks. Ctrl+Z, pressed while the
                 // field shows that stored value, then undoes the commit in the project.
                 TypeInto(density, "0");
                 Settle();
                 press(density, undo);
             },
             [&] {
                 return Effect().Density() == stored && density->text() == shown &&
                        Window().UndoController().CanRedo();
             }},
            {"Ctrl+Shift+Z in the field: the project's redo", [&] { press(density, redo); },
             [&] { return Effect().Density() == 0.1f && density->text() == "0.1"; }},
            {"a commit that changes nothing keeps Redo",
             [&] {
                 // Density is undone back to its stored value. Enter on X with its text unchanged
                 // must then add no step, so Redo stays enabled.
                 press(density, undo);
                 QTest::keyClick(offsetX, Qt::Key_Return);
                 offsetX->clearFocus();
                 Settle();
             },
             [&] { return Effect().Density() == stored && EditAction("&Redo")->isEnabled(); }},
            {"Reset scale, then Ctrl+Z: the scale is back and Redo is offered",
             [&] {
                 // The scale is changed directly on the effect, then reset by the button. Ctrl+Z
                 // pressed while the button has focus undoes the reset, giving back 50.
                 Effect().SetScaleX(50.0f);
                 Settle();
                 resetScale->click();
                 Settle();
                 press(resetScale, undo);
             },
             [&] { return Effect().ScaleX() == 50.0f && EditAction("&Redo")->isEnabled(); }},
            {"Escape with typed text reverts the field only",
             [&] {
                 // With 55 typed and not committed, Escape restores the shown text; the window
                 // stays and no question is asked.
                 offsetX->setFocus();
                 QTest::keyClicks(offsetX, "55");
                 press(offsetX, QKeySequence(Qt::Key_Escape));
             },
             [&] {
                 return offsetX->text() == offsetShown && Window().isVisible() &&
                        prompts_->questions.isEmpty();
             }},
            {"Escape on a field showing its value runs Exit, which asks to save the change",
             [&] {
                 // Changing life marks the project modified, while X still shows its stored value.
                 // Escape then runs Exit, whose save question is recorded by the prompts.
                 Effect().SetLife(12.0f);
                 Settle();
                 press(offsetX, QKeySequence(Qt::Key_Escape));
             },
             [&] {
                 return prompts_->questions == QStringList{"Save changes to 'Untitled'?"} &&
                        Window().isVisible();
             }},
        };
        // QVERIFY2 returns from the test at the first case that fails, so later cases never run on
        // a state they don't expect.
        for (const Case& c : cases) {
            c.act();
            QVERIFY2(c.holds(), c.name);
        }
    }

    void undoAndRedoKeepThePreviewOnItsFrame() {
        CPreviewView& view = FineTune().Pane().View();
        // The preview is paused and sought to frame 50, so any later move of the frame comes from
        // Undo or Redo.
        view.Pause();
        view.Seek(50);
        QCOMPARE(view.CurrentFrame(), 50);
        project_->CurrentEditableEffect()->SetScaleX(60.0f);
        // The wait lets the edit become an undo step before Undo runs.
        QTest::qWait(50);
        Window().Undo();
        QCOMPARE(view.CurrentFrame(), 50);
        Window().Redo();
        QCOMPARE(view.CurrentFrame(), 50);
        QCOMPARE(project_->CurrentEditableEffect()->ScaleX(), 60.0f);
    }
};

int main(int argc, char** argv) {
    // A QApplication is needed because the test creates and shows widgets. qExec runs each private
    // slot with init and cleanup around it.
    QApplication application(argc, argv);
    CWindowGlTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowGlTest.moc"
