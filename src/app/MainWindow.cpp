#include "app/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include "app/EditingKeys.h"
#include "app/EffectSourcePage.h"
#include "app/ErrorReportDialog.h"
#include "app/FineTunePage.h"
#include "app/HelpPages.h"
#include "app/PreferencesDialog.h"
#include "app/PreviewView.h"
#include "app/ProjectLoader.h"
#include "app/PublishPage.h"
#include "app/SelectEffectPage.h"
#include "app/UndoController.h"
#include "app/UserPrompts.h"
#include "app/WaitCursor.h"
#include "app/WindowPlacement.h"
#include "app/WorkflowTabs.h"
#include "app/WorkspacePage.h"
#include "base/Paths.h"
#include "project/EffectProject.h"
#include "project/OutputDefaults.h"
#include "project/RecentProjects.h"
#include "project/SettingsStore.h"
#include "render/OpenGlProbe.h"

namespace {

const char* const kProductVersion = "1.0";
const char* const kContactAddress = "https://www.example.com/vantorix/support";
const char* const kWebSiteAddress = "https://www.example.com/vantorix/";
const char* const kNoOpenGl = "OpenGL is unavailable: the previews are drawn by the processor.";
// Long enough to read a note of a line.
constexpr int kNoteMilliseconds = 8000;

QString FromPath(const std::string& path) {
    return QString::fromStdString(path);
}

std::string ToPath(const QString& path) {
    return path.toStdString();
}

// What the user is told of a project file that did not open; the reader's account of where and
// why goes to the details.
QString OpenFailureText(const QString& path) {
    const QFileInfo file(path);
    if (!file.isReadable()) {
        return QString("The file '%1' cannot be read.\n\n%2").arg(file.fileName(), path);
    }
    return QString("The file '%1' is not a Vantorix project, or it is damaged.\n\n%2")
        .arg(file.fileName(), path);
}

QString EscapedMenuText(QString text) {
    return text.replace('&', "&&");
}

} // namespace

CMainWindow::CMainWindow(CEffectProject& project, const CSettingsStore& settings, CUserPrompts& prompts,
                         QWidget* parent)
    : QMainWindow(parent), project_(project), settings_(settings), prompts_(prompts) {
    prompts_.SetParent(this);
    setWindowIcon(QIcon(FromPath(JoinPath(AppFolder(), "Icons/vantorix.png"))));
    setMinimumSize(SWindowPlacement::kMinimumWidth, SWindowPlacement::kMinimumHeight);
    setAcceptDrops(true);
    undo_ = new CUndoController(project_, this);
    // After the undo controller, so Undo is offered as the title shows the change.
    project_.AddObserver(this);
    tabs_ = new CWorkflowTabs(this);
    setCentralWidget(tabs_);
    CPreviewView::SetDrawing(CPreferencesDialog::StoredDrawing(settings_));
    CreatePages();
    CreateMenus();
    TellWhenOpenGlIsMissing();
    RebuildRecentMenu();
    new CEditingKeys(this);
    // Escape closes the window as its close button does (a field with typed text keeps it).
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &CMainWindow::Exit);
    statusBar()->setAccessibleName("Status");
    UpdateTitle();
}

CMainWindow::~CMainWindow() {
    project_.RemoveObserver(this);
    prompts_.SetParent(nullptr);
}

void CMainWindow::ProjectChanged(ProjectChange) {
    UpdateTitle();
}

void CMainWindow::BeginEdit() {
    undo_->BeginEdit();
}

void CMainWindow::EndEdit() {
    undo_->EndEdit();
}

// Making a context may take a moment: the question is asked away from the window.
void CMainWindow::TellWhenOpenGlIsMissing() {
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] {
        if (!watcher->result()) {
            statusBar()->showMessage(kNoOpenGl);
        }
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run([] { return ProbeOpenGl().available; }));
}

