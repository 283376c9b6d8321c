#pragma once

#include "image/RgbImage.h"

// The picture behind the effect gallery's previews: a night landscape with a few areas of pure
// red (255, 0, 0) - a heart in the sky, a star and a house roof - on whose outlines the preview
// effects are born. No other colour in it comes near red.
CRgbImage PaintExample();
