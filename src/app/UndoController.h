#pragma once

#include <QObject>

#include "project/ProjectObserver.h"
#include "project/UndoHistory.h"

class CEffectProject;

// Undo and Redo for every change the user makes to the project. Each change the project reports
// becomes one step once the event that made it is handled; while a mouse button is held (a slider,
// a key or the effect frame being dragged) the step waits for its release, so a drag is one step
// however many values it passed through.
class CUndoController : public QObject, public CProjectObserver {
    Q_OBJECT
public:
    explicit CUndoController(CEffectProject& project, QObject* parent = nullptr);
    ~CUndoController() override;

    // CProjectObserver
    void ProjectChanged(ProjectChange change) override;

    // A new or opened project: the history starts over.
    void Reset();
    // The project was saved as it stands.
    void MarkSaved();
    // Records a waiting change as a step now.
    void Flush();
    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    const CUndoHistory& History() const { return history_; }

signals:
    // The project was put back to another step; everything showing it must read it anew.
    void Restored();
    // Whether Undo and Redo can run changed.
    void StateChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FlushWhenIdle();
    void Step(bool (CUndoHistory::*move)());

    CEffectProject& project_;
    CUndoHistory history_;
    bool pending_ = false;
    bool flushQueued_ = false;
    bool restoring_ = false;
};
