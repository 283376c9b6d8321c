// The main window's publishing: Tools > Preferences, and one publish through the Publish page, compared byte
// for byte with what vantorix-cli publishes from the same saved project.

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include "ScriptedPrompts.h"
#include "app/MainWindow.h"
#include "app/PublishPage.h"
#include "app/WorkflowTabs.h"
#include "base/Paths.h"
#include "project/EffectProject.h"
#include "project/SettingsStore.h"
#include "support/FileContents.h"
#include "support/ProcessRunner.h"
#include "support/TempFolder.h"

// Registering PublishFormat as a metatype lets QTest::addColumn and QFETCH carry it through the
// data table below.
Q_DECLARE_METATYPE(PublishFormat)

namespace {

// Every file of a folder by name with its bytes.
std::map<std::string, Bytes> FilesIn(const std::string& folder) {
    // Keyed by file name in a sorted map, so two folders compare equal only when they hold the
    // same names with identical bytes, whatever order the listing returns; a missing or empty
    // folder gives an empty map.
    std::map<std::string, Bytes> files;
    // QDir::Files lists regular files only, so subfolders are not compared.
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files)) {
        files[name.toStdString()] = ReadFileBytes(JoinPath(folder, name.toStdString()));
    }
    return files;
}

} // namespace

// Checks that Tools > Preferences opens the dialog, and that a publish from the Publish page
// writes exactly the files the command-line publisher writes from the saved project.
class CPublishProgramGlTest : public QObject {
    Q_OBJECT

private slots:
    void toolsPreferencesOpensThePreferences() {
        CEffectProject project;
        project.InitDefaults();
        const CSettingsStore settings;
        CScriptedPrompts prompts;
        CMainWindow window(project, settings, prompts);
        QAction* preferences = nullptr;
        for (QAction* menu : window.menuBar()->actions()) {
            // Top-level actions without a submenu contribute an empty list and are skipped.
            for (QAction* action : menu->menu() ? menu->menu()->actions() : QList<QAction*>{}) {
                // The texts include the ampersand mnemonic markers, so a match needs "&Tools" and
                // "&Preferences" exactly.
                if (menu->text() == "&Tools" && action->text() == "&Preferences") {
                    preferences = action;
                }
            }
        }
        QVERIFY(preferences != nullptr);
        QString title;
        // The dialog is modal, so trigger() does not return until it closes; this zero-delay timer
        // runs inside the dialog's event loop, records its title and closes it. If no modal widget
        // is up, the title stays empty and the comparison below fails instead of hanging.
        QTimer::singleShot(0, [&title] {
            QWidget* dialog = QApplication::activeModalWidget();
            title = dialog != nullptr ? dialog->windowTitle() : QString();
            if (dialog != nullptr) {
                dialog->close();
            }
        });
        preferences->trigger();
        QCOMPARE(title, QString("Preferences"));
    }

    // Each row pairs a format with the number of files expected in the output folder: 2 for the
    // formats published with a page, 1 for single files, and 12 for the PNG pictures.
    void theProgramPublishesWhatTheCommandLineDoes_data() {
        QTest::addColumn<PublishFormat>("format");
        QTest::addColumn<int>("files");
        QTest::newRow("SWF with its page") << PublishFormat::Swf << 2;
        QTest::newRow("PNG pictures") << PublishFormat::ImageFiles << 12;
        QTest::newRow("uncompressed AVI") << PublishFormat::Avi << 1;
        QTest::newRow("GIF animation") << PublishFormat::GifAnimation << 1;
        QTest::newRow("WebM with its page") << PublishFormat::WebM << 2;
        QTest::newRow("MP4 with its page") << PublishFormat::Mp4 << 2;
        QTest::newRow("MOV") << PublishFormat::Mov << 1;
    }
    void theProgramPublishesWhatTheCommandLineDoes() {
        QFETCH(PublishFormat, format);
        QFETCH(int, files);
        CTempFolder folder;
        const std::string fromProgram = folder.File("program");
        const std::string fromCommand = folder.File("command");
        // Separate folders for the two publishes let the results be compared by file name.
        QVERIFY(QDir().mkpath(QString::fromStdString(fromProgram)) &&
                QDir().mkpath(QString::fromStdString(fromCommand)));
        CEffectProject project;
        project.InitDefaults();
        project.SetStageWidth(64);
        project.SetStageHeight(48);
        project.SetEffectMode(EffectMode::Intro);
        project.SetDuration(12);
        project.SyncPublishSizes(true);
        // The program's output goes to fromProgram with the base name "Movie", with the page
        // turned on for the chosen format.
        project.EditPublish([&](CPublishSettings& publish) {
            publish.ChooseFormat(format);
            publish.SetCreateHtml(format, true);
            publish.SetOutputPath(JoinPath(fromProgram, "Movie"));
            publish.SetOutputFolder(fromProgram);
        });
        const std::string projectPath = folder.File("Sparks.pdm");
        // The saved file is what the command line reads, so the program and the command publish
        // the same settings.
        QVERIFY(project.SaveAs(projectPath));

        const CSettingsStore settings;
        // The after-publish choice is written into the settings before the window is built from
        // them.
        settings.WriteInt("AfterPublishAction", "RememberAction", 1);
        settings.WriteInt("AfterPublishAction", "Action", 0);
        CScriptedPrompts prompts;
        CMainWindow window(project, settings, prompts);
        window.show();
        window.Tabs().ActivateCurrent();
        // Tab 4 is expected to be the Publish page; the qobject_cast yields null and fails the
        // test otherwise.
        window.Tabs().Select(4);
        auto* page = qobject_cast<CPublishPage*>(window.Tabs().CurrentPage());
        QVERIFY(page != nullptr);
        // The output is read right after this click, so the test depends on publishing finishing
        // inside it.
        page->PublishButton()->click();
        // Any error shown through the prompts fails the test, with the messages joined as its
        // text.
        QVERIFY2(prompts.errors.isEmpty(), qPrintable(prompts.errors.join('\n')));

        // For PNG pictures -o names a folder; for the other formats it is the "Movie" base path,
        // matching the program's output so the file names line up.
        const ProcessResult command =
            RunProcess({JoinPath(AppFolder(), "vantorix-cli"), "publish", projectPath, "-o",
                        format == PublishFormat::ImageFiles ? fromCommand : JoinPath(fromCommand, "Movie")});
        QVERIFY2(command.exitCode == 0, command.errors.c_str());
        const auto published = FilesIn(fromProgram);
        // The count is checked before the contents so a publish that wrote nothing on both sides
        // cannot pass.
        QCOMPARE(int(published.size()), files);
        QVERIFY(published == FilesIn(fromCommand));
    }
};

QTEST_MAIN(CPublishProgramGlTest)
#include "PublishProgramGlTest.moc"
