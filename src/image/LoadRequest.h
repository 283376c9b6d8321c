#pragma once

// How a picture file is to be read: the box it is fitted into, whether every frame of an animated
// or multi-page file is kept, and whether fitting may enlarge it.
struct SLoadRequest {
    int maxWidth = -1;  // below 1: no limit
    int maxHeight = -1; // below 1: no limit
    bool allFrames = true;
    bool allowEnlarge = false;
};
