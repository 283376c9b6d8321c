#pragma once

#include <QObject>

#include "project/ProjectObserver.h"
#include "project/UndoHistory.h"

class CEffectProject;

// Undo and Redo for every change the user makes to the project. A change the project reports
// becomes one step once the event that made it is handled, unless an edit is open: a widget being
// dragged (a slider, a key, the effect frame) opens an edit when the drag starts and closes it when
// the drag ends, and all the changes in between become one step then, however many values the drag
// passed through.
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
    // Open and close an edit; edits nest, and the outermost one closing records the step.
    void BeginEdit();
    void EndEdit();
    bool IsEditOpen() const { return openEdits_ > 0; }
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

private:
    void FlushAfterEvent();
    void Step(bool (CUndoHistory::*move)());

    CEffectProject& project_;
    CUndoHistory history_;
    bool pending_ = false;
    bool flushQueued_ = false;
    bool restoring_ = false;
    int openEdits_ = 0;
};
