#pragma once

#include <cstdint>

class CRgbImage;

// Turns a premultiplied RGBA picture into straight alpha in place (other pictures are left as they
// are). Where the color stays within the coverage the division is exact up to rounding. Light
// beyond the coverage (additive particles add light without covering) cannot be held by straight
// alpha: alpha is raised to the brightest channel, so the light is kept whole over black and the
// pixel hides that much more of a lighter background. Of the rules tried (alpha kept, raised half,
// two thirds or all the way) this one is exact over black and closest over mid-grey.
void PremultipliedToStraight(CRgbImage& rgba);
// The same for rows firstRow .. endRow − 1 only, so that bands of rows can be turned at once.
void PremultipliedRowsToStraight(CRgbImage& rgba, int firstRow, int endRow);

// The same for one pixel, R, G, B, A.
void PremultipliedPixelToStraight(std::uint8_t* pixel);
