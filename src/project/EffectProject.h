#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/EffectHost.h"
#include "engine/TextureRegistry.h"
#include "image/RgbImage.h"
#include "project/ProjectObserver.h"
#include "project/ProjectTypes.h"

class CArchive;
class CEffectNode;
class CParticle;
class CParticleCanvas;
class CParticleEffect;
class CSimulation;

// Size and frame-rate settings of one publish format.
struct SPublishSize {
    bool useProjectSize = true; // follow the stage size and frame rate
    bool keepAspect = true;     // the height follows the width in the stage's aspect
    int width = 0;
    int height = 0;
    float frameRate = 0.0f;
};

// The settings of a movie format (WebM, MP4, MOV).
struct SMovieSettings {
    SPublishSize size;
    int quality = 2; // level 0 (best) .. 5 (poorest)
    PublishBackground background = PublishBackground::Workspace;
    bool createHtml = false; // a page with the movie beside WebM and MP4
};

// The whole document: stage, background, the effects with the current one, the effect mode and
// the settings of every publish format, plus the texture registry of the particle types.
// Setters clamp where a range is given, and store and set the modified flag only on a change.
// The project is the host of its effects: they read its timing and flag it as modified.
class CEffectProject : public CEffectHost {
public:
    CEffectProject();
    ~CEffectProject();
    CEffectProject(const CEffectProject&) = delete;
    CEffectProject& operator=(const CEffectProject&) = delete;

    // Lifecycle. Reset gives every field its starting value but keeps path and modified.
    void Reset();
    // A new project: one "Fire" effect on the default logo picture, unmodified.
    bool InitDefaults();
    // Writes the project to its path through a temporary file beside it, so a failed save keeps
    // the previous file. Clears modified on success.
    bool Save();
    // Saves under a new path; a movie name still "Movie" becomes the new file's name. On failure
    // path and movie name are kept.
    bool SaveAs(const std::string& newPath);
    // Resets, then reads the file. On failure the project keeps what was read and LastFileError()
    // tells the file, the cause and the byte offset. messages receives nothing from the reader.
    bool Load(const std::string& filePath, std::vector<std::string>& messages);
    // The message of the last failed Save or Load.
    const std::string& LastFileError() const { return lastFileError_; }
    // Writes or reads the whole project record. Returns true when it ran to the end; loading
    // raises CArchiveError on a short or malformed record.
    bool Serialize(CArchive& archive);

    bool IsModified() const { return modified_; }
    void SetModified() { modified_ = true; }
    void ClearModified() { modified_ = false; }
    // Sets the modified flag and tells the observers what changed.
    void NoteChange(ProjectChange change) override;
    // Observers are told of every change stored from now on, in the order they were added.
    void AddObserver(CProjectObserver* observer);
    void RemoveObserver(CProjectObserver* observer);
    bool HasPath() const { return !path_.empty(); }
    const std::string& GetPath() const { return path_; }

    // Effect list.
    CParticleEffect* CreateEffect(int presetId);
    bool RemoveEffect(CEffectNode* effect);
    int IndexOf(const CEffectNode* effect) const;
    CEffectNode* EffectAt(int index) const override;
    int EffectCount() const override { return static_cast<int>(effects_.size()); }
    CEffectNode* FirstEffect();
    CEffectNode* NextEffect();
    void SetCurrentEffect(int index);
    CEffectNode* CurrentEffect() const { return currentEffect_; }
    // The current effect when it is an effect node (kind 0).
    CParticleEffect* CurrentEditableEffect() const;
    // Replaces the first effect by the preset named by the last component of text (when it names
    // one), marks its mask stale and, with useLogo, gives it the default logo picture as mask.
    void SetPreset(const std::string& text, bool useLogo);
    const std::string& PresetName() const { return presetName_; }
    // Discards the cached births of every effect.
    void ClearEffectCaches();

