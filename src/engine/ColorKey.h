#pragma once

#include "base/ColorRef.h"

class CArchive;
class CEffectHost;

// One key of a CColorGradient: an RGB color at a normalised age (0..1).
class CColorKey {
public:
    explicit CColorKey(CEffectHost* host = nullptr) : host_(host) {}
    CColorKey(CEffectHost* host, float time, int red, int green, int blue);

    float Time() const { return time_; }
    int Red() const { return red_; }
    int Green() const { return green_; }
    int Blue() const { return blue_; }
    // red | green << 8 | blue << 16
    ColorRef Color() const { return MakeColorRef(red_, green_, blue_); }

    // Keeps the time within 0..1; stores and flags when the requested time differs from the stored.
    void SetTime(float time);
    // Stores the three channels and flags the project when any of them differs.
    void SetColor(int red, int green, int blue);

    void Serialize(CArchive& archive);

private:
    CEffectHost* host_;
    int red_ = 255;
    int green_ = 255;
    int blue_ = 255;
    float time_ = 0.0f;
};
