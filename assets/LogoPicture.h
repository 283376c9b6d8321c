#pragma once

#include "image/RgbImage.h"

// The default emitter picture of a new project: an emblem (a bold V inside a ring) and a star, all
// in one colour on a plain white background. The emitter takes the most frequent colour that is
// not the corner's as its key and emits along the outlines, so the shapes have hard edges and
// never touch the border.
CRgbImage PaintLogo();
