// The real program in a virtual X display, driven through its keyboard shortcuts as a user would:
// save the new project under a name, make a new one, open the saved one again, and quit.

#include <QProcess>
#include <QtTest>

#include "base/Paths.h"
#include "project/EffectProject.h"
#include "support/TempFolder.h"

namespace {

// Runs xdotool with the arguments; its standard output.
QString XdoTool(const QStringList& arguments) {
    QProcess tool;
    tool.start("xdotool", arguments);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The id of the window whose title is exactly title, waiting up to half a minute for it (the
// machine may be busy).
QString WindowTitled(const QString& title, int tenthsOfASecond = 300) {
    const QString pattern = "^" + QRegularExpression::escape(title) + "$";
    for (int attempt = 0; attempt < tenthsOfASecond; ++attempt) {
        const QString found = XdoTool({"search", "--name", pattern});
        if (!found.isEmpty()) {
            return found.split('\n').front();
        }
        QTest::qWait(100);
    }
    return {};
}

} // namespace

class CProgramGlTest : public QObject {
    Q_OBJECT

    QString window_;

    void Press(const QString& keys) {
        XdoTool({"windowfocus", "--sync", window_});
        XdoTool({"key", keys});
    }
    // Opens a file dialog with its shortcut (pressed again when a busy machine lost the key), types
    // the path into it and accepts it.
    bool ChooseFile(const QString& keys, const QString& dialogTitle, const QString& path) {
        QString dialog;
        for (int attempt = 0; attempt < 3 && dialog.isEmpty(); ++attempt) {
            Press(keys);
            dialog = WindowTitled(dialogTitle, 100);
        }
        if (dialog.isEmpty()) {
            return false;
        }
        XdoTool({"windowfocus", "--sync", dialog});
        QTest::qWait(300);
        XdoTool({"type", "--delay", "5", path});
        XdoTool({"key", "Return"});
        return true;
    }

private slots:
    void createsSavesAndReopensAProject() {
        CTempFolder home;
        const QString project = QString::fromStdString(home.File("Sparks.pdm"));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(home.Path()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(home.File("config")));
        program.setProcessEnvironment(environment);
        program.start(QString::fromStdString(JoinPath(AppFolder(), "vantorix")), {});
        QVERIFY(program.waitForStarted());

        window_ = WindowTitled("Vantorix - [Untitled]");
        QVERIFY2(!window_.isEmpty(), "the program's window did not come up");
        QVERIFY(ChooseFile("ctrl+shift+s", "Save as", project));
        QVERIFY(!WindowTitled("Vantorix - [Sparks.pdm]").isEmpty());
        CEffectProject saved;
        std::vector<std::string> messages;
        QVERIFY(saved.Load(project.toStdString(), messages));
        QCOMPARE(saved.PresetName(), std::string("Fire"));

        QString untitled;
        for (int attempt = 0; attempt < 3 && untitled.isEmpty(); ++attempt) {
            Press("ctrl+n");
            untitled = WindowTitled("Vantorix - [Untitled]", 100);
        }
        QVERIFY(!untitled.isEmpty());
        QVERIFY(ChooseFile("ctrl+o", "Open", project));
        QVERIFY(!WindowTitled("Vantorix - [Sparks.pdm]").isEmpty());

        for (int attempt = 0; attempt < 3 && program.state() != QProcess::NotRunning; ++attempt) {
            Press("ctrl+q");
            program.waitForFinished(10000);
        }
        QCOMPARE(program.state(), QProcess::NotRunning);
        QCOMPARE(program.exitCode(), 0);
        // The project just opened heads the recent list.
        QFile settings(QString::fromStdString(home.File("config/vantorix/vantorix.ini")));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(settings.readAll()).contains("Recent_1=" + project));
    }
};

QTEST_MAIN(CProgramGlTest)
#include "ProgramGlTest.moc"
