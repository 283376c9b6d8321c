#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/ColorRef.h"
#include "base/ReplacingFile.h"
#include "engine/EffectHost.h"
#include "engine/MediaKind.h"
#include "project/OutputDefaults.h"
#include "project/ProjectObserver.h"
#include "project/ProjectTypes.h"
#include "project/PublishSettings.h"

class CArchive;
class CEffectNode;
class CParticleEffect;

// The whole document: stage, background, the effects with the current one, the effect mode and
// the settings of every publish format.
// Setters clamp where a range is given, and store and set the modified flag only on a change.
// The project is the host of its effects: they read its timing and flag it as modified. It holds
// no simulation: each preview and each publish run simulates the effects in a run of its own.
// What reading a background picture or movie gives the project.
struct SBackgroundFile {
    std::string stamp;
    int width = 0;
    int height = 0;
    int frameCount = 1;
    // Only a movie or an animation gives a rate; a still keeps the rate the project had.
    bool hasFrameRate = false;
    float frameRate = 0.0f;
};

class CEffectProject : public CEffectHost {
public:
    // The limits the setters keep the stage, the length and the transparency tolerance within.
    static constexpr int kMinStageSize = 10;
    static constexpr int kMaxStageSize = 5000;
    static constexpr int kMaxDurationFrames = 100000;
    static constexpr float kMaxTransparencyTolerance = 100.0f;

    // Output folder and path start in the documents folder until the program hands the user's.
    CEffectProject();
    explicit CEffectProject(SOutputDefaults outputDefaults);
    ~CEffectProject();
    CEffectProject(const CEffectProject&) = delete;
    CEffectProject& operator=(const CEffectProject&) = delete;

    // Lifecycle. Reset gives every field its starting value but keeps path and modified.
    void Reset();
    // The output folder and path Reset and InitDefaults start from.
    void SetOutputDefaults(SOutputDefaults defaults) { outputDefaults_ = std::move(defaults); }
    const SOutputDefaults& OutputDefaults() const { return outputDefaults_; }
    // A new project: one "Fire" effect on the default logo picture, unmodified.
    bool InitDefaults();
    // Writes the project to its path through a temporary file beside it, so a failed save keeps
    // the previous file, holding the file's lock (CFileLock) meanwhile so that another program's
    // change of it is not lost half-way. A read-only file is refused. Clears modified on success.
    // A failure's message names the file and the cause.
    SIoResult Save(CReplacingFile::Replace mode = CReplacingFile::Replace::Existing);
    // Saves under a new path; a movie name still "Movie" becomes the new file's name. On failure
    // path and movie name are kept. With NeverExisting an existing file is not replaced.
    SIoResult SaveAs(const std::string& newPath,
                     CReplacingFile::Replace mode = CReplacingFile::Replace::Existing);
    // Resets, then reads the file. On failure the project keeps what was read and the message
    // tells the file, the cause and the byte offset. messages receives nothing from the reader.
    SIoResult Load(const std::string& filePath, std::vector<std::string>& messages);
    // Resets, then reads a whole project record (a file's bytes, an undo step). On failure the
    // project keeps what was read and the message tells the cause and the byte offset.
    SIoResult ReadRecord(std::vector<std::uint8_t> record);
    // Writes or reads the whole project record (CProjectRecord, the layout of project files and
    // undo steps). Returns true when it ran to the end; loading raises CArchiveError on a short or
    // malformed record, which ReadRecord turns into its result.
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
    // The effect the Effect Source and Fine Tune pages edit.
    CEffectNode* FirstEffect() const { return EffectAt(0); }
    void SetCurrentEffect(int index);
    CEffectNode* CurrentEffect() const { return currentEffect_; }
    // The current effect when it is an effect node (kind 0).
    CParticleEffect* CurrentEditableEffect() const;
    // Replaces the first effect by the preset named by the last component of text (when it names
    // one), marks its mask stale and, with useLogo, gives it the default logo picture as mask.
    void SetPreset(const std::string& text, bool useLogo);
    const std::string& PresetName() const { return presetName_; }
    // Discards the births every run has cached for every effect.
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

    // Background.
    void SetUseBackgroundImage(bool use);
    bool UsesBackgroundImage() const { return useBackgroundImage_; }
    // Stores the path and loads the background; on failure the old path is put back.
    bool SetBackgroundPath(const std::string& newPath);
    // The two halves of SetBackgroundPath: reading the file, which touches no project (so a large
    // picture can be read on another thread; false when it cannot be read), and storing the path
    // with what was read.
    static bool ReadBackgroundFile(const std::string& path, SBackgroundFile& background);
    void SetBackgroundPath(const std::string& newPath, const SBackgroundFile& background);
    // Reads size, frame count and frame rate of the background file.
    bool LoadBackground();
    void StoreBackground(const SBackgroundFile& background);
    MediaKind GetBackgroundKind() const { return MediaKindOf(backgroundPath_); }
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

    // Publish settings: the chosen format, every format's record and what all formats share, read
    // from the record. Every change is an edit of the record: EditPublish calls edit with it, whose
    // setters keep each format's rules, and then, once for all it changed, flags the project, tells
    // the observers and clears the effect caches when a size or rate they were built for changed.
    const CPublishSettings& PublishSettings() const { return publish_; }
    void EditPublish(const std::function<void(CPublishSettings&)>& edit);

    // What the publish run produces for the chosen format.
    int PublishWidth() const;
    int PublishHeight() const;
    // Publishing runs at the stage rate, whatever rate the format stores. The simulation steps
    // once per stage frame and the effect modes count their timing (duration, intro and ending,
    // the loop's prebuild) in stage frames, so another rate would change the movie's speed or
    // drop and repeat frames. A format's own rate is still kept, shown and stored as files have
    // always held it, and it follows the stage while the format uses the project size.
    float PublishFrameRate() const { return frameRate_; }
    int PublishFrameCount() const { return durationFrames_; }
    bool PublishIsTransparent() const;
    PublishBackground PublishBackgroundSetting() const {
        return publish_.Background(publish_.ChosenFormat());
    }
    // Copies the stage size and rate into every format that follows the stage (all with force).
    void SyncPublishSizes(bool force);

    // The Ending and Looping modes start the movie full: publishing pre-builds the end of the
    // timeline first, and a return to frame 0 continues the running simulation.
    bool UsesPrebuild() const { return StartsWithFullEffect(); }

private:
    // The record reads and writes the fields as they are, past the setters.
    friend class CProjectRecord;

    void TellObservers(ProjectChange change) const;
    SStageSize Stage() const { return {stageWidth_, stageHeight_, frameRate_}; }
    // Clears the effect caches when the edit changed a size or rate they were built for, then
    // flags the change.
    void NotePublishChanges(const SPublishChanges& changes);

    std::vector<std::unique_ptr<CEffectNode>> effects_;
    std::string presetName_;
    CPublishSettings publish_;
    TransparencyMode transparencyMode_ = TransparencyMode::FromBackground;
    ColorRef transparentColor_ = 0;
    float transparencyTolerance_ = 0.0f;
    SOutputDefaults outputDefaults_;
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
    std::vector<CProjectObserver*> observers_;
};
