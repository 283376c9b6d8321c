#pragma once

#include <cstdint>
#include <map>

#include "swf/SwfMovie.h"

// An object on a display list: a character with its transforms.
struct SSwfDisplayObject {
    std::uint16_t characterId = 0;
    SSwfMatrix matrix;
    SSwfColorTransform colorTransform;
    std::uint16_t ratio = 0;     // video frame number (or morph position)
    std::uint16_t clipDepth = 0; // a mask over the depths above it up to this one; 0 when none
    int placedFrame = 0;         // the frame in which the character came to this depth
};

// The objects a timeline shows at one of its frames, by depth, lowest drawn first.
class CSwfDisplayList {
public:
    explicit CSwfDisplayList(const SSwfTimeline& timeline) : timeline_(&timeline) {}

    // Brings the list to frame n of the timeline: forward by applying the frames in between,
    // backward by starting again from the first. A frame past the last shows the last; a timeline
    // without frames shows nothing.
    void GotoFrame(int frame);
    int CurrentFrame() const { return current_; }
    const std::map<std::uint16_t, SSwfDisplayObject>& Objects() const { return objects_; }

private:
    void ApplyFrame(int frame);
    void Apply(const SSwfPlacement& change, int frame);

    const SSwfTimeline* timeline_;
    int current_ = -1;
    std::map<std::uint16_t, SSwfDisplayObject> objects_;
};
