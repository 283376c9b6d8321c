#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/EffectNode.h"
#include "engine/EmitterMaskBuilder.h"
#include "image/RgbImage.h"

class CParticleType;

// The emitter mask an effect builds from a source picture: 4 bytes a pixel (red, green, blue,
// alpha), rows packed, row 0 first; a pixel emits when its fourth byte is non-zero.
struct SEmitterMask {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
};

// One effect placed in the project: its particle types are its children. Holds the top-level
// parameters the presets derive their curves from, the emitter-mask settings and the placement.
// What a simulation builds from them (the emitter mask, the cached births) belongs to the run.
// What reading an external mask picture or movie gives the effect. Reading it touches no effect, so
// a large picture can be read on another thread and given to the effect afterwards.
struct SMaskSourceFile {
    bool movie = false;
    // As read, and fitted into 256 x 256 (a movie keeps its size).
    int readWidth = 0;
    int readHeight = 0;
    int width = 0;
    int height = 0;
    int frameCount = 0;
    // A picture's first frame delay, a movie's frame rate.
    float frameDelay = 0.0f;
    // The picture's most frequent color (not for movies).
    ColorRef keyColor = 0;
    std::string signature;
};

class CParticleEffect : public CEffectNode {
public:
    static constexpr int kPresetHeaderVersion = 1;
    static constexpr int kHighestTolerance = 100;
    // The ranges the top-level parameter setters keep their values within.
    static constexpr float kLowestParameter = 0.1f;
    static constexpr float kHighestDensity = 100.0f;
    static constexpr float kHighestLife = 100.0f;
    static constexpr float kHighestParameter = 500.0f;

    explicit CParticleEffect(CEffectHost* host);

    // Storing writes kind, presetId and the preset header before the bodies; loading reads the
    // preset header (the reader has consumed kind and presetId).
    void Serialize(CArchive& archive) override;
    // As a child: kind and the bodies, without preset id and header.
    void SerializeAsChild(CArchive& archive) override;
    // Recomputes the curves from the top-level parameters; full also replaces colors, opacity and
    // birth rates. Nothing in a plain effect.
    virtual void RebuildPreset(bool full);

    CParticleType* AddParticleType();
    // The index-th child when it is a particle type.
    CParticleType* ParticleTypeAt(int index) const;

    // Top-level parameters: rounded to one decimal and clamped; a change rebuilds the preset.
    void SetDensity(float density); // also discards the cached births
    // Which births the settings give: a new value whenever a change makes the births a run cached
    // for this effect invalid. Values are unique in the process, so an effect made at the address
    // of a deleted one never matches what a run cached for that one.
    std::uint64_t BirthsRevision() const { return birthsRevision_; }
    void DiscardBirths();
    void SetSpeed(float speed);
    void SetSize(float size);
    void SetSpareParam(float value);
    void SetLife(float life);
    void SetParam1(float value);
    void SetParam2(float value);
    // Seconds, rounded to two decimals, kept within the project's length minus one frame.
    void SetStartTime(float seconds);
    void SetDuration(float seconds);
    float StartTime() const;
    float Duration() const;
    float MinSkip(float t) const;
    float MaxSkip(float t) const;

    // Mask settings: a change marks the mask stale (discarding the cached births) and flags the
    // project.
    void SetAreaKind(int kind);
    void SetUseBackground(bool useBackground);
    void SetInvertMask(int invert);
    void SetKeyColor(ColorRef color);
    void SetTolerance(int tolerance); // 0..100
    void SetRowRunStarts(bool value);
    void SetRowRunEnds(bool value);
    void SetColumnRunStarts(bool value);
    void SetColumnRunEnds(bool value);
    void SetFillArea(bool value);
    void SetAllEdges(bool value);
    // Records and analyses an external mask picture or movie: its size (fitted into 256 x 256),
    // frames, timing, file signature and, for pictures, the key color. False when it cannot be
    // read; the path is kept and every other setting stays as it was.
    bool SetMaskImage(const std::string& path);
    // The two halves of SetMaskImage: reading the file (failing when it cannot be read, with a
    // picture reader's reason when it gave one), and recording what was read.
    static SIoResult ReadMaskSource(const std::string& path, SMaskSourceFile& source);
    void SetMaskImage(const std::string& path, const SMaskSourceFile& source);
    void SetSpritePath(const std::string& path);
    // The mask must be built anew: discards the cached births, so every run rebuilds it.
    void MarkMaskStale();
    // Builds the emitter mask into mask by keying the source picture (the frame handed to the
    // simulation); a missing source or one without pixels leaves the mask empty. Changes nothing in
    // the effect, so runs on other threads may build theirs at the same time.
    void BuildMask(const CRgbImage* source, SEmitterMask& mask) const;
    SMaskKeying MaskKeying() const;

    // Placement and page state, stored as given.
    void SetOffsetX(float value);
    void SetOffsetY(float value);
    void SetScaleX(float value);
    void SetScaleY(float value);
    void SetKeepAspect(bool keep);
    void SetShowSpeed(bool show);
    void SetParam1Label(const std::string& label);
    void SetParam2Label(const std::string& label);
    void SetParam1Visible(bool visible);
    void SetParam2Visible(bool visible);

