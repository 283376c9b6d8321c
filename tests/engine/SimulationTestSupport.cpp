/*
 * Helpers that build the engine tests' projects and inputs. They make a black RGB picture with one
 * white block, set parameter curves to one constant or to a random range, and add the plain effect
 * the tests measure against. They also step a project over frames while collecting checksums and
 * write a two-colour animated GIF through giflib.
 */
#include "SimulationTestSupport.h"

#include <algorithm>
#include <gif_lib.h>
#include <memory>

#include "TestEffectHost.h"
#include "engine/ParamCurve.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "engine/SimulationChecksum.h"

// Pixels are packed three bytes each, with row stride width * 3; for example (10, 5) in a 40-wide
// picture starts at byte (5 * 40 + 10) * 3 = 630. The block is not clipped, so it must lie inside
// the picture.
CRgbImage PictureWithWhiteBlock(int width, int height, int left, int top, int blockWidth, int blockHeight) {
    CRgbImage picture;
    picture.Create(width, height, false);
    for (int row = top; row < top + blockHeight; ++row) {
        for (int column = left; column < left + blockWidth; ++column) {
            for (int channel = 0; channel < 3; ++channel) {
                picture.Bits()[(row * width + column) * 3 + channel] = 255;
            }
        }
    }
    return picture;
}

void SetConstant(CParamCurve& curve, float value) {
    // Drops all existing keys and turns off randomness; one key at time 0 then gives the same
    // value at any time.
    curve.Clear();
    curve.SetRandomEnabled(false);
    curve.AddKey(std::make_unique<CParamKey>(nullptr, 0.0f, value));
}

void SetAbsoluteRange(CParamCurve& curve, float low, float high) {
    curve.Clear();
    // Random mode 0 and a key holding low and high make each draw fall in [low, high]; the key's
    // own value is 0.
    curve.SetRandomEnabled(true);
    curve.SetRandomMode(0);
    curve.AddKey(std::make_unique<CParamKey>(nullptr, 0.0f, 0.0f, low, high));
}

CParticleEffect* AddPlainEffect(CTestEffectHost& project, float birthRate) {
    CParticleEffect* effect = project.CreateEffect(0);
    effect->SetAreaKind(1);
    effect->SetFillArea(true);
    // Minimum and maximum skip are both 1, so every pixel of the area is an emission point: a 20 x
    // 20 block gives 400.
    SetConstant(effect->MinSkipCurve(), 1.0f);
    SetConstant(effect->MaxSkipCurve(), 1.0f);
    CParticleType* type = effect->AddParticleType();
    using enum NodeCurve;
    SetConstant(type->Curve(BirthRateCurve), birthRate);
    SetConstant(type->Curve(LifeCurve), 1.0f);
    SetConstant(type->Curve(SpeedBase), 10.0f);
    SetAbsoluteRange(type->Curve(DirectionBase), 0.0f, 6.28f);
    SetConstant(type->Curve(WidthBase), 4.0f);
    SetConstant(type->Curve(SpinBase), 90.0f);
    for (NodeCurve curve : {SpeedOverLife, DirectionOverLife, WidthOverLife, SpinOverLife}) {
        SetConstant(type->Curve(curve), 1.0f);
    }
    // Two life keys fade opacity from 1 at birth to 0 at the end of life.
    type->OpacityCurve().AddKey(std::make_unique<CLifeKey>(nullptr, 0.0f, 1.0f));
    type->OpacityCurve().AddKey(std::make_unique<CLifeKey>(nullptr, 1.0f, 0.0f));
    return effect;
}

CParticleType* PlainType(CParticleEffect& effect) {
    return effect.ParticleTypeAt(0);
}

std::vector<std::string> SimulateFrames(CTestEffectHost& project, int from, int to, const CRgbImage* source) {
    std::vector<std::string> checksums;
    // Shared by every frame of the loop and never shown to the caller.
    bool masksReady = false;
    for (int frame = from; frame <= to; ++frame) {
        project.SimulateFrame(frame, source, masksReady, nullptr);
        checksums.push_back(SimulationChecksum(project.LiveObjects()));
    }
    return checksums;
}

// Writes a GIF89 with a black-and-white palette. Each frame gets a graphics control block with the
// given delay, then width x height pixels, all of colour index frame % 2: black on even frames,
// white on odd ones. After the first failing call, ok stays false and writing stops.
bool WriteFlatGif(const std::string& path, int width, int height, int frameCount, int delay) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) {
        return false;
    }
    const GifColorType colors[2] = {{0, 0, 0}, {255, 255, 255}};
    ColorMapObject* palette = GifMakeMapObject(2, colors);
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, width, height, 1, 0, palette) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<std::size_t>(width));
    for (int frame = 0; ok && frame < frameCount; ++frame) {
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, delay, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        const int length = static_cast<int>(EGifGCBToExtension(&control, extension));
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, length, extension) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
        std::fill(row.begin(), row.end(), static_cast<GifPixelType>(frame % 2));
        for (int y = 0; ok && y < height; ++y) {
            ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
        }
    }
    GifFreeMapObject(palette);
    // The file is closed even after a failed write, so the handle is released; the result is true
    // only if both writing and closing succeeded.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}
