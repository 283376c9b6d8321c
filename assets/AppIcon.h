#pragma once

#include "image/RgbImage.h"

// The application icon (RGBA, size x size): a glowing burst of sparks on a rounded night-blue
// tile, smooth-edged so it scales down cleanly in menus and task bars.
CRgbImage PaintAppIcon(int size);
