// The main window's file flows: the title and its mark, the save question, the recent list, the
// failures that must keep the open project, and the stored window placement.

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

#include "ScriptedPrompts.h"
#include "app/FineTunePage.h"
#include "app/MainWindow.h"
#include "app/PreviewPane.h"
#include "app/PreviewView.h"
#include "app/WindowPlacement.h"
#include "app/WorkflowTabs.h"
#include "project/EffectProject.h"
#include "project/OutputDefaults.h"
#include "project/RecentProjects.h"
#include "project/SettingsStore.h"
#include "support/TempFolder.h"

namespace {

// Builds the full path of name inside the test's temporary folder as a QString, the form the
// window's titles, recent entries and prompts are compared with.
QString Path(const CTempFolder& folder, const char* name) {
    return QString::fromStdString(folder.File(name));
}

} // namespace

// Each test function gets its own folder, settings file, default project, scripted prompts and
// window from init. The window is built on references to the project, settings and prompts, and
// window_ is declared last, so it is destroyed before them.
class CMainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CTempFolder> folder_;
    // The settings live in a file inside the folder made for this test, so remembered paths and
    // recent entries start fresh for each test.
    std::unique_ptr<CSettingsStore> settings_;
    std::unique_ptr<CEffectProject> project_;
    std::unique_ptr<CScriptedPrompts> prompts_;
    std::unique_ptr<CMainWindow> window_;

    CMainWindow& Window() { return *window_; }
    CScriptedPrompts& Prompts() { return *prompts_; }
    // Saves the current project as name through the menu's Save as.
    void SaveAs(const char* name) {
        // The scripted prompts answer the next file dialog with the queued path, so it must be
        // queued before SaveAs asks for one.
        Prompts().chosenPaths.push_back(Path(*folder_, name));
        // QVERIFY returns only from this helper on failure, so a failed save is recorded but the
        // calling test goes on.
        QVERIFY(Window().SaveAs());
    }
    // Collects the recent actions' texts in menu order, each as the mnemonic number, a space and
    // the path, e.g. "&1 /tmp/x/Three.pdm".
    QStringList RecentMenuTexts() {
        QStringList texts;
        for (QAction* action : Window().RecentActions()) {
            texts << action->text();
        }
        return texts;
    }