    CParamCurve& SpareCurve() { return spareCurve_; }
    CParamCurve& StartTimeCurve() { return startTimeCurve_; }
    CParamCurve& DurationCurve() { return durationCurve_; }
    CParamCurve& MinSkipCurve() { return minSkipCurve_; }
    CParamCurve& MaxSkipCurve() { return maxSkipCurve_; }
    const CParamCurve& SpareCurve() const { return spareCurve_; }
    const CParamCurve& StartTimeCurve() const { return startTimeCurve_; }
    const CParamCurve& DurationCurve() const { return durationCurve_; }
    const CParamCurve& MinSkipCurve() const { return minSkipCurve_; }
    const CParamCurve& MaxSkipCurve() const { return maxSkipCurve_; }

    int PresetId() const { return presetId_; }
    float Density() const { return density_; }
    float Speed() const { return speed_; }
    float Size() const { return size_; }
    float SpareParam() const { return spareParam_; }
    float Life() const { return life_; }
    int AreaKind() const { return areaKind_; }
    bool UseBackground() const { return useBackground_; }
    const std::string& MaskImagePath() const { return maskImagePath_; }
    int MaskWidth() const { return maskWidth_; }
    int MaskHeight() const { return maskHeight_; }
    const std::string& MaskSignature() const { return maskSignature_; }
    int MaskLoadCount() const { return maskLoadCount_; }
    int MaskFrameCount() const { return maskFrameCount_; }
    float MaskFrameDelay() const { return maskFrameDelay_; }
    int InvertMask() const { return invertMask_; }
    ColorRef KeyColor() const { return keyColor_; }
    int Tolerance() const { return tolerance_; }
    bool RowRunStarts() const { return rowRunStarts_; }
    bool RowRunEnds() const { return rowRunEnds_; }
    bool ColumnRunStarts() const { return columnRunStarts_; }
    bool ColumnRunEnds() const { return columnRunEnds_; }
    bool FillArea() const { return fillArea_; }
    bool AllEdges() const { return allEdges_; }
    const std::string& SpritePath() const { return spritePath_; }
    const std::string& SpriteSignature() const { return spriteSignature_; }
    int SpriteLoadCount() const { return spriteLoadCount_; }
    float OffsetX() const { return offsetX_; }
    float OffsetY() const { return offsetY_; }
    float ScaleX() const { return scaleX_; }
    float ScaleY() const { return scaleY_; }
    bool KeepAspect() const { return keepAspect_; }
    bool ShowSpeed() const { return showSpeed_; }
    const std::string& Param1Label() const { return param1Label_; }
    bool Param1Visible() const { return param1Visible_; }
    const std::string& Param2Label() const { return param2Label_; }
    bool Param2Visible() const { return param2Visible_; }
    float Param1() const { return param1_; }
    float Param2() const { return param2_; }

protected:
    // A particle type is going: its births may no longer be replayed.
    void ChildRemoved() override { DiscardBirths(); }
    // Preset constructors set their starting values directly, without rounding or rebuilding.
    void SetPresetStart(int presetId, float density, float speed, float size, float spareParam);
    void SetPresetParam1(float value) { param1_ = value; }

private:
    void SetTopLevel(float& field, float value, float highest);
    template <typename T, typename U> void SetMaskSetting(T& field, const U& value);
    void InstallSingleKey(CParamCurve& curve, float value);
    // The project's length minus one frame, in seconds.
    float LatestTime() const;
    void SerializeEffectBody(CArchive& archive);
    void ClampLoadedValues();

    CParamCurve spareCurve_;
    CParamCurve startTimeCurve_;
    CParamCurve durationCurve_;
    int presetId_ = 0;
    float density_ = 10.0f;
    float speed_ = 5.0f;
    float size_ = 10.0f;
    float spareParam_ = 5.0f;
    float life_ = 30.0f;
    int areaKind_ = 0;
    bool useBackground_ = false;
    CParamCurve minSkipCurve_;
    CParamCurve maxSkipCurve_;
    std::uint64_t birthsRevision_;
    std::string maskImagePath_;
    int maskWidth_ = 100;
    int maskHeight_ = 100;
    std::string maskSignature_;
    int maskLoadCount_ = 0;
    int maskFrameCount_ = 0;
    float maskFrameDelay_ = 0.0f;
    int invertMask_ = 0;
    ColorRef keyColor_ = MakeColorRef(255, 255, 255);
    int tolerance_ = 5;
    bool rowRunStarts_ = false;
    bool rowRunEnds_ = false;
    bool columnRunStarts_ = false;
    bool columnRunEnds_ = false;
    bool fillArea_ = false;
    bool allEdges_ = true;
    std::string spritePath_;
    std::string spriteSignature_;
    int spriteLoadCount_ = 0;
    float offsetX_ = 0.0f;
    float offsetY_ = 0.0f;
    float scaleX_ = 100.0f;
    float scaleY_ = 100.0f;
    bool keepAspect_ = true;
    bool showSpeed_ = true;
    std::string param1Label_;
    bool param1Visible_ = false;
    std::string param2Label_;
    bool param2Visible_ = false;
    float param1_ = 0.0f;
    float param2_ = 0.0f;
};
