#pragma once

#include <string>
#include <vector>

#include "image/RgbImage.h"

class CTestEffectHost;
class CParamCurve;
class CParticleEffect;
class CParticleType;

// A black picture with one white block: columns left .. left + blockWidth - 1, rows top ..
// top + blockHeight - 1 (row 0 first in memory).
CRgbImage PictureWithWhiteBlock(int width, int height, int left, int top, int blockWidth, int blockHeight);

// Replaces the curve's keys by one constant key; with a range, the curve draws absolute values
// from [low, high] instead.
void SetConstant(CParamCurve& curve, float value);
void SetAbsoluteRange(CParamCurve& curve, float low, float high);

// An effect without preset that emits on every pixel of the white area (fill area, one pixel per
// emission point) with one particle type: the given birth rate per second, a life of one second,
// speed 10 in a random direction, size 4 and a turn of 90 degrees per second.
CParticleEffect* AddPlainEffect(CTestEffectHost& project, float birthRate);
CParticleType* PlainType(CParticleEffect& effect);

// Simulates frames from..to with the picture as mask source; the checksum after each frame.
std::vector<std::string> SimulateFrames(CTestEffectHost& project, int from, int to, const CRgbImage* source);

// A GIF of frameCount frames, filled in turn with black and white, each shown delay hundredths of
// a second.
bool WriteFlatGif(const std::string& path, int width, int height, int frameCount, int delay);
