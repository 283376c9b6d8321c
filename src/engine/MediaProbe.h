#pragma once

#include <string>

#include "image/RgbImage.h"

// What reading a background or an emitter-mask file tells, the same for both: a movie's frame
// size, frame count and rate from its header, or a picture decoded whole with its frame count and
// first delay.
struct SMediaProbe {
    int width = 0;
    int height = 0;
    int frameCount = 0;
    float movieFrameRate = 0.0f; // a movie's
    int firstFrameDelay = 0;     // a picture's, in hundredths of a second
    CRgbImage picture;           // a picture's, for whoever needs its pixels
};

// Reads file as a movie or as a picture, as the caller takes it by its name. A movie is read in
// memory, inflated when compressed. Fails when the file is missing or is not what it was taken
// for; a picture's failure carries the reader's reason when it gave one.
SIoResult ProbeMedia(const std::string& file, bool movie, SMediaProbe& probe);