    // Stage.
    void SetStageWidth(int width);
    void SetStageHeight(int height);
    void SetFrameRate(float frameRate);
    void SetDuration(int frames);
    int StageWidth() const { return stageWidth_; }
    int StageHeight() const { return stageHeight_; }
    float FrameRate() const override { return frameRate_; }
    int DurationFrames() const override { return durationFrames_; }
    float DurationSeconds() const { return static_cast<float>(durationFrames_) / frameRate_; }
    void SetEffectMode(EffectMode mode);
    EffectMode GetEffectMode() const override { return effectMode_; }
    bool StartsWithFullEffect() const {
        return effectMode_ == EffectMode::Ending || effectMode_ == EffectMode::Looping;
    }
    void SetLoopFlag(bool loop);
    bool LoopFlag() const { return loopFlag_; }
    void SetRandomSeed(int seed);
    int RandomSeed() const override { return randomSeed_; }
    int CurrentFrame() const { return currentFrame_; }

    // Background.
    void SetUseBackgroundImage(bool use);
    bool UsesBackgroundImage() const { return useBackgroundImage_; }
    // Stores the path and loads the background; on failure the old path is put back.
    bool SetBackgroundPath(const std::string& newPath);
    // Reads size, frame count and frame rate of the background file.
    bool LoadBackground();
    BackgroundKind GetBackgroundKind() const { return BackgroundKindOf(backgroundPath_); }
    // By the extension: none, "swf", "gif" or any other picture.
    static BackgroundKind BackgroundKindOf(const std::string& path);
    bool IsAnimatedBackground() const { return backgroundFrameCount_ > 1; }
    float BackgroundDurationSeconds() const {
        return static_cast<float>(backgroundFrameCount_) / backgroundFrameRate_;
    }
    const std::string& BackgroundPath() const { return backgroundPath_; }
    int BackgroundLoadCount() const { return backgroundLoadCount_; }
    const std::string& BackgroundStamp() const { return backgroundStamp_; }
    int BackgroundWidth() const { return backgroundWidth_; }
    int BackgroundHeight() const { return backgroundHeight_; }
    float BackgroundFrameRate() const { return backgroundFrameRate_; }
    int BackgroundFrameCount() const { return backgroundFrameCount_; }
    void SetFlatBackgroundColor(ColorRef color);
    ColorRef FlatBackgroundColor() const { return flatBackgroundColor_; }
    void SetTransparencyMode(TransparencyMode mode);
    TransparencyMode GetTransparencyMode() const { return transparencyMode_; }
    void SetTransparentColor(ColorRef color);
    ColorRef TransparentColor() const { return transparentColor_; }
    void SetTransparencyTolerance(float tolerance);
    float TransparencyTolerance() const { return transparencyTolerance_; }
    bool Reserved1() const { return reserved1_; }
    bool Reserved2() const { return reserved2_; }
    int Reserved3() const { return reserved3_; }

