#pragma once

#include "app/DisplayOptionsBar.h"
#include "app/WorkflowPage.h"

class CPreviewPane;

// A workflow page beside a preview pane of the effect. The preview reads the media and plays while
// the page is shown, stops when it is left or before a file command, pauses on a press on the
// window frame, and starts again from frame 0 for a new or opened project.
class CPreviewPage : public CWorkflowPage {
    Q_OBJECT
public:
    CPreviewPage(CDocumentHost& host, const QString& title, PreviewPane kind, QWidget* parent = nullptr);
    // Keeps the display options for the next run.
    ~CPreviewPage() override;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnNotify(PageNotice notice) override;
    bool IsBusy() const override;

    CPreviewPane& Pane() const { return *pane_; }

private:
    void OnPreviewStateChanged();

    CPreviewPane* pane_ = nullptr;
    bool wasPlaying_ = false;
};
