// vantorix-screenshots FOLDER [WIDTHxHEIGHT]: shows the program with its default project, steps through the
// finished pages and writes a picture of each (and of the color picker and the publish dialog
// mid-run) into FOLDER, the window 980 x 680 unless a size is given. Run it under
// a display with OpenGL, for example: xvfb-run -a -s "-screen 0 1280x1024x24" vantorix-screenshots docs
// Settings go to a temporary folder, so the user's own are left alone.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/ColorPickerPopup.h"
#include "app/FineTunePage.h"
#include "app/MainWindow.h"
#include "app/PreviewView.h"
#include "app/PublishDialog.h"
#include "app/PublishPrompts.h"
#include "app/UserPrompts.h"
#include "app/WorkflowTabs.h"
#include "app/WorkspacePage.h"
#include "project/EffectProject.h"
#include "project/PresetPreview.h"
#include "project/SettingsStore.h"

namespace {

void Wait(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

bool Save(QWidget& widget, const QString& path) {
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "vantorix-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool ShotOfPage(CMainWindow& window, int index, const QString& path) {
    window.Tabs().Select(index);
    Wait(2500);
    return Save(window, path);
}

// The Fine Tune page with its inner "Color" page shown.
bool ShotOfColorPage(CMainWindow& window, const QString& path) {
    window.Tabs().Select(3);
    dynamic_cast<CFineTunePage&>(*window.Tabs().Page(3)).InnerTabs()->setCurrentIndex(1);
    Wait(1500);
    return Save(window, path);
}

bool ShotOfPicker(CMainWindow& window, const QString& path) {
    CColorPickerPopup popup(QRect(window.mapToGlobal(QPoint(40, 120)), QSize(48, 22)), 0x3080E0, &window);
    popup.show();
    Wait(300);
    return Save(popup, path);
}

// The publish dialog a third of the way through a run into a temporary folder.
bool ShotOfPublishDialog(CMainWindow& window, CUserPrompts& prompts, const QString& path) {
    QTemporaryDir output;
    window.Project().EditPublish(
        [&](CPublishSettings& publish) { publish.SetOutputPath(output.filePath("Movie").toStdString()); });
    CPublishPrompts publishPrompts(&window);
    CPublishDialog dialog(window.Project(), prompts, publishPrompts, &window);
    dialog.show();
    dialog.StartNow();
    QElapsedTimer timer;
    timer.start();
    while (
        (!dialog.ProgressBar()->format().startsWith("Exporting") || dialog.ProgressBar()->value() < 3300) &&
        timer.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return Save(dialog, path);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toUtf8());
    QApplication application(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: vantorix-screenshots FOLDER [WIDTHxHEIGHT]\n");
        return 2;
    }
    QSize size(980, 680);
    if (argc == 3) {
        const QStringList sides = QString::fromLocal8Bit(argv[2]).split('x');
        size = sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
        if (size.isEmpty()) {
            std::fprintf(stderr, "vantorix-screenshots: a size is WIDTHxHEIGHT, not %s\n", argv[2]);
            return 2;
        }
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "vantorix-screenshots: cannot create %s\n", argv[1]);
        return 1;
    }
    CEffectProject project;
    project.InitDefaults();
    CSettingsStore settings;
    CUserPrompts prompts;
    CMainWindow window(project, settings, prompts);
    window.resize(size);
    window.show();
    window.Tabs().ActivateCurrent();
    project.SetUseBackgroundImage(true);
    project.SetBackgroundPath(ExamplePicturePath());
    project.SetTransparencyMode(TransparencyMode::Manual);
    project.ClearModified();
    window.NotifyAll(PageNotice::ProjectOpened);
    bool ok = ShotOfPage(window, 0, folder.filePath("select-effect.png"));
    ok = ShotOfPage(window, 1, folder.filePath("effect-source.png")) && ok;
    ok = ShotOfPage(window, 2, folder.filePath("workspace.png")) && ok;
    ok = ShotOfPage(window, 3, folder.filePath("fine-tune.png")) && ok;
    ok = ShotOfColorPage(window, folder.filePath("fine-tune-color.png")) && ok;
    ok = ShotOfPicker(window, folder.filePath("color-picker.png")) && ok;
    project.EditPublish([&](CPublishSettings& publish) { publish.ChooseFormat(PublishFormat::Swf); });
    ok = ShotOfPage(window, 4, folder.filePath("publish.png")) && ok;
    ok = ShotOfPublishDialog(window, prompts, folder.filePath("publish-dialog.png")) && ok;
    return ok ? 0 : 1;
}
