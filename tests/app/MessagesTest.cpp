// What the user is told when something does not go as asked: a file that is no project, a picture
// cut short, a typed value the project changed or refused, a result no program can show, and a
// new source picture that brought its own key color. Each message names the thing and the reason.

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QtTest>
#include <functional>

#include "PageControls.h"
#include "ScriptedPrompts.h"
#include "TestProgram.h"
#include "ScriptedPublishPrompts.h"
#include "app/AfterPublishAction.h"
#include "app/EffectSourcePage.h"
#include "app/MainWindow.h"
#include "app/WorkflowTabs.h"
#include "app/WorkspacePage.h"
#include "engine/ParticleEffect.h"
#include "project/EffectProject.h"
#include "project/SettingsStore.h"
#include "project/ValueNote.h"
#include "support/FileContents.h"
#include "support/ImageTestSupport.h"
#include "support/TempFolder.h"

// One test walks a table of cases in order on a single window, and the cases depend on each other.
// The second reads the details of the first one's error, and the PNG case reads error 1 because
// error 0 is the project's.
class CMessagesTest : public QObject {
    Q_OBJECT

    using SProgram = STestProgram;

    // Builds the expected status text with StoredOtherwiseNote from the field name, the typed text
    // and the value kept, so a case checks that the note appears, not how it is worded.
    static QString Note(const char* key, const char* asked, const char* stored) {
        return QString::fromStdString(StoredOtherwiseNote(key, asked, stored));
    }

private slots:
    void eachMessageNamesTheThingAndTheReason() {
        SProgram program;
        program.project.InitDefaults();
        program.window = std::make_unique<CMainWindow>(program.project, program.settings, program.prompts);
        CMainWindow& window = *program.window;
        // The window is shown and its current tab activated before typing, so the pages take keys
        // as they would for a user.
        window.show();
        window.Tabs().ActivateCurrent();
        CScriptedPrompts& prompts = program.prompts;
        const auto path = [&](const char* name) { return QString::fromStdString(program.folder.File(name)); };
        const auto status = [&] { return window.statusBar()->currentMessage(); };
        const auto type = [&](int page, const char* field, const char* text) {
            window.Tabs().Select(page);
            TypeInto(NamedControl<QLineEdit>(*window.Tabs().Page(page), field), text);
        };
        // A text file under a project's name; a picture cut off halfway, as a broken download leaves it.
        const std::string notes = "shopping list: milk, bread";
        QVERIFY(WriteFileBytes(program.folder.File("Notes.pdm"), Bytes(notes.begin(), notes.end())));
        QVERIFY(MakeGradient(40, 30).SavePng(program.folder.File("whole.png"), false));
        const Bytes whole = ReadFileBytes(program.folder.File("whole.png"));
        // Keeps the first half of a whole PNG's bytes, so the file starts as a PNG but ends early.
        QVERIFY(WriteFileBytes(program.folder.File("cut.png"),
                               Bytes(whole.begin(), whole.begin() + whole.size() / 2)));
        QVERIFY(MakeGradient(40, 30).SaveBmp(program.folder.File("other.bmp")));
        auto& source = dynamic_cast<CEffectSourcePage&>(*window.Tabs().Page(1));
        CScriptedPublishPrompts publishPrompts;
        // With opens false, the scripted publish prompts start no program, which the last case
        // needs for its failure message.
        publishPrompts.opens = false;

        struct Case {
            const char* name;
            std::function<void()> act;
            std::function<QString()> told; // where the message went
            QStringList says;              // parts the message holds
        };
        // Each case runs its action and then reads one message. Cases with an empty action, such
        // as the second, only read what an earlier case left.
        const Case cases[] = {
            {"a text file named .pdm",
             [&] { window.OpenProject(path("Notes.pdm")); },
             [&] { return prompts.errors.value(0); },
             {"'Notes.pdm'", "is not a Vantorix project, or it is damaged"}},
            {"the reader's account goes to the details",
             [] {},
             [&] { return prompts.errorDetails.value(0); },
             {"Notes.pdm", "at byte 0"}},
            {"a PNG cut short as the effect source",
             [&] {
                 window.Tabs().Select(1);
                 source.UseSourceFile(path("cut.png"));
                 // Reading the source finishes later, so QTRY_VERIFY processes events until the
                 // page stops reading.
                 QTRY_VERIFY(!source.IsReadingSource());
             },
             [&] { return prompts.errors.value(1); },
             {"cut.png", "cannot be read: "}},
            {"a new source picture brings its own key colour",
             [&] {
                 source.UseSourceFile(path("other.bmp"));
                 QTRY_VERIFY(!source.IsReadingSource());
             },
             [&] { return NamedControl<QLabel>(source, "Source note")->text(); },
             {"The key color was taken from the new picture"}},
            {"a stage width below the smallest",
             [&] { type(2, "Width", "-5"); },
             status,
             {Note("Width", "-5", "10")}},
            {"a stage width beyond the largest",
             [&] { type(2, "Width", "99999"); },
             status,
             {Note("Width", "99999", "5000")}},
            {"a transparency tolerance beyond 100",
             [&] {
                 program.project.SetUseBackgroundImage(true);
                 program.project.SetTransparencyMode(TransparencyMode::Manual);
                 // Before typing, the project turns on the background image and manual
                 // transparency.
                 type(2, "Tolerance", "99999.9999");
             },
             status,
             {Note("Tolerance", "99999.9999", "100")}},
            {"a density the effect rounds",
             [&] { type(3, "Density", "12.345"); },
             status,
             {Note("Density", "12.345", "12.3")}},
            {"a field left without a number",
             [&] {
                 window.Tabs().Select(2);
                 auto* duration = NamedControl<QLineEdit>(*window.Tabs().Page(2), "Duration");
                 // Selecting all and pressing Backspace leaves the field empty, so Enter submits
                 // "".
                 duration->selectAll();
                 QTest::keyClick(duration, Qt::Key_Backspace);
                 QTest::keyClick(duration, Qt::Key_Return);
             },
             status,
             {"Duration: takes a number, not \"\""}},
            {"no program can show the published result",
             [&] {
                 // Written to the store before the run, so RunAfterPublishAction finds them there.
                 program.settings.WriteInt("AfterPublishAction", "RememberAction", 1);
                 program.settings.WriteInt("AfterPublishAction", "Action", 2);
                 RunAfterPublishAction(program.project, program.settings, publishPrompts);
             },
             [&] { return publishPrompts.errors.value(0); },
             {"No program could be started to open", "Movie"}},
        };
        for (const Case& c : cases) {
            // QVERIFY2 names the case, the message found and the missing part, so a failure shows
            // which row broke.
            c.act();
            const QString told = c.told();
            for (const QString& part : c.says) {
                QVERIFY2(told.contains(part),
                         qPrintable(QString("%1: \"%2\" lacks \"%3\"").arg(c.name, told, part)));
            }
        }
        // A value the project keeps as typed raises no note.
        window.statusBar()->clearMessage();
        type(2, "Width", "640");
        QVERIFY(status().isEmpty());
    }
};

QTEST_MAIN(CMessagesTest)
#include "MessagesTest.moc"