    // Publish settings.
    void SetPublishFormat(PublishFormat format);
    PublishFormat GetPublishFormat() const { return publishFormat_; }
    void SetAviUseProjectSize(bool use);
    void SetAviKeepAspect(bool keep);
    void SetAviWidth(int width);
    void SetAviHeight(int height);
    void SetAviFrameRate(float frameRate);
    void SetAviCodec(std::uint32_t fourcc);
    void SetAviQuality(int quality);
    void SetAviKeyFrameRate(int frames);
    void SetAviDataRate(int rate);
    void SetSwfUseProjectSize(bool use);
    void SetSwfWidth(int width);
    void SetSwfHeight(int height);
    void SetSwfKeepAspect(bool keep);
    void SetSwfFrameRate(float frameRate);
    void SetSwfQuality(int quality);
    void SetFlvUseProjectSize(bool use);
    void SetFlvWidth(int width);
    void SetFlvHeight(int height);
    void SetFlvKeepAspect(bool keep);
    void SetFlvFrameRate(float frameRate);
    void SetFlvQuality(int quality);
    void SetImageUseProjectSize(bool use);
    void SetImageWidth(int width);
    void SetImageHeight(int height);
    void SetImageKeepAspect(bool keep);
    void SetImageFrameRate(float frameRate);
    void SetImageFormat(ImageFormat format);
    void SetJpegQuality(int quality);
    void SetGifUseProjectSize(bool use);
    void SetGifWidth(int width);
    void SetGifHeight(int height);
    void SetGifKeepAspect(bool keep);
    void SetGifFrameRate(float frameRate);
    void SetGifColorBits(int bits);
    void SetAviBackground(PublishBackground background);
    void SetSwfBackground(PublishBackground background);
    void SetFlvBackground(PublishBackground background);
    void SetImageBackground(PublishBackground background);
    void SetGifBackground(PublishBackground background);
    void SetPublishFlatColor(ColorRef color);
    void SetVideoCodec(VideoCodec codec);
    void SetSwfCreateHtml(bool create);
    void SetSaveAlphaSeparately(bool separate);
    // Applies to every format published with a transparent background; values outside the
    // enumeration are stored as the default.
    void SetPublishAlpha(AlphaMode mode);
    void SetMovieName(const std::string& name);
    // Both also remember the value in the settings store.
    void SetOutputFolder(const std::string& folder);
    void SetOutputPath(const std::string& path);

    const SPublishSize& AviSize() const { return avi_; }
    const SPublishSize& SwfSize() const { return swf_; }
    const SPublishSize& FlvSize() const { return flv_; }
    const SPublishSize& ImageSize() const { return image_; }
    const SPublishSize& GifSize() const { return gif_; }
    bool AviUseProjectSize() const { return avi_.useProjectSize; }
    bool AviKeepAspect() const { return avi_.keepAspect; }
    int AviWidth() const { return avi_.width; }
    int AviHeight() const { return avi_.height; }
    float AviFrameRate() const { return avi_.frameRate; }
    std::uint32_t AviCodec() const { return aviCodec_; }
    int AviQuality() const { return aviQuality_; }
    int AviKeyFrameRate() const { return aviKeyFrameRate_; }
    int AviDataRate() const { return aviDataRate_; }
    bool SwfUseProjectSize() const { return swf_.useProjectSize; }
    bool SwfKeepAspect() const { return swf_.keepAspect; }
    int SwfWidth() const { return swf_.width; }
    int SwfHeight() const { return swf_.height; }
    float SwfFrameRate() const { return swf_.frameRate; }
    int SwfQuality() const { return swfQuality_; }
    bool FlvUseProjectSize() const { return flv_.useProjectSize; }
    bool FlvKeepAspect() const { return flv_.keepAspect; }
    int FlvWidth() const { return flv_.width; }
    int FlvHeight() const { return flv_.height; }
    float FlvFrameRate() const { return flv_.frameRate; }
    int FlvQuality() const { return flvQuality_; }
    bool ImageUseProjectSize() const { return image_.useProjectSize; }
    bool ImageKeepAspect() const { return image_.keepAspect; }
    int ImageWidth() const { return image_.width; }
    int ImageHeight() const { return image_.height; }
    float ImageFrameRate() const { return image_.frameRate; }
    ImageFormat GetImageFormat() const { return imageFormat_; }
    int JpegQuality() const { return jpegQuality_; }
    bool GifUseProjectSize() const { return gif_.useProjectSize; }
    bool GifKeepAspect() const { return gif_.keepAspect; }
    int GifWidth() const { return gif_.width; }
    int GifHeight() const { return gif_.height; }
    float GifFrameRate() const { return gif_.frameRate; }
    int GifColorBits() const { return gifColorBits_; }
    PublishBackground AviBackground() const { return aviBackground_; }
    PublishBackground SwfBackground() const { return swfBackground_; }
    PublishBackground FlvBackground() const { return flvBackground_; }
    PublishBackground ImageBackground() const { return imageBackground_; }
    PublishBackground GifBackground() const { return gifBackground_; }
    ColorRef PublishFlatColor() const { return publishFlatColor_; }
    VideoCodec GetVideoCodec() const { return videoCodec_; }
    bool SwfCreateHtml() const { return swfCreateHtml_; }
    bool SaveAlphaSeparately() const { return saveAlphaSeparately_; }
    AlphaMode PublishAlpha() const { return publishAlpha_; }
    const std::string& MovieName() const { return movieName_; }
    const std::string& OutputFolder() const { return outputFolder_; }
    const std::string& OutputPath() const { return outputPath_; }

