/*
 * Base of every workflow tab. A project follower re-runs UpdateControls after project changes, and
 * Commit pushes the fields into the project and then shows it at once. Helpers wire fields,
 * labels, preview media reports, and the pausing of a playing preview around file commands.
 */
#include "app/WorkflowPage.h"

#include <QLabel>
#include <QLineEdit>

#include "app/FieldCommit.h"
#include "app/PreviewView.h"
#include "app/ProjectFollower.h"

CWorkflowPage::CWorkflowPage(CDocumentHost& host, const QString& title, QWidget* parent)
    : QWidget(parent), host_(host), title_(title) {
    setAccessibleName(title);
    // Owned by the page through Qt parenting. The lambda calls the virtual UpdateControls, so the
    // subclass's override runs.
    follower_ = new CProjectFollower(host.Project(), [this] { UpdateControls(); }, this);
}

void CWorkflowPage::Commit() {
    Apply();
    // Shows at once the values the project clamped or refused, instead of waiting for the
    // follower.
    ShowProject();
}

void CWorkflowPage::ShowProject() {
    follower_->ShowNow();
}

bool CWorkflowPage::IsShowingProject() const {
    return follower_->IsShowing();
}

void CWorkflowPage::OnNotify(PageNotice notice) {
    if (notice == PageNotice::NewProject || notice == PageNotice::ProjectOpened ||
        notice == PageNotice::ProjectRestored) {
        ShowProject();
    }
}

void CWorkflowPage::CommitOnEditingFinished(QLineEdit* field) {
    CommitWhenEdited(field, host_, [this] { Commit(); });
}

QLabel* CWorkflowPage::LabelFor(const QString& text, QWidget* control) {
    auto* label = new QLabel(text, this);
    label->setBuddy(control);
    // The accessible name drops the mnemonic ampersands and one trailing colon, so "&Width:"
    // becomes "Width".
    QString name = text;
    name.remove('&');
    if (name.endsWith(':')) {
        name.chop(1);
    }
    control->setAccessibleName(name);
    return label;
}

void CWorkflowPage::ReportMediaProblemsOf(CPreviewView* preview) {
    // Queued: the media load in the middle of drawing, where no dialog may open.
    connect(
        preview, &CPreviewView::MediaProblemsFound, this,
        [this](const QString& problems) { Host().ReportMediaProblems(problems); }, Qt::QueuedConnection);
}

bool CWorkflowPage::PauseForCommand(PageNotice notice, CPreviewView& preview) {
    if (notice == PageNotice::BeforeCommand) {
        // A command run inside another (Save asked for by New) leaves the first pause in force.
        if (preview.IsPlaying()) {
            preview.Pause();
            // Set only when this page paused a playing preview. A nested BeforeCommand finds the
            // preview paused and leaves the flag from the outer command.
            resumeAfterCommand_ = true;
        }
        return true;
    }
    if (notice == PageNotice::CommandFinished) {
        // Plays again only if this tab is still the active one and nothing has restarted playback.
        // The flag is cleared either way.
        if (resumeAfterCommand_ && IsActive() && !preview.IsPlaying()) {
            preview.Play();
        }
        resumeAfterCommand_ = false;
        return true;
    }
    return false;
}