void CMainWindow::CreatePages() {
    tabs_->AddPage(new CSelectEffectPage(*this, tabs_));
    tabs_->AddPage(new CEffectSourcePage(*this, prompts_, tabs_));
    tabs_->AddPage(new CWorkspacePage(*this, prompts_, tabs_));
    tabs_->AddPage(new CFineTunePage(*this, tabs_));
    tabs_->AddPage(new CPublishPage(*this, prompts_, nullptr, tabs_));
}

void CMainWindow::CreateMenus() {
    CreateFileMenu();
    CreateEditMenu();
    menuBar()->addMenu("&Tools")->addAction("&Preferences", this,
                                            [this] { CPreferencesDialog(settings_, this).exec(); });
    CreateHelpMenu();
}

void CMainWindow::CreateEditMenu() {
    QMenu* edit = menuBar()->addMenu("&Edit");
    undoAction_ = edit->addAction("&Undo", QKeySequence::Undo, this, &CMainWindow::Undo);
    redoAction_ =
        edit->addAction("&Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this, &CMainWindow::Redo);
    connect(undo_, &CUndoController::StateChanged, this, &CMainWindow::UpdateMenuState);
    connect(undo_, &CUndoController::Restored, this, [this] { NotifyAll(PageNotice::ProjectRestored); });
}

// The previews keep their frames and go on playing: only the values change.
void CMainWindow::Undo() {
    undo_->Undo();
    UpdateTitle();
}

void CMainWindow::Redo() {
    undo_->Redo();
    UpdateTitle();
}

void CMainWindow::BeginCommand() {
    if (commandDepth_++ == 0) {
        NotifyAll(PageNotice::BeforeCommand);
    }
}

void CMainWindow::EndCommand() {
    if (--commandDepth_ == 0) {
        NotifyAll(PageNotice::CommandFinished);
    }
}

QAction* CMainWindow::AddFileCommand(const QString& text, const QKeySequence& shortcut,
                                     void (CMainWindow::*command)()) {
    QAction* action = fileMenu_->addAction(text, this, command);
    action->setShortcut(shortcut);
    return action;
}

void CMainWindow::CreateFileMenu() {
    fileMenu_ = menuBar()->addMenu("&File");
    AddFileCommand("&New", QKeySequence::New, &CMainWindow::New);
    AddFileCommand("&Open...", QKeySequence::Open, &CMainWindow::Open);
    AddFileCommand("&Close", {}, &CMainWindow::CloseProject);
    fileMenu_->addAction("&Save", QKeySequence::Save, this, [this] { Save(); });
    fileMenu_->addAction("S&ave as...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this,
                         [this] { SaveAs(); });
    recentSeparator_ = fileMenu_->addSeparator();
    recentPlaceholder_ = fileMenu_->addAction("Recent Projects...");
    fileMenu_->addSeparator();
    AddFileCommand("E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q), &CMainWindow::Exit);
    // The entries follow the store whenever the menu opens, even when another copy changed it.
    connect(fileMenu_, &QMenu::aboutToShow, this, &CMainWindow::RebuildRecentMenu);
}

void CMainWindow::CreateHelpMenu() {
    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction(QString("&Help on Vantorix %1").arg(kProductVersion), QKeySequence::HelpContents, this,
                    &CMainWindow::ShowHelp);
    help->addAction("&Contact customer support", this,
                    [] { QDesktopServices::openUrl(QUrl(kContactAddress)); });
    help->addAction("Vantorix on the &web", this, [] { QDesktopServices::openUrl(QUrl(kWebSiteAddress)); });
    help->addSeparator();
    help->addAction(QString("&About Vantorix %1").arg(kProductVersion), this, &CMainWindow::ShowAbout);
}

void CMainWindow::NotifyAll(PageNotice notice) {
    tabs_->NotifyAll(notice);
}

void CMainWindow::ReportMediaProblems(const QString& problems) {
    if (problems == toldMediaProblems_) {
        return;
    }
    toldMediaProblems_ = problems;
    prompts_.ShowError(problems);
}

void CMainWindow::ShowNote(const QString& note) {
    statusBar()->showMessage(note, kNoteMilliseconds);
}

void CMainWindow::ShowPlaced() {
    QList<QRect> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.push_back(primary->availableGeometry());
    }
    for (QScreen* screen : QGuiApplication::screens()) {
        screens.push_back(screen->availableGeometry());
    }
    const SWindowPlacement placement = SWindowPlacement::Read(settings_, screens);
    setGeometry(placement.restored);
    if (placement.maximized) {
        showMaximized();
    } else {
        show();
    }
    tabs_->ActivateCurrent();
}

QString CMainWindow::DocumentName() const {
    return project_.HasPath() ? FromPath(FileNameOf(project_.GetPath())) : QString("Untitled");
}

void CMainWindow::UpdateTitle() {
    const QString mark = project_.IsModified() ? "*" : "";
    setWindowTitle(QString("Vantorix - [%1%2]").arg(DocumentName(), mark));
    UpdateMenuState();
}

// The file commands stay enabled while a preview plays: each pauses it first (BeginCommand), as
// the preview draws apart from the document the commands read and write.
void CMainWindow::UpdateMenuState() {
    recentPlaceholder_->setEnabled(false);
    if (undoAction_ != nullptr) {
        undoAction_->setEnabled(undo_->CanUndo());
        redoAction_->setEnabled(undo_->CanRedo());
    }
}

void CMainWindow::RebuildRecentMenu() {
    for (QAction* action : recentActions_) {
        fileMenu_->removeAction(action);
        action->deleteLater();
    }
    recentActions_.clear();
    const auto stored = CRecentProjects(settings_).Slots();
    for (std::size_t i = 0; i < stored.size() && !stored[i].empty(); ++i) {
        const QString path = FromPath(stored[i]);
        const QString text = QString("&%1 %2").arg(i + 1).arg(
            EscapedMenuText(FromPath(CRecentProjects::ShortenedPath(stored[i]))));
        auto* action = new QAction(text, fileMenu_);
        action->setToolTip(path);
        connect(action, &QAction::triggered, this, [this, path] { OpenProject(path); });
        fileMenu_->insertAction(recentPlaceholder_, action);
        recentActions_.push_back(action);
    }
    recentPlaceholder_->setVisible(recentActions_.empty());
    UpdateMenuState();
}

bool CMainWindow::AskSave() {
    if (!project_.IsModified()) {
        return true;
    }
    switch (prompts_.AskYesNoCancel(QString("Save changes to '%1'?").arg(DocumentName()))) {
    case Answer::Yes:
        // Going on after a failed or cancelled save would drop the changes the user meant to keep.
        return Save();
    case Answer::No:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

void CMainWindow::New() {
    const SCommandScope command(*this);
    if (!AskSave()) {
        return;
    }
    // Another copy of the program may have remembered another output folder meanwhile.
    project_.SetOutputDefaults(ReadOutputDefaults(settings_));
    project_.InitDefaults();
    undo_->Reset();
    NotifyAll(PageNotice::NewProject);
    UpdateTitle();
}

void CMainWindow::CloseProject() {
    New();
}

QString CMainWindow::ProjectStartPath() const {
    if (project_.HasPath()) {
        return FromPath(project_.GetPath());
    }
    return FromPath(settings_.GetString("InputProject", "Path", DocumentsFolder()));
}

void CMainWindow::Open() {
    const SCommandScope command(*this);
    if (!AskSave()) {
        return;
    }
    const QString path = prompts_.ChooseProjectToOpen(ProjectStartPath());
    if (!path.isEmpty()) {
        OpenFile(path);
    }
    UpdateTitle();
}

void CMainWindow::OpenProject(const QString& path) {
    const SCommandScope command(*this);
    if (!AskSave()) {
        return;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        prompts_.ShowError(QString("Project file %1 does not exist!").arg(path));
    } else {
        OpenFile(path);
    }
    UpdateTitle();
}

void CMainWindow::OpenFile(const QString& path) {
    SProjectLoadResult result;
    {
        const CWaitCursor wait;
        result = LoadProjectKeepingOnFailure(project_, ToPath(path));
    }
    const int count = static_cast<int>(result.messages.size());
    if (result.read) {
        if (count > 0) {
            CErrorReportDialog::Show(this, "Warning",
                                     QString("The project file is opened with (%1) warnings").arg(count),
                                     result.messages);
        }
        RememberProject(path);
        undo_->Reset();
        NotifyAll(PageNotice::ProjectOpened);
    } else if (count > 0) {
        CErrorReportDialog::Show(this, "Error",
                                 QString("Failed to open the project file due (%1) errors").arg(count),
                                 result.messages);
    } else {
        prompts_.ShowError(OpenFailureText(path), FromPath(result.read.message));
    }
}

void CMainWindow::RememberProject(const QString& path) {
    if (CRecentProjects(settings_).AddRecent(ToPath(path))) {
        RebuildRecentMenu();
    }
    settings_.WriteString("InputProject", "Path", FolderOf(ToPath(path)));
}

bool CMainWindow::Save() {
    const SCommandScope command(*this);
    if (!project_.HasPath()) {
        return SaveAs();
    }
    SIoResult saved;
    {
        const CWaitCursor wait;
        saved = project_.Save();
    }
    if (saved) {
        undo_->MarkSaved();
    } else {
        prompts_.ShowError("Failed to save the project file!\n\n" + FromPath(saved.message));
    }
    UpdateTitle();
    return saved.succeeded;
}

bool CMainWindow::SaveAs() {
    const SCommandScope command(*this);
    QString start = ProjectStartPath();
    if (!project_.HasPath()) {
        start = FromPath(JoinPath(ToPath(start), "Untitled.pdm"));
    }
    const QString path = prompts_.ChooseProjectToSave(start);
    SIoResult saved = SIoResult::Failure();
    if (!path.isEmpty()) {
        {
            const CWaitCursor wait;
            saved = project_.SaveAs(ToPath(path));
        }
        if (saved) {
            RememberProject(path);
            undo_->MarkSaved();
        } else {
            prompts_.ShowError("Failed to save the project file!\n\n" + FromPath(saved.message));
        }
    }
    UpdateTitle();
    return saved.succeeded;
}

void CMainWindow::Exit() {
    close();
}

// A press on the window's frame, where the platform reports one, or the window dragged by it
// pauses a playing preview, so the drag does not compete with the drawing.
bool CMainWindow::event(QEvent* event) {
    if (event->type() == QEvent::NonClientAreaMouseButtonPress ||
        (event->type() == QEvent::Move && isVisible())) {
        NotifyAll(PageNotice::FramePressed);
    }
    return QMainWindow::event(event);
}

void CMainWindow::closeEvent(QCloseEvent* event) {
    BeginCommand();
    if (!AskSave()) {
        EndCommand();
        event->ignore();
        return;
    }
    SavePlacement();
    event->accept();
}

void CMainWindow::SavePlacement() {
    SWindowPlacement::Write(settings_, frameGeometry(), isMaximized() ? normalGeometry() : geometry(),
                            isMaximized());
}

namespace {

// The one project file a drag carries, or an empty text.
QString DraggedProject(const QMimeData* data) {
    if (data == nullptr || data->urls().size() != 1) {
        return {};
    }
    const QString path = data->urls().constFirst().toLocalFile();
    return path.endsWith(".pdm", Qt::CaseInsensitive) ? path : QString();
}

} // namespace

void CMainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedProject(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CMainWindow::dropEvent(QDropEvent* event) {
    const QString path = DraggedProject(event->mimeData());
    if (!path.isEmpty()) {
        event->acceptProposedAction();
        OpenProject(path);
    }
}

void CMainWindow::ShowHelp() {
    QString errorText;
    if (!OpenHelpPages({}, errorText)) {
        prompts_.ShowError(errorText);
    }
}

void CMainWindow::ShowAbout() {
    QMessageBox::about(this, QString("About Vantorix %1").arg(kProductVersion),
                       QString("<h3>Vantorix %1</h3><p>Particle-effect animations for the desktop.</p>"
                               "<p>Build %2, Qt %3.</p>")
                           .arg(kProductVersion, VANTORIX_VERSION, qVersion()));
}