    // The movie formats, each with settings of its own; the setters ignore other formats.
    static bool IsMovieFormat(PublishFormat format);
    // The format's settings (a movie format's; the WebM ones for any other format).
    const SMovieSettings& MovieSettings(PublishFormat format) const;
    void SetMovieUseProjectSize(PublishFormat format, bool use);
    void SetMovieWidth(PublishFormat format, int width);
    void SetMovieHeight(PublishFormat format, int height);
    void SetMovieKeepAspect(PublishFormat format, bool keep);
    void SetMovieFrameRate(PublishFormat format, float frameRate);
    void SetMovieQuality(PublishFormat format, int quality);
    // MP4 cannot carry alpha: a transparent background is not taken for it.
    void SetMovieBackground(PublishFormat format, PublishBackground background);
    void SetMovieCreateHtml(PublishFormat format, bool create);
    // Whether the format can keep a transparent background.
    static bool FormatCarriesAlpha(PublishFormat format);

    // What the publish run produces for the chosen format.
    int PublishWidth() const;
    int PublishHeight() const;
    float PublishFrameRate() const { return frameRate_; }
    int PublishFrameCount() const { return durationFrames_; }
    bool PublishIsTransparent() const;
    // The background setting of a publish format (flat colour for an unknown one).
    PublishBackground FormatBackground(PublishFormat format) const;
    PublishBackground PublishBackgroundSetting() const { return FormatBackground(publishFormat_); }
    // Quantiser and bit rate (kbit/s) of the quality levels 0 (best) to 5 (poor).
    static int QualityQuantizer(int level);
    static int QualityBitRate(int level);
    // Copies the stage size and rate into every format that follows the stage (all with force).
    void SyncPublishSizes(bool force);

    // Simulation. PrepareSimulation empties the live list, creates one emitter per effect timed by
    // the effect mode and makes the current frame -1.
    void PrepareSimulation();
    // Advances the simulation to frame (time frame / frame rate). Effects whose births for the
    // frame are not cached rebuild their mask from maskImage (null counts as a picture without
    // pixels: the mask is empty and the effect emits nothing) and, when scratchImage is given, a
    // display copy of maskImage goes into it; outMasksReady tells whether every effect had its
    // births cached. Then every live object is updated and the dead ones are removed.
    void SimulateFrame(int frame, const CRgbImage* maskImage, bool& outMasksReady, CRgbImage* scratchImage);
    // Draws every live particle, oldest first, at origin - position x scale.
    void DrawParticles(CParticleCanvas& canvas, float originX, float originY, float scaleX, float scaleY);
    int LiveObjectCount() const;
    // The live objects in list order: emitters and particles.
    const std::vector<CParticle*>& LiveObjects() const;
    // The Ending and Looping modes start the movie full: publishing pre-builds the end of the
    // timeline first, and a return to frame 0 continues the running simulation.
    bool UsesPrebuild() const { return StartsWithFullEffect(); }
    void DiscardSimulationOf(const CEffectNode& node) override;

