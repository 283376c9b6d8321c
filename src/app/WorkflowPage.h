#pragma once

#include <QWidget>

#include "app/DocumentHost.h"

class QAbstractSpinBox;
class QComboBox;
class QLabel;
class QLineEdit;
class CPreviewView;
class CProjectFollower;

// One tab of the main window. Every edit is committed at once: a field on Enter or when it loses
// the focus, a combo, check, radio or slider when it changes. Apply moves the controls' values
// into the project through its setters; UpdateControls reads the project into the controls. The
// page follows the project: every change it announces, whichever page or window made it, has
// UpdateControls run once the event that made it is handled, and a commit runs it at once, so the
// clamped values the project stored are what the user sees. A control thus only needs its place
// in Apply (or a setter call of its own) and in UpdateControls.
class CWorkflowPage : public QWidget {
    Q_OBJECT
public:
    CWorkflowPage(CDocumentHost& host, const QString& title, QWidget* parent = nullptr);

    const QString& Title() const { return title_; }
    virtual void Apply() {}
    virtual void UpdateControls() {}
    virtual void OnActivate() { active_ = true; }
    virtual void OnDeactivate() { active_ = false; }
    // A project new, opened or put back by undo is shown anew.
    virtual void OnNotify(PageNotice notice);
    // True while the page's preview plays.
    virtual bool IsBusy() const { return false; }
    bool IsActive() const { return active_; }

    // Apply, then UpdateControls.
    void Commit();
    // Runs UpdateControls now.
    void ShowProject();

protected:
    CDocumentHost& Host() const { return host_; }
    CEffectProject& Project() const { return host_.Project(); }
    // A field that commits on Enter and when it loses the focus, telling the user of a value the
    // project stored otherwise.
    void CommitOnEditingFinished(QLineEdit* field);
    // A label whose text names the control for the user and for assistive technology.
    QLabel* LabelFor(const QString& text, QWidget* control);
    // Hands the media problems the preview finds on to the host, which tells the user.
    void ReportMediaProblemsOf(CPreviewView* preview);
    // A file command pauses a playing preview (BeforeCommand); once it is done (CommandFinished)
    // the preview plays on. Other notices are left to the page; returns whether it took this one.
    bool PauseForCommand(PageNotice notice, CPreviewView& preview);
    // True while UpdateControls runs: a control's signal then reports the page, not the user.
    bool IsShowingProject() const;

private:
    CDocumentHost& host_;
    CProjectFollower* follower_ = nullptr;
    QString title_;
    bool active_ = false;
    bool resumeAfterCommand_ = false;
};
