#pragma once

#include "GreyCanvas.h"

#include <cstdint>

// The still particle textures: grey shapes on black, whose brightness becomes the texel's alpha.
CGreyCanvas PaintFlame();
// One soft, lumpy puff; seed picks its lumps, phase (radians) lets them billow smoothly, so
// phases 0 and 2π give the same puff.
CGreyCanvas PaintPuff(std::uint32_t seed, float phase);
CGreyCanvas PaintCircle();
CGreyCanvas PaintBlurSpark();
CGreyCanvas PaintMist();
CGreyCanvas PaintDrip();
// A thin vertical beam whose brightest part lies about three quarters down the picture, where
// the emitter sits when the ray is drawn with its shifted pivot; it fades out towards the top.
CGreyCanvas PaintStraightRay();
// A wider ray that tapers from a broad base to a thin tip.
CGreyCanvas PaintTaperedRay();
