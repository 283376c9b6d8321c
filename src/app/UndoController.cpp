#include "app/UndoController.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "project/EffectProject.h"

CUndoController::CUndoController(CEffectProject& project, QObject* parent)
    : QObject(parent), project_(project), history_(project) {
    project_.AddObserver(this);
    qApp->installEventFilter(this);
}

CUndoController::~CUndoController() {
    project_.RemoveObserver(this);
}

void CUndoController::ProjectChanged(ProjectChange) {
    if (restoring_) {
        return;
    }
    pending_ = true;
    FlushWhenIdle();
}

// After the event that made the change; a held mouse button defers to its release.
void CUndoController::FlushWhenIdle() {
    if (flushQueued_ || QApplication::mouseButtons() != Qt::NoButton) {
        return;
    }
    flushQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        flushQueued_ = false;
        if (QApplication::mouseButtons() == Qt::NoButton) {
            Flush();
        }
    });
}

bool CUndoController::eventFilter(QObject* watched, QEvent* event) {
    if (pending_ && event->type() == QEvent::MouseButtonRelease) {
        // Queued, so the release is handled (and its last value stored) before the step is taken.
        flushQueued_ = false;
        QTimer::singleShot(0, this, [this] { Flush(); });
    }
    return QObject::eventFilter(watched, event);
}

void CUndoController::Flush() {
    if (!pending_) {
        return;
    }
    pending_ = false;
    // Also when nothing changed after all: Redo, greyed out while the change waited, is offered
    // again.
    history_.Checkpoint();
    emit StateChanged();
}

void CUndoController::Reset() {
    pending_ = false;
    history_.Reset();
    emit StateChanged();
}

void CUndoController::MarkSaved() {
    pending_ = false;
    history_.MarkSaved();
    emit StateChanged();
}

bool CUndoController::CanUndo() const {
    return history_.CanUndo() || pending_;
}

bool CUndoController::CanRedo() const {
    return history_.CanRedo() && !pending_;
}

void CUndoController::Undo() {
    Step(&CUndoHistory::Undo);
}

void CUndoController::Redo() {
    Step(&CUndoHistory::Redo);
}

void CUndoController::Step(bool (CUndoHistory::*move)()) {
    Flush();
    restoring_ = true;
    const bool restored = (history_.*move)();
    restoring_ = false;
    if (restored) {
        emit Restored();
    }
    emit StateChanged();
}
