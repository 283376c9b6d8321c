#pragma once

#include <QObject>
#include <functional>

#include "project/ProjectObserver.h"

class CEffectProject;

// Keeps what a page shows in step with the project: each change the project announces has the
// page shown anew once the event that made the change is handled, so an edit that stores several
// values (a commit of typed fields) is shown once, and no field is rewritten while the edit still
// reads it. Changes set off while the page writes its controls are not followed again, so showing
// never feeds itself.
class CProjectFollower : public QObject, private CProjectObserver {
    Q_OBJECT
public:
    CProjectFollower(CEffectProject& project, std::function<void()> show, QObject* parent);
    ~CProjectFollower() override;

    // Shows the project now; a show that waited is dropped.
    void ShowNow();
    // True while the page writes its controls.
    bool IsShowing() const { return showing_; }

private:
    void ProjectChanged(ProjectChange change) override;

    CEffectProject& project_;
    std::function<void()> show_;
    bool pending_ = false;
    bool showing_ = false;
};
