#pragma once

#include <string>
#include <vector>

#include "base/IoResult.h"
#include "engine/ColorGradient.h"
#include "engine/EffectNode.h"
#include "engine/LifeCurve.h"
#include "image/RgbImage.h"

// One particle type of an effect: the node curves plus the texture, its animation, and the color
// and opacity over a particle's life.
class CParticleType : public CEffectNode {
public:
    explicit CParticleType(CEffectHost* host);

    void Serialize(CArchive& archive) override;
    // Also puts repeat and the frame interval back to their defaults and empties color and opacity.
    void ResetCurves() override;

    // Stores the path and loads the picture at once; a file that cannot be loaded leaves the
    // texture picture empty.
    void SetTexture(const std::string& path);

    // The color (packed) and opacity at a point of the color cycle; ColorAt draws random numbers
    // in color modes 2 and 3.
    ColorRef ColorAt(float lifeFraction) const;
    float OpacityAt(float lifeFraction) const { return opacityCurve_.Evaluate(lifeFraction); }
    float FrameInterval(float lifeFraction) const;

    bool Additive() const { return additive_; }
    const std::string& TexturePath() const { return texturePath_; }
    const CRgbImage& TextureImage() const { return textureImage_; }
    // How the last read of the texture file went (the reason a loader refused it, if any).
    const SIoResult& TextureRead() const { return textureRead_; }
    bool ReservedFlagA() const { return reservedFlagA_; }
    bool ReservedFlagB() const { return reservedFlagB_; }
    bool ReservedFlagC() const { return reservedFlagC_; }
    CParamCurve& FrameIntervalCurve() { return frameIntervalCurve_; }
    const CParamCurve& FrameIntervalCurve() const { return frameIntervalCurve_; }
    int AnimMode() const { return animMode_; }
    int StartFrame() const { return startFrame_; }
    int IntervalInSeconds() const { return intervalInSeconds_; }
    int PivotX() const { return pivotX_; }
    int PivotY() const { return pivotY_; }
    int ColorMode() const { return colorMode_; }
    CColorGradient& ColorGradient() { return colorGradient_; }
    const CColorGradient& ColorGradient() const { return colorGradient_; }
    CLifeCurve& OpacityCurve() { return opacityCurve_; }
    const CLifeCurve& OpacityCurve() const { return opacityCurve_; }
    int Repeat() const { return repeat_; }
    // The animation frames of the texture picture (none when it could not be read).
    int TextureFrameCount() const { return textureImage_.FrameCount(); }

    void SetAdditive(bool additive);
    void SetReservedFlagA(bool value);
    void SetReservedFlagB(bool value);
    void SetReservedFlagC(bool value);
    void SetAnimMode(int mode);
    void SetStartFrame(int startFrame);
    void SetIntervalInSeconds(int inSeconds);
    void SetPivotX(int pivotX);
    void SetPivotY(int pivotY);
    void SetColorMode(int mode);
    void SetRepeat(int repeat);

private:
    void ResetFrameInterval();
    void SerializeTypeBody(CArchive& archive);

    bool additive_ = true;
    std::string texturePath_;
    CRgbImage textureImage_;
    SIoResult textureRead_;
    bool reservedFlagA_ = false;
    bool reservedFlagB_ = false;
    CParamCurve frameIntervalCurve_;
    bool reservedFlagC_ = true;
    int animMode_ = 1;
    int startFrame_ = 0;
    int intervalInSeconds_ = 0;
    int pivotX_ = 0;
    int pivotY_ = 0;
    int colorMode_ = 1;
    CColorGradient colorGradient_;
    CLifeCurve opacityCurve_;
    int repeat_ = 1;
};
