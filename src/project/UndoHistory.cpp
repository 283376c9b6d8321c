#include "project/UndoHistory.h"

#include "base/Archive.h"
#include "project/EffectProject.h"

CUndoHistory::CUndoHistory(CEffectProject& project) : project_(project) {
    Reset();
}

CUndoHistory::Snapshot CUndoHistory::Take() const {
    CArchive archive;
    project_.Serialize(archive);
    return archive.Bytes();
}

void CUndoHistory::Reset() {
    steps_.clear();
    steps_.push_back(Take());
    byteCount_ = steps_.back().size();
    current_ = 0;
    savedStep_ = project_.IsModified() ? -1 : 0;
}

bool CUndoHistory::Checkpoint() {
    Snapshot snapshot = Take();
    if (snapshot == steps_[current_]) {
        return false;
    }
    while (steps_.size() > current_ + 1) {
        byteCount_ -= steps_.back().size();
        steps_.pop_back();
    }
    if (savedStep_ > static_cast<long long>(current_)) {
        savedStep_ = -1;
    }
    byteCount_ += snapshot.size();
    steps_.push_back(std::move(snapshot));
    current_ = steps_.size() - 1;
    while (steps_.size() > kMaxSteps || (byteCount_ > kMaxBytes && steps_.size() > 2)) {
        DropOldest();
    }
    return true;
}

void CUndoHistory::DropOldest() {
    byteCount_ -= steps_.front().size();
    steps_.pop_front();
    --current_;
    --savedStep_;
    if (savedStep_ < -1) {
        savedStep_ = -1;
    }
}

bool CUndoHistory::Undo() {
    if (!CanUndo()) {
        return false;
    }
    Restore(current_ - 1);
    return true;
}

bool CUndoHistory::Redo() {
    if (!CanRedo()) {
        return false;
    }
    Restore(current_ + 1);
    return true;
}

// Reads the snapshot the way a project file is read; it was written by this program moments ago,
// so it always reads back.
void CUndoHistory::Restore(std::size_t index) {
    current_ = index;
    project_.ReadRecord(steps_[index]);
    if (static_cast<long long>(index) == savedStep_) {
        project_.ClearModified();
    } else {
        project_.SetModified();
    }
}

void CUndoHistory::MarkSaved() {
    Checkpoint();
    savedStep_ = static_cast<long long>(current_);
}