    // Texture registry of the particle types: one entry a texture file with its frame count.
    int RegisterTextures();
    int RegisterTexture(const std::string& name, int frameCount) override;
    int FindTexture(const std::string& name) const override;
    int TextureCount() const { return textures_.Count(); }
    const std::vector<std::pair<std::string, int>>& TextureNames() const { return textures_.Names(); }
    void UploadTextures(const std::vector<unsigned int>& names, CParticleCanvas& canvas);

private:
    void TellObservers(ProjectChange change) const;
    void SerializeHeader(CArchive& archive, std::int32_t version);
    void ClampLoadedValues();
    void SerializeEffects(CArchive& archive, std::int32_t currentIndex);
    void SerializeTail(CArchive& archive);
    void SetFormatUseProjectSize(SPublishSize& size, bool use);
    void SetFormatWidth(SPublishSize& size, int width, bool clearsCaches);
    void SetFormatHeight(SPublishSize& size, int height, bool clearsCaches);
    void SetFormatKeepAspect(SPublishSize& size, bool keep, bool clearsCaches);
    void SetFormatFrameRate(SPublishSize& size, float frameRate, bool clearsCaches);
    // stageHeight x width / stageWidth in integer arithmetic.
    int AspectHeight(int width) const;
    const SPublishSize* FormatSize(PublishFormat format) const;
    SMovieSettings* EditableMovieSettings(PublishFormat format);
    // A file needs version 6 when it holds anything that version 5 cannot.
    bool NeedsMovieRecords() const;
    void SerializeMovieRecords(CArchive& archive);
    void DefaultMovieRecords();

    std::vector<std::unique_ptr<CEffectNode>> effects_;
    // The live objects; emptied before any effect is deleted.
    std::unique_ptr<CSimulation> simulation_;
    std::string presetName_;
    PublishFormat publishFormat_ = PublishFormat::Avi;
    SPublishSize avi_;
    std::uint32_t aviCodec_ = 0;
    int aviQuality_ = 0;
    int aviKeyFrameRate_ = 0;
    int aviDataRate_ = 0;
    SPublishSize swf_;
    int swfQuality_ = 0;
    SPublishSize flv_;
    int flvQuality_ = 0;
    SPublishSize image_;
    bool swfCreateHtml_ = true;
    ImageFormat imageFormat_ = ImageFormat::Png;
    int jpegQuality_ = 0;
    SPublishSize gif_;
    int gifColorBits_ = 0;
    std::array<SMovieSettings, 3> movies_; // WebM, MP4, MOV
    ColorRef publishFlatColor_ = 0;
    TransparencyMode transparencyMode_ = TransparencyMode::FromBackground;
    ColorRef transparentColor_ = 0;
    float transparencyTolerance_ = 0.0f;
    PublishBackground imageBackground_ = PublishBackground::Transparent;
    PublishBackground gifBackground_ = PublishBackground::Workspace;
    PublishBackground swfBackground_ = PublishBackground::Workspace;
    PublishBackground flvBackground_ = PublishBackground::Workspace;
    PublishBackground aviBackground_ = PublishBackground::Transparent;
    VideoCodec videoCodec_ = VideoCodec::Sorenson;
    std::string movieName_;
    std::string outputFolder_;
    std::string outputPath_;
    bool saveAlphaSeparately_ = false;
    AlphaMode publishAlpha_ = kDefaultPublishAlpha;
    std::size_t effectCursor_ = 0;
    bool useBackgroundImage_ = false;
    std::string backgroundPath_;
    int backgroundLoadCount_ = 0;
    std::string backgroundStamp_;
    bool reserved1_ = false;
    bool reserved2_ = false;
    int reserved3_ = 0;
    int backgroundWidth_ = 0;
    int backgroundHeight_ = 0;
    float backgroundFrameRate_ = 0.0f;
    int backgroundFrameCount_ = 0;
    CEffectNode* currentEffect_ = nullptr;
    int stageWidth_ = 0;
    int stageHeight_ = 0;
    float frameRate_ = 0.0f;
    int durationFrames_ = 0;
    bool loopFlag_ = true;
    EffectMode effectMode_ = EffectMode::Looping;
    ColorRef flatBackgroundColor_ = 0;
    std::string path_;
    bool modified_ = false;
    int randomSeed_ = 0;
    int currentFrame_ = -2;
    CTextureRegistry textures_;
    std::string lastFileError_;
    std::vector<CProjectObserver*> observers_;
};
