#include "app/UndoController.h"

#include <QTimer>

#include "project/EffectProject.h"

CUndoController::CUndoController(CEffectProject& project, QObject* parent)
    : QObject(parent), project_(project), history_(project) {
    project_.AddObserver(this);
}

CUndoController::~CUndoController() {
    project_.RemoveObserver(this);
}

void CUndoController::ProjectChanged(ProjectChange) {
    if (restoring_) {
        return;
    }
    pending_ = true;
    if (openEdits_ == 0) {
        FlushAfterEvent();
    }
}

// Queued, so the values one event stores (a commit of several fields) make one step.
void CUndoController::FlushAfterEvent() {
    if (flushQueued_) {
        return;
    }
    flushQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        flushQueued_ = false;
        if (openEdits_ == 0) {
            Flush();
        }
    });
}

// What was changed before the edit opened is a step of its own.
void CUndoController::BeginEdit() {
    if (openEdits_++ == 0) {
        Flush();
    }
}

// A close without an open (a widget that saw only the end of a drag) changes nothing.
void CUndoController::EndEdit() {
    if (openEdits_ > 0 && --openEdits_ == 0) {
        Flush();
    }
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
    openEdits_ = 0;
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
