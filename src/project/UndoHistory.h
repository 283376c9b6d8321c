#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class CEffectProject;

// The steps a user can undo and redo: snapshots of the whole project as the bytes of its project
// file, kept in memory. A snapshot is exact (it is what Save writes) and small (a few kilobytes),
// so at least kMinimumSteps steps fit in kMaxBytes; beyond either bound the oldest steps go.
// Restoring a snapshot gives the project its modified mark back: clear at the saved state, set
// elsewhere.
class CUndoHistory {
public:
    static constexpr std::size_t kMaxSteps = 500;
    static constexpr std::size_t kMinimumSteps = 100;
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

    explicit CUndoHistory(CEffectProject& project);

    // Starts over from the project as it stands (new or opened); an unmodified project is the
    // saved state.
    void Reset();
    // Records the project as it stands as the next step when it differs from the current step,
    // and drops the steps that could be redone. Returns whether a step was added.
    bool Checkpoint();
    bool CanUndo() const { return current_ > 0; }
    bool CanRedo() const { return current_ + 1 < steps_.size(); }
    // Restore the step before or after the current one; false when there is none.
    bool Undo();
    bool Redo();
    // The project was saved as it stands.
    void MarkSaved();

    std::size_t StepCount() const { return steps_.size(); }
    std::size_t ByteCount() const { return byteCount_; }

private:
    using Snapshot = std::vector<std::uint8_t>;
    Snapshot Take() const;
    void Restore(std::size_t index);
    void DropOldest();

    CEffectProject& project_;
    std::deque<Snapshot> steps_;
    std::size_t current_ = 0;
    // The step that matches the saved file; -1 when none does.
    long long savedStep_ = -1;
    std::size_t byteCount_ = 0;
};
