#include "app/ProjectFollower.h"

#include <QTimer>

#include "project/EffectProject.h"

CProjectFollower::CProjectFollower(CEffectProject& project, std::function<void()> show, QObject* parent)
    : QObject(parent), project_(project), show_(std::move(show)) {
    project_.AddObserver(this);
}

CProjectFollower::~CProjectFollower() {
    project_.RemoveObserver(this);
}

void CProjectFollower::ProjectChanged(ProjectChange) {
    if (showing_ || pending_) {
        return;
    }
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (pending_) {
            ShowNow();
        }
    });
}

void CProjectFollower::ShowNow() {
    pending_ = false;
    showing_ = true;
    show_();
    showing_ = false;
}
