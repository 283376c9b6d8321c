#pragma once

#include "GreyCanvas.h"

#include <vector>

// The frames of an animated texture and how long each is shown, in hundredths of a second.
struct GreyAnimation {
    std::vector<CGreyCanvas> frames;
    int delay = 10;
};

// A puff that billows through one cycle, so the last frame leads back into the first.
GreyAnimation PuffAnimation();
// A different lightning bolt in every frame.
GreyAnimation ThunderAnimation();
// A column of symbols scrolling down by one symbol a frame, cycling through them all.
GreyAnimation MatrixAnimation();
