#pragma once

#include <string>
#include <vector>

#include "image/RgbImage.h"

// The pictures of the Effect Source page's six section buttons: a disc on white with the pixels
// that section makes emit painted red, found by the program's own emitter-mask builder on the
// picture as the simulation sees it (bottom row first), so each button shows what it selects.
struct SSectionPicture {
    std::string fileName;
    CRgbImage picture;
};

std::vector<SSectionPicture> PaintSectionPictures();
