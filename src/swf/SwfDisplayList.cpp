/*
 * Replays a timeline's placement changes to build the objects shown at a frame. frameEnds holds,
 * for each frame, the placement count at its end, so frame n applies the placements from
 * frameEnds[n-1] up to frameEnds[n]. Changes cannot be undone, so going back clears the map and
 * replays from frame 0.
 */
#include "swf/SwfDisplayList.h"

#include <algorithm>

void CSwfDisplayList::GotoFrame(int frame) {
    if (timeline_->FrameCount() == 0) {
        objects_.clear();
        current_ = -1;
        return;
    }
    // Example: going to frame 10 from frame 3 applies frames 4 to 10; going to frame 2 from frame
    // 10 clears the list and applies frames 0 to 2.
    const int target = std::clamp(frame, 0, timeline_->FrameCount() - 1);
    if (target < current_) {
        objects_.clear();
        current_ = -1;
    }
    while (current_ < target) {
        ApplyFrame(++current_);
    }
}

void CSwfDisplayList::ApplyFrame(int frame) {
    const std::size_t begin = frame == 0 ? 0 : timeline_->frameEnds[frame - 1];
    const std::size_t end = timeline_->frameEnds[frame];
    for (std::size_t i = begin; i < end; ++i) {
        Apply(timeline_->placements[i], frame);
    }
}

void CSwfDisplayList::Apply(const SSwfPlacement& change, int frame) {
    if (change.remove) {
        objects_.erase(change.depth);
        return;
    }
    const auto existing = objects_.find(change.depth);
    if (change.move && existing == objects_.end()) {
        return; // nothing there to change
    }
    SSwfDisplayObject& object = change.move ? existing->second : objects_[change.depth];
    // A placement without move replaces whatever held the depth with fresh defaults.
    if (!change.move) {
        object = SSwfDisplayObject();
        object.placedFrame = frame;
    }
    if (change.hasCharacter) {
        // A move that swaps the character counts as a new placement for placedFrame.
        if (change.move && object.characterId != change.characterId) {
            object.placedFrame = frame;
        }
        object.characterId = change.characterId;
    }
    if (change.hasMatrix) {
        object.matrix = change.matrix;
    }
    if (change.hasColorTransform) {
        object.colorTransform = change.colorTransform;
    }
    if (change.hasRatio) {
        object.ratio = change.ratio;
    }
    if (change.hasClipDepth) {
        object.clipDepth = change.clipDepth;
    }
}
