#pragma once

#include <QMainWindow>
#include <QString>
#include <vector>

#include "app/DocumentHost.h"
#include "project/ProjectObserver.h"

class CEffectProject;
class CRecentProjects;
class CSettingsStore;
class CUndoController;
class CUserPrompts;
class CWorkflowTabs;
class QAction;
class QMenu;

// The program's one top window: the five workflow tabs, the menus with the document commands
// (new, open, save, the recent projects, exit), the title with the document's name and modified
// mark (following every change the project announces), and the window placement kept between runs.
class CMainWindow : public QMainWindow, public CDocumentHost, private CProjectObserver {
    Q_OBJECT
public:
    CMainWindow(CEffectProject& project, const CSettingsStore& settings, CUserPrompts& prompts,
                QWidget* parent = nullptr);
    ~CMainWindow() override;

    // CDocumentHost
    CEffectProject& Project() override { return project_; }
    const CSettingsStore& Settings() const override { return settings_; }
    void BeginEdit() override;
    void EndEdit() override;
    void NotifyAll(PageNotice notice) override;
    void ReportMediaProblems(const QString& problems) override;
    void ShowNote(const QString& note) override;

    CWorkflowTabs& Tabs() const { return *tabs_; }
    // Restores the stored placement, then shows the window.
    void ShowPlaced();

    // The document commands, as the menu runs them.
    void New();
    void Open();
    void CloseProject();
    bool Save();
    bool SaveAs();
    void Exit();
    // Opens a project by its path (a recent entry, a dropped file, the command line).
    void OpenProject(const QString& path);
    // True when the command that asked may go on: nothing unsaved, the user saved, or chose
    // not to.
    bool AskSave();
    void UpdateTitle();
    void RebuildRecentMenu();

    QMenu* FileMenu() const { return fileMenu_; }
    CUndoController& UndoController() const { return *undo_; }
    void Undo();
    void Redo();
    const std::vector<QAction*>& RecentActions() const { return recentActions_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // CProjectObserver: the title's modified mark and Undo follow at once.
    void ProjectChanged(ProjectChange change) override;
    void TellWhenOpenGlIsMissing();
    // A file command: previews pause at its start and play on at its end; a command run inside
    // another (Save asked for by Open) leaves that to the outer one.
    struct SCommandScope {
        explicit SCommandScope(CMainWindow& window) : window_(window) { window_.BeginCommand(); }
        ~SCommandScope() { window_.EndCommand(); }
        SCommandScope(const SCommandScope&) = delete;
        SCommandScope& operator=(const SCommandScope&) = delete;
        CMainWindow& window_;
    };
    void BeginCommand();
    void EndCommand();
    void CreatePages();
    void CreateMenus();
    void CreateFileMenu();
    void CreateEditMenu();
    void CreateHelpMenu();
    QAction* AddFileCommand(const QString& text, const QKeySequence& shortcut,
                            void (CMainWindow::*command)());
    void OpenFile(const QString& path);
    // Remembers a project just opened or saved: the recent list and the folder of the next open.
    void RememberProject(const QString& path);
    QString DocumentName() const;
    QString ProjectStartPath() const;
    void UpdateMenuState();
    void SavePlacement();
    void ShowHelp();
    void ShowAbout();

    CEffectProject& project_;
    const CSettingsStore& settings_;
    CUserPrompts& prompts_;
    QString toldMediaProblems_;
    CWorkflowTabs* tabs_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    CUndoController* undo_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QAction* recentPlaceholder_ = nullptr;
    std::vector<QAction*> recentActions_;
    bool closing_ = false;
    int commandDepth_ = 0;
};
