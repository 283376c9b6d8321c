// vantorix [PROJECT.pdm]: the desktop program, opening PROJECT.pdm when given.

#include <QApplication>

#include "app/MainWindow.h"
#include "app/UserPrompts.h"
#include "project/EffectProject.h"
#include "project/SettingsStore.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Vantorix");
    QApplication::setDesktopFileName("vantorix");

    CEffectProject project;
    project.InitDefaults();
    CSettingsStore settings;
    CUserPrompts prompts;
    CMainWindow window(project, settings, prompts);
    window.ShowPlaced();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        window.OpenProject(arguments.at(1));
    }
    return QApplication::exec();
}
