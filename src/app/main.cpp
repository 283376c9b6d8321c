// vantorix [PROJECT.pdm]: the desktop program, opening PROJECT.pdm when given.

#include <QApplication>

#include "app/AppUsage.h"
#include "app/MainWindow.h"
#include "app/UserPrompts.h"
#include "project/EffectProject.h"
#include "project/OutputDefaults.h"
#include "project/SettingsStore.h"

#include <cstdio>
#include <cstring>

namespace {

// Answers --help and --version before any window system is needed; -1 when neither was asked.
int AnswerInformationOption(int argc, char** argv) {
    // Only an invocation with exactly one argument can be an information option; with none or with
    // more the window starts, so --help followed by a path is not answered here.
    if (argc != 2) {
        return -1;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kAppUsageText, stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", AppVersionText().c_str());
        return 0;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    // An answered option returns 0 before QApplication exists, so help and version print without a
    // window system.
    if (const int status = AnswerInformationOption(argc, argv); status >= 0) {
        return status;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Vantorix");
    QApplication::setDesktopFileName("vantorix");

    CSettingsStore settings;
    CEffectProject project(ReadOutputDefaults(settings));
    // InitDefaults runs after the output defaults from the settings are in the project.
    project.InitDefaults();
    CUserPrompts prompts;
    CMainWindow window(project, settings, prompts);
    window.ShowPlaced();
    const QStringList arguments = QApplication::arguments();
    // Only the first argument after the program name is opened; any further ones are ignored.
    if (arguments.size() > 1) {
        window.OpenProject(arguments.at(1));
    }
    return QApplication::exec();
}
