#include "app/PreviewPage.h"

#include "app/DragEdit.h"
#include "app/PreviewPane.h"
#include "app/PreviewView.h"

CPreviewPage::CPreviewPage(CDocumentHost& host, const QString& title, PreviewPane kind, QWidget* parent)
    : CWorkflowPage(host, title, parent) {
    pane_ = new CPreviewPane(Project(), Host().Settings(), kind, this);
    connect(&pane_->View(), &CPreviewView::StateChanged, this, &CPreviewPage::OnPreviewStateChanged);
    EditWhileDragged(&pane_->View(), Host());
    ReportMediaProblemsOf(&pane_->View());
}

CPreviewPage::~CPreviewPage() {
    if (CDisplayOptionsBar* options = pane_->DisplayOptionsOrNull()) {
        options->WriteSettings();
    }
}

bool CPreviewPage::IsBusy() const {
    return pane_->View().IsPlaying();
}

// The page's controls follow the playing state.
void CPreviewPage::OnPreviewStateChanged() {
    if (pane_->View().IsPlaying() != wasPlaying_) {
        wasPlaying_ = pane_->View().IsPlaying();
        ShowProject();
    }
}

void CPreviewPage::OnActivate() {
    CWorkflowPage::OnActivate();
    pane_->Activate();
    ShowProject();
}

void CPreviewPage::OnDeactivate() {
    pane_->View().Stop();
    CWorkflowPage::OnDeactivate();
}

void CPreviewPage::OnNotify(PageNotice notice) {
    if (PauseForCommand(notice, pane_->View())) {
        return;
    }
    switch (notice) {
    case PageNotice::NewProject:
    case PageNotice::ProjectOpened:
        pane_->Reload();
        break;
    case PageNotice::ProjectRestored:
        pane_->View().LoadMedia(false);
        break;
    case PageNotice::FramePressed:
        pane_->View().Pause();
        break;
    default:
        break;
    }
    CWorkflowPage::OnNotify(notice);
}