private slots:
    // QtTest runs init before each test function and before each data row. The tests below expect
    // a stage width of 300 after New.
    void init() {
        folder_ = std::make_unique<CTempFolder>();
        settings_ = std::make_unique<CSettingsStore>(folder_->File("vantorix.ini"));
        project_ = std::make_unique<CEffectProject>();
        project_->InitDefaults();
        prompts_ = std::make_unique<CScriptedPrompts>();
        window_ = std::make_unique<CMainWindow>(*project_, *settings_, *prompts_);
    }
    void cleanup() {
        // The window goes first because it was built on the project, settings and prompts; the
        // folder is released after it.
        window_.reset();
        folder_.reset();
    }

    void aPressOnTheWindowFramePausesThePreview() {
        Window().Tabs().Select(3);
        CPreviewView& preview = dynamic_cast<CFineTunePage*>(Window().Tabs().Page(3))->Pane().View();
        // Starts playback only if it is not running, so the press is always made against a running
        // preview.
        if (!preview.IsPlaying()) {
            preview.Play();
        }
        // A non-client press is a press on the window's frame or title bar. Sending it straight to
        // the window with sendEvent needs no real frame.
        QMouseEvent press(QEvent::NonClientAreaMouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, {});
        QCoreApplication::sendEvent(&Window(), &press);
        QVERIFY(!preview.IsPlaying());
    }

    // Changing the width from 300 to 400 sets the modified mark, shown as a star inside the
    // brackets. Saving clears it, and the title then holds the file name without its folder.
    void titleShowsTheNameAndTheModifiedMark() {
        QCOMPARE(Window().windowTitle(), QString("Vantorix - [Untitled]"));
        project_->SetStageWidth(400);
        QCOMPARE(Window().windowTitle(), QString("Vantorix - [Untitled*]"));
        SaveAs("Sparks.pdm");
        QCOMPARE(Window().windowTitle(), QString("Vantorix - [Sparks.pdm]"));
        QVERIFY(QFileInfo::exists(Path(*folder_, "Sparks.pdm")));
    }

    // Each row gives the answer to the save question, whether a path is queued for the save
    // dialog, whether New then makes a new project, and whether Kept.pdm is written. A Yes with no
    // queued path must stop New as a cancelled save does.
    void askSaveFollowsTheAnswer_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveAsChosen");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("fileWritten");
        QTest::newRow("yes saves, then goes on") << int(Answer::Yes) << true << true << true;
        QTest::newRow("yes with the save cancelled stops") << int(Answer::Yes) << false << false << false;
        QTest::newRow("no goes on without saving") << int(Answer::No) << false << true << false;
        QTest::newRow("cancel stops") << int(Answer::Cancel) << false << false << false;
    }
    void askSaveFollowsTheAnswer() {
        QFETCH(int, answer);
        QFETCH(bool, saveAsChosen);
        QFETCH(bool, goesOn);
        QFETCH(bool, fileWritten);
        project_->SetStageWidth(400);
        Prompts().answers.push_back(static_cast<Answer>(answer));
        if (saveAsChosen) {
            Prompts().chosenPaths.push_back(Path(*folder_, "Kept.pdm"));
        }
        // With a changed project, New asks the question once, names the project 'Untitled', and
        // then follows the queued answer.
        Window().New();
        QCOMPARE(Prompts().questions, QStringList{"Save changes to 'Untitled'?"});
        // Only the Yes row with a queued path writes the file.
        QCOMPARE(QFileInfo::exists(Path(*folder_, "Kept.pdm")), fileWritten);
        // Going on makes a new project; stopping keeps the changed one.
        QCOMPARE(project_->StageWidth(), goesOn ? 300 : 400);
    }

    void anUnchangedProjectIsNotQuestioned() {
        // A default project that was never changed raises no question before New.
        Window().New();
        QVERIFY(Prompts().questions.isEmpty());
    }

    // New publishes where the user last chose, in this copy of the program or another.
    void aNewProjectPublishesToTheRememberedOutput() {
        RememberOutputFolder(*settings_, Path(*folder_, "frames").toStdString());
        RememberOutputPath(*settings_, Path(*folder_, "clip").toStdString());
        // The window was built before these values were stored, so New must read them from the
        // store at that moment rather than from its construction.
        Window().New();
        QCOMPARE(QString::fromStdString(project_->PublishSettings().OutputFolder()),
                 Path(*folder_, "frames"));
        QCOMPARE(QString::fromStdString(project_->PublishSettings().OutputPath()), Path(*folder_, "clip"));
    }

    void closingWithChangesAsksFirst() {
        project_->SetStageWidth(400);
        Prompts().answers.push_back(Answer::Cancel);
        // close() returns false when the close is refused; Cancel keeps the window open after one
        // question.
        QVERIFY(!Window().close());
        QCOMPARE(Prompts().questions.size(), 1);
        // The second close asks again, and No lets the window close without saving.
        Prompts().answers.push_back(Answer::No);
        QVERIFY(Window().close());
    }

    void openingShowsTheProjectUnmodified() {
        project_->SetStageWidth(420);
        SaveAs("Wide.pdm");
        // New resets the width to 300, so a width of 420 after Open can only come from the file.
        Window().New();
        Prompts().chosenPaths.push_back(Path(*folder_, "Wide.pdm"));
        Window().Open();
        QCOMPARE(project_->StageWidth(), 420);
        QCOMPARE(Window().windowTitle(), QString("Vantorix - [Wide.pdm]"));
        // After Open, the folder of the opened file is stored under InputProject/Path.
        QCOMPARE(QString::fromStdString(settings_->GetString("InputProject", "Path", "")),
                 QString::fromStdString(folder_->Path()));
    }

    // A project file dropped on the window opens as Open would; other files are not taken.
    void aDroppedProjectFileOpens() {
        project_->SetStageWidth(420);
        SaveAs("Dropped.pdm");
        Window().New();
        // Sends the drag-enter first and sends the drop only if the window accepted the enter. It
        // returns whether the file was taken.
        const auto drop = [this](const QString& path) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&Window(), &enter);
            if (!enter.isAccepted()) {
                return false;
            }
            QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&Window(), &dropped);
            return true;
        };
        QVERIFY(!drop(Path(*folder_, "picture.png")));
        // The refused picture leaves the new project's default width of 300 in place.
        QCOMPARE(project_->StageWidth(), 300);
        QVERIFY(drop(Path(*folder_, "Dropped.pdm")));
        QCOMPARE(project_->StageWidth(), 420);
        QCOMPARE(Window().windowTitle(), QString("Vantorix - [Dropped.pdm]"));
    }

    void recentEntriesAreNewestFirstAndMoveUpWhenReopened() {
        QVERIFY(Window().RecentActions().empty());
        for (const char* name : {"One.pdm", "Two.pdm", "Three.pdm"}) {
            SaveAs(name);
        }
        const QString one = Path(*folder_, "One.pdm");
        const QString two = Path(*folder_, "Two.pdm");
        const QString three = Path(*folder_, "Three.pdm");
        // Three saves leave the newest save first, numbered with menu mnemonics &1 to &3.
        QCOMPARE(RecentMenuTexts(), (QStringList{"&1 " + three, "&2 " + two, "&3 " + one}));
        // Opening One moves it to the top and pushes the others down one place: One, Three, Two.
        Window().OpenProject(one);
        QCOMPARE(RecentMenuTexts(), (QStringList{"&1 " + one, "&2 " + three, "&3 " + two}));
        // The last entry, Two, opens when triggered and then moves to the top.
        Window().RecentActions().back()->trigger();
        QCOMPARE(Window().windowTitle(), QString("Vantorix - [Two.pdm]"));
        QCOMPARE(RecentMenuTexts().front(), "&1 " + two);
    }

    void aLongRecentPathIsShortenedInTheMenu() {
        // The path is 1+40+1+40+1+30+9 = 122 characters long, so the menu must shorten it.
        const std::string longPath = "/" + std::string(40, 'a') + "/" + std::string(40, 'b') + "/" +
                                     std::string(30, 'c') + "/file.pdm";
        CRecentProjects(*settings_).AddRecent(longPath);
        Window().RebuildRecentMenu();
        // mid(3) drops the "&1 " prefix. The shortened text keeps the first folder and the file
        // name, with "/.../" standing for the middle, within 80 characters.
        const QString text = Window().RecentActions().front()->text().mid(3);
        QVERIFY(text.size() <= 80);
        QVERIFY(text.startsWith("/" + QString(40, 'a')));
        QVERIFY(text.endsWith("/.../file.pdm"));
    }

    void aRecentEntryThatIsGoneIsReportedAndKept_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("deleted file") << "Gone.pdm";
        QTest::newRow("a folder") << "Folder.pdm";
    }
    void aRecentEntryThatIsGoneIsReportedAndKept() {
        QFETCH(QString, name);
        // Runs in both rows: Folder.pdm exists only as a directory, and Gone.pdm is never written.
        QDir(QString::fromStdString(folder_->Path())).mkdir("Folder.pdm");
        const QString path = QString::fromStdString(folder_->Path()) + "/" + name;
        CRecentProjects(*settings_).AddRecent(path.toStdString());
        Window().RebuildRecentMenu();
        project_->SetStageWidth(420);
        // Clearing the modified mark means no save question comes before the open, so the only
        // prompt is the error.
        project_->ClearModified();
        Window().RecentActions().front()->trigger();
        QCOMPARE(Prompts().errors, QStringList{QString("Project file %1 does not exist!").arg(path)});
        // The failed entry stays in the recent list, and the project keeps its width of 420.
        QCOMPARE(RecentMenuTexts(), QStringList{"&1 " + path});
        QCOMPARE(project_->StageWidth(), 420);
    }

    void aFileThatFailsToLoadKeepsTheOpenProject() {
        project_->SetStageWidth(420);
        SaveAs("Mine.pdm");
        QFile bad(Path(*folder_, "Bad.pdm"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a project at all");
        bad.close();
        // The file holds plain text, so the project reader fails at its first byte.
        Window().OpenProject(bad.fileName());
        QCOMPARE(Prompts().errors.size(), 1);
        QVERIFY(Prompts().errors.front().startsWith(
            "The file 'Bad.pdm' is not a Vantorix project, or it is damaged."));
        // The reader's own account, with the position where it stopped, goes to the error's
        // details, not to its main text.
        QVERIFY(Prompts().errorDetails.front().contains("at byte 0"));
        QCOMPARE(project_->StageWidth(), 420);
        // The failed load changes neither the project nor the title.
        QCOMPARE(Window().windowTitle(), QString("Vantorix - [Mine.pdm]"));
    }

    // Each preview finds the same unreadable files; the user is told once per change of the list.
    void mediaProblemsAreToldOncePerChange() {
        const QString missing = "The background file /gone.png could not be read: it does not exist";
        const QString broken = "The effect source file /bad.gif could not be read: not a GIF";
        // For missing, missing, broken, broken, missing, only the reports that differ from the one
        // before are shown. The third distinct report repeats the first and is still shown,
        // because the last one told was different.
        for (const QString& report : {missing, missing, broken, broken, missing}) {
            Window().ReportMediaProblems(report);
        }
        QCOMPARE(Prompts().errors, (QStringList{missing, broken, missing}));
    }

    void aSaveThatFailsIsReported() {
        // The chosen folder does not exist, so writing fails; SaveAs returns false and the project
        // keeps its Untitled name.
        Prompts().chosenPaths.push_back(Path(*folder_, "no-such-folder/Lost.pdm"));
        QVERIFY(!Window().SaveAs());
        QCOMPARE(Prompts().errors.size(), 1);
        QVERIFY(Prompts().errors.front().startsWith("Failed to save the project file!"));
        QCOMPARE(Window().windowTitle(), QString("Vantorix - [Untitled]"));
    }

    void fileCommandsCarryDesktopShortcuts() {
        QStringList shortcuts;
        // Menu actions without a shortcut are skipped, so the expected list follows the order of
        // the file menu.
        for (QAction* action : Window().FileMenu()->actions()) {
            if (!action->shortcut().isEmpty()) {
                shortcuts << action->shortcut().toString();
            }
        }
        QCOMPARE(shortcuts, (QStringList{"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+Q"}));
    }

    // A fresh settings file has no recent entries; the placeholder is then visible but cannot be
    // chosen.
    void noRecentProjectsShowsTheDisabledPlaceholder() {
        const auto actions = Window().FileMenu()->actions();
        const auto placeholder = std::find_if(actions.begin(), actions.end(), [](QAction* action) {
            return action->text() == "Recent Projects...";
        });
        QVERIFY(placeholder != actions.end());
        QVERIFY((*placeholder)->isVisible());
        QVERIFY(!(*placeholder)->isEnabled());
    }
};

// Reads and writes window placements against screen rectangles given as plain data, so no real
// screen is needed.
class CWindowPlacementTest : public QObject {
    Q_OBJECT

    const QList<QRect> screens_{QRect(0, 0, 1280, 1024)};

private slots:
    // A stored size below 700 by 540 grows to it, and a size beyond the screen shrinks to it. With
    // nothing stored, 1280x1024 gives 960x768 at (160, 128). On 800x600, three quarters is
    // 600x450, below the minimum, so 700x540 is centred at (50, 30). An 800x600 window placed on
    // no screen is centred at (240, 212). Text reads as 0, so both sizes take the minimum and the
    // position stays at (0, 0).
    void storedValuesAreMadeSafe_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("restored");
        const QRect large(0, 0, 1280, 1024);
        QTest::newRow("nothing stored: three quarters of the screen, centred")
            << "" << large << QRect(160, 128, 960, 768);
        QTest::newRow("nothing stored on a small screen: never below the minimum")
            << "" << QRect(0, 0, 800, 600) << QRect(50, 30, 700, 540);
        QTest::newRow("a good placement is kept")
            << "ResX1=10\nResY1=20\nResWidth=800\nResHeight=600" << large << QRect(10, 20, 800, 600);
        QTest::newRow("negative sizes grow to the minimum")
            << "ResX1=10\nResY1=20\nResWidth=-5\nResHeight=-900" << large << QRect(10, 20, 700, 540);
        QTest::newRow("a size beyond the screen shrinks to it")
            << "ResX1=0\nResY1=0\nResWidth=90000\nResHeight=90000" << large << QRect(0, 0, 1280, 1024);
        QTest::newRow("a placement on no screen is centred")
            << "ResX1=-5000\nResY1=9000\nResWidth=800\nResHeight=600" << large << QRect(240, 212, 800, 600);
        // Text reads as 0, as in any INI file.
        QTest::newRow("text instead of numbers")
            << "ResX1=left\nResY1=top\nResWidth=wide\nResHeight=tall" << large << QRect(0, 0, 700, 540);
    }
    void storedValuesAreMadeSafe() {
        QFETCH(QString, settings);
        QFETCH(QRect, screen);
        QFETCH(QRect, restored);
        CTempFolder folder;
        QFile file(QString::fromStdString(folder.File("vantorix.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The keys go under a [GUI] group. The empty rows write that group with no keys, and
        // Maximized is never written, so every row reads as not maximized.
        file.write(("[GUI]\n" + settings + "\n").toUtf8());
        file.close();
        const SWindowPlacement placement =
            SWindowPlacement::Read(CSettingsStore(file.fileName().toStdString()), {screen});
        QCOMPARE(placement.restored, restored);
        QVERIFY(!placement.maximized);
    }

    void onlyAMaximizedWindowIsStoredAsMaximized() {
        CTempFolder folder;
        const CSettingsStore store(folder.File("vantorix.ini"));
        // The -1 default in the check shows the key was written, and as 0.
        SWindowPlacement::Write(store, QRect(0, 0, 900, 700), QRect(5, 6, 800, 600), false);
        QCOMPARE(store.GetInt("GUI", "Maximized", -1), 0);
        QVERIFY(!SWindowPlacement::Read(store, screens_).maximized);
        SWindowPlacement::Write(store, QRect(0, 0, 1280, 1024), QRect(5, 6, 800, 600), true);
        QCOMPARE(store.GetInt("GUI", "Maximized", -1), 1);
        const SWindowPlacement placement = SWindowPlacement::Read(store, screens_);
        QVERIFY(placement.maximized);
        // A maximized window still brings back the rectangle it was written with, here (5, 6, 800,
        // 600), to use when it is restored.
        QCOMPARE(placement.restored, QRect(5, 6, 800, 600));
    }
};

int main(int argc, char** argv) {
    // The widgets these tests create need a QApplication.
    QApplication application(argc, argv);
    CMainWindowTest mainWindow;
    CWindowPlacementTest placement;
    // The bitwise or runs both test objects even when the first fails, and the exit code is
    // nonzero if either failed.
    return QTest::qExec(&mainWindow, argc, argv) | QTest::qExec(&placement, argc, argv);
}

#include "MainWindowTest.moc"
