/*
 * Implements a particle type's settings, texture loading, color sampling and archive format. Each
 * setter goes through StoreIfChanged with the host, and the texture path also reports the Textures
 * change. SetTexture and loading both load the picture from the resolved path and keep the read
 * result. Serialize writes the kind tag only when storing; on loading the kind is not read here,
 * and the type body comes before the node body. The body is versioned: version 1 archives lack
 * repeat, which is reset to 1, and versions below 3 lack additive, which then keeps its current
 * value.
 */
#include "engine/ParticleType.h"

#include "base/Archive.h"
#include "base/Paths.h"
#include "engine/EffectHost.h"
#include "engine/ModifiedFlag.h"
#include "engine/SimulationRandom.h"

namespace {

// Written into every archive; the version checks in SerializeTypeBody gate the fields added later.
constexpr int kTypeVersion = 3;

enum ColorMode { GradientOverLife = 1, GradientAtRandom = 2, RandomKeyColor = 3 };

} // namespace

CParticleType::CParticleType(CEffectHost* host)
    : CEffectNode(host, kParticleTypeKind), frameIntervalCurve_(host), colorGradient_(host),
      opacityCurve_(host) {
    // A new type starts with the default frame-interval key, value 1 at time 0.
    ResetFrameInterval();
}

void CParticleType::ResetFrameInterval() {
    frameIntervalCurve_.Clear();
    frameIntervalCurve_.AddKey(std::make_unique<CParamKey>(Host(), 0.0f, 1.0f));
}

void CParticleType::ResetCurves() {
    SetRepeat(1);
    colorGradient_.Clear();
    opacityCurve_.Clear();
    ResetFrameInterval();
    CEffectNode::ResetCurves();
}

void CParticleType::SetTexture(const std::string& path) {
    StoreIfChanged(texturePath_, path, Host(), ProjectChange::Textures);
    textureRead_ = textureImage_.Load(ResolvePath(path), -1, -1, true);
}

ColorRef CParticleType::ColorAt(float lifeFraction) const {
    switch (colorMode_) {
    case GradientOverLife:
        return colorGradient_.Evaluate(lifeFraction);
    case GradientAtRandom:
        // A random point on the gradient in steps of 1/10000; for example, a draw of 12345 gives
        // 0.2345.
        return colorGradient_.Evaluate(static_cast<float>(DrawRandom() % 10000) / 10000.0f);
    case RandomKeyColor:
        // With one key or none there is nothing to pick from, so the start of the gradient is
        // used.
        if (colorGradient_.KeyCount() > 1) {
            return colorGradient_.ColorAt(DrawRandom() % colorGradient_.KeyCount());
        }
        return colorGradient_.Evaluate(0.0f);
    default:
        // Unknown color modes give 0.
        return 0;
    }
}

float CParticleType::FrameInterval(float lifeFraction) const {
    return frameIntervalCurve_.Evaluate(lifeFraction, CParamCurve::kFreshSeed);
}

void CParticleType::SetAdditive(bool additive) {
    StoreIfChanged(additive_, additive, Host());
}
void CParticleType::SetReservedFlagA(bool value) {
    StoreIfChanged(reservedFlagA_, value, Host());
}
void CParticleType::SetReservedFlagB(bool value) {
    StoreIfChanged(reservedFlagB_, value, Host());
}
void CParticleType::SetReservedFlagC(bool value) {
    StoreIfChanged(reservedFlagC_, value, Host());
}
void CParticleType::SetAnimMode(int mode) {
    StoreIfChanged(animMode_, mode, Host());
}
void CParticleType::SetStartFrame(int startFrame) {
    StoreIfChanged(startFrame_, startFrame, Host());
}
void CParticleType::SetIntervalInSeconds(int inSeconds) {
    StoreIfChanged(intervalInSeconds_, inSeconds, Host());
}
void CParticleType::SetPivotX(int pivotX) {
    StoreIfChanged(pivotX_, pivotX, Host());
}
void CParticleType::SetPivotY(int pivotY) {
    StoreIfChanged(pivotY_, pivotY, Host());
}
void CParticleType::SetColorMode(int mode) {
    StoreIfChanged(colorMode_, mode, Host());
}
void CParticleType::SetRepeat(int repeat) {
    StoreIfChanged(repeat_, repeat, Host());
}

void CParticleType::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive.WriteInt32(kParticleTypeKind); // kind
    }
    SerializeTypeBody(archive);
    SerializeNodeBody(archive);
}

void CParticleType::SerializeTypeBody(CArchive& archive) {
    // On loading, the version checks below see the version read into this variable.
    std::int32_t version = kTypeVersion;
    archive.Transfer(version); // particle-type version
    archive.Transfer(intervalInSeconds_);
    archive.Transfer(animMode_);
    archive.Transfer(startFrame_);
    frameIntervalCurve_.Serialize(archive);
    archive.Transfer(reservedFlagC_);
    archive.Transfer(pivotX_);
    archive.Transfer(pivotY_);
    archive.Transfer(texturePath_);
    if (archive.IsLoading()) {
        // The picture is loaded right after the path is read, so it follows the path stored in the
        // archive.
        textureRead_ = textureImage_.Load(ResolvePath(texturePath_), -1, -1, true);
    }
    archive.Transfer(reservedFlagA_);
    archive.Transfer(reservedFlagB_);
    archive.Transfer(colorMode_);
    if (version >= 2) {
        archive.Transfer(repeat_);
    } else {
        repeat_ = 1;
    }
    if (version >= 3) {
        archive.Transfer(additive_);
    }
    colorGradient_.Serialize(archive);
    opacityCurve_.Serialize(archive);
}
