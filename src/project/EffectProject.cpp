#include "project/EffectProject.h"

#include <algorithm>
#include <limits>

#include "base/Archive.h"
#include "base/FileLock.h"
#include "base/FileStamp.h"
#include "base/Paths.h"
#include "engine/ModifiedFlag.h"
#include "engine/ParticleEffect.h"
#include "engine/PresetFactory.h"
#include "engine/SimulationRandom.h"
#include "engine/MediaProbe.h"
#include "project/ProjectFile.h"
#include "project/ProjectRecord.h"

namespace {

constexpr int kFirePresetId = 1;

std::string LogoPath() {
    return JoinPath(AppFolder(), "Source/Logo.bmp");
}

CParticleEffect* AsEffect(CEffectNode* node) {
    return node && node->Kind() == CEffectNode::kEffectKind ? static_cast<CParticleEffect*>(node) : nullptr;
}

} // namespace

CEffectProject::CEffectProject() : CEffectProject(SOutputDefaults::InDocuments()) {
}

CEffectProject::CEffectProject(SOutputDefaults outputDefaults) : outputDefaults_(std::move(outputDefaults)) {
    Reset();
}

// The runs still registered let go of the effects before they are deleted.
CEffectProject::~CEffectProject() {
    ReleaseSimulations();
}

void CEffectProject::Reset() {
    ForgetSimulatedEffects();
    effects_.clear();
    currentEffect_ = nullptr;

    stageWidth_ = 300;
    stageHeight_ = 300;
    frameRate_ = 20.0f;
    durationFrames_ = 120;
    loopFlag_ = true;
    effectMode_ = EffectMode::Looping;
    flatBackgroundColor_ = 0;
    randomSeed_ = DrawRandom();

    presetName_ = "Fire";
    publishFormat_ = PublishFormat::Avi;
    publish_.Reset(Stage());
    publishFlatColor_ = 0;
    transparencyMode_ = TransparencyMode::FromBackground;
    transparentColor_ = 0;
    transparencyTolerance_ = 5.0f;
    videoCodec_ = VideoCodec::Sorenson;
    movieName_ = "Movie";
    outputFolder_ = outputDefaults_.folder;
    outputPath_ = outputDefaults_.path;
    publishAlpha_ = kDefaultPublishAlpha;

    useBackgroundImage_ = false;
    backgroundPath_.clear();
    backgroundLoadCount_ = 0;
    backgroundStamp_.clear();
    backgroundWidth_ = 0;
    backgroundHeight_ = 0;
    backgroundFrameRate_ = 0.0f;
    backgroundFrameCount_ = 0;
}

bool CEffectProject::InitDefaults() {
    path_.clear();
    Reset();
    if (CParticleEffect* fire = CreateEffect(kFirePresetId)) {
        fire->SetMaskImage(LogoPath());
    }
    modified_ = false;
    return true;
}

bool CEffectProject::Save(CReplacingFile::Replace mode) {
    CArchive archive;
    Serialize(archive);
    std::string error;
    CFileLock lock;
    if (!lock.Lock(path_)) {
        lastFileError_ = "Failed to save the project file " + path_ + ": " + lock.ErrorText();
        return false;
    }
    if (!WriteProjectFile(path_, archive.Bytes(), error, mode)) {
        lastFileError_ = "Failed to save the project file " + path_ + ": " + error;
        return false;
    }
    lastFileError_.clear();
    modified_ = false;
    return true;
}

// The new movie name goes into the saved file too, so the file and the project agree.
bool CEffectProject::SaveAs(const std::string& newPath, CReplacingFile::Replace mode) {
    const std::string oldPath = path_;
    const std::string oldMovieName = movieName_;
    path_ = newPath;
    if (EqualsNoCase(movieName_, "Movie")) {
        movieName_ = WithoutExtension(FileNameOf(newPath));
    }
    if (Save(mode)) {
        return true;
    }
    path_ = oldPath;
    movieName_ = oldMovieName;
    return false;
}

bool CEffectProject::Load(const std::string& filePath, std::vector<std::string>& /*messages*/) {
    Reset();
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadProjectFile(filePath, bytes, error)) {
        lastFileError_ = "Failed to read project file " + filePath + ": " + error;
        return false;
    }
    CArchive archive(std::move(bytes));
    try {
        Serialize(archive);
    } catch (const CArchiveError& failure) {
        lastFileError_ = "Failed to read project file " + filePath + ": " + failure.what() + " at byte " +
                         std::to_string(failure.Offset());
        return false;
    }
    lastFileError_.clear();
    path_ = filePath;
    modified_ = false;
    return true;
}

bool CEffectProject::Serialize(CArchive& archive) {
    CProjectRecord(*this).Serialize(archive);
    return true;
}

AlphaMode CEffectProject::KnownAlphaModeOrDefault(AlphaMode mode) {
    return mode == AlphaMode::Classic || mode == AlphaMode::Straight || mode == AlphaMode::Premultiplied
               ? mode
               : kDefaultPublishAlpha;
}

CParticleEffect* CEffectProject::CreateEffect(int presetId) {
    std::unique_ptr<CParticleEffect> effect = CreatePresetEffect(presetId, this);
    if (!effect) {
        return nullptr;
    }
    CParticleEffect* created = effect.get();
    effects_.push_back(std::move(effect));
    currentEffect_ = created;
    return created;
}

bool CEffectProject::RemoveEffect(CEffectNode* effect) {
    const int previousCurrent = IndexOf(currentEffect_);
    const int index = IndexOf(effect);
    if (effect && index >= 0) {
        if (currentEffect_ == effect) {
            currentEffect_ = nullptr;
        }
        DiscardSimulationOf(*effect);
        effects_.erase(effects_.begin() + index);
        NoteChange(ProjectChange::EffectParameters);
    }
    if (previousCurrent != -1) {
        const int candidate = std::max(previousCurrent - 1, 0);
        if (candidate < EffectCount()) {
            currentEffect_ = EffectAt(candidate);
        }
    }
    return true;
}

int CEffectProject::IndexOf(const CEffectNode* effect) const {
    for (int i = 0; i < EffectCount(); ++i) {
        if (effects_[static_cast<std::size_t>(i)].get() == effect) {
            return i;
        }
    }
    return -1;
}

CEffectNode* CEffectProject::EffectAt(int index) const {
    return index >= 0 && index < EffectCount() ? effects_[static_cast<std::size_t>(index)].get() : nullptr;
}

void CEffectProject::SetCurrentEffect(int index) {
    currentEffect_ = EffectAt(index);
}

CParticleEffect* CEffectProject::CurrentEditableEffect() const {
    return AsEffect(currentEffect_);
}

void CEffectProject::SetPreset(const std::string& text, bool useLogo) {
    presetName_ = text;
    const int presetId = PresetIdOfName(FileNameOf(text));
    if (presetId > 0) {
        RemoveEffect(FirstEffect());
        CreateEffect(presetId);
    }
    if (CParticleEffect* first = AsEffect(FirstEffect())) {
        first->MarkMaskStale();
        if (useLogo) {
            first->SetMaskImage(LogoPath());
        }
    }
    NoteChange(ProjectChange::EffectParameters);
}

void CEffectProject::ClearEffectCaches() {
    for (const auto& node : effects_) {
        if (CParticleEffect* effect = AsEffect(node.get())) {
            effect->DiscardBirths();
        }
    }
}

void CEffectProject::SetStageWidth(int width) {
    if (StoreIfChanged(stageWidth_, std::clamp(width, kMinStageSize, kMaxStageSize), this,
                       ProjectChange::Stage)) {
        SyncPublishSizes(false);
    }
}

void CEffectProject::SetStageHeight(int height) {
    if (StoreIfChanged(stageHeight_, std::clamp(height, kMinStageSize, kMaxStageSize), this,
                       ProjectChange::Stage)) {
        SyncPublishSizes(false);
    }
}

void CEffectProject::SetFrameRate(float frameRate) {
    if (StoreIfChanged(frameRate_, ClampFrameRate(frameRate), this, ProjectChange::Stage)) {
        SyncPublishSizes(false);
    }
}

void CEffectProject::SetDuration(int frames) {
    if (StoreIfChanged(durationFrames_, std::clamp(frames, 1, kMaxDurationFrames), this,
                       ProjectChange::Stage)) {
        ClearEffectCaches();
    }
}

void CEffectProject::SetEffectMode(EffectMode mode) {
    StoreIfChanged(effectMode_, mode, this, ProjectChange::Stage);
}
void CEffectProject::SetLoopFlag(bool loop) {
    StoreIfChanged(loopFlag_, loop, this, ProjectChange::Stage);
}
void CEffectProject::SetRandomSeed(int seed) {
    StoreIfChanged(randomSeed_, seed, this, ProjectChange::Stage);
}

void CEffectProject::SetUseBackgroundImage(bool use) {
    StoreIfChanged(useBackgroundImage_, use, this, ProjectChange::Background);
}

bool CEffectProject::SetBackgroundPath(const std::string& newPath) {
    const std::string oldPath = backgroundPath_;
    backgroundPath_ = newPath;
    NoteChange(ProjectChange::Background);
    if (LoadBackground()) {
        return true;
    }
    backgroundPath_ = oldPath;
    return false;
}

void CEffectProject::SetBackgroundPath(const std::string& newPath, const SBackgroundFile& background) {
    backgroundPath_ = newPath;
    StoreBackground(background);
    NoteChange(ProjectChange::Background);
}

// Stamp and load count change only when the file could be read, so they always describe the
// background the other fields came from.
bool CEffectProject::LoadBackground() {
    SBackgroundFile background;
    if (!ReadBackgroundFile(backgroundPath_, background)) {
        return false;
    }
    StoreBackground(background);
    return true;
}

bool CEffectProject::ReadBackgroundFile(const std::string& path, SBackgroundFile& background) {
    const std::string file = ResolvePath(path);
    if (!FileExists(file)) {
        return false;
    }
    background.stamp = BackgroundFileStamp(file);
    const bool movie = BackgroundKindOf(path) == BackgroundKind::Swf;
    SMediaProbe probe;
    if (!ProbeMedia(file, movie, probe)) {
        return false;
    }
    background.width = probe.width;
    background.height = probe.height;
    background.frameCount = movie ? probe.frameCount : std::max(probe.frameCount, 1);
    if (movie) {
        background.hasFrameRate = true;
        background.frameRate = probe.movieFrameRate;
    } else if (probe.frameCount >= 2 && probe.firstFrameDelay > 0) {
        background.hasFrameRate = true;
        background.frameRate = 100.0f / static_cast<float>(probe.firstFrameDelay);
    }
    return true;
}

void CEffectProject::StoreBackground(const SBackgroundFile& background) {
    backgroundFrameCount_ = background.frameCount;
    if (background.hasFrameRate) {
        backgroundFrameRate_ = background.frameRate;
    }
    backgroundWidth_ = background.width;
    backgroundHeight_ = background.height;
    backgroundStamp_ = background.stamp;
    ++backgroundLoadCount_;
}

BackgroundKind CEffectProject::BackgroundKindOf(const std::string& path) {
    const std::string extension = LowerExtensionOf(path);
    if (extension.empty()) {
        return BackgroundKind::None;
    }
    if (extension == "swf") {
        return BackgroundKind::Swf;
    }
    return extension == "gif" ? BackgroundKind::Gif : BackgroundKind::Image;
}

void CEffectProject::SetFlatBackgroundColor(ColorRef color) {
    StoreIfChanged(flatBackgroundColor_, color, this, ProjectChange::Background);
}
void CEffectProject::SetTransparencyMode(TransparencyMode mode) {
    StoreIfChanged(transparencyMode_, mode, this, ProjectChange::Background);
}
void CEffectProject::SetTransparentColor(ColorRef color) {
    StoreIfChanged(transparentColor_, color, this, ProjectChange::Background);
}
void CEffectProject::SetTransparencyTolerance(float tolerance) {
    const float kept = tolerance >= 0.0f ? std::min(tolerance, kMaxTransparencyTolerance) : 0.0f;
    StoreIfChanged(transparencyTolerance_, kept, this, ProjectChange::Background);
}

void CEffectProject::SetPublishFormat(PublishFormat format) {
    StoreIfChanged(publishFormat_, format, this, ProjectChange::PublishSettings);
}

void CEffectProject::NoteFormatChange(PublishFormat format, bool changed, FormatChange change) {
    if (!changed) {
        return;
    }
    if (change == FormatChange::SizeOrRate && CPublishSettings::RulesOf(format).sizeClearsCaches) {
        ClearEffectCaches();
    }
    NoteChange(ProjectChange::PublishSettings);
}

// Following the stage gives the stage's size: the caches are left alone.
void CEffectProject::SetFormatUseProjectSize(PublishFormat format, bool use) {
    NoteFormatChange(format, publish_.SetUseProjectSize(format, use, Stage()), FormatChange::Other);
}
void CEffectProject::SetFormatKeepAspect(PublishFormat format, bool keep) {
    NoteFormatChange(format, publish_.SetKeepAspect(format, keep, Stage()), FormatChange::SizeOrRate);
}
void CEffectProject::SetFormatWidth(PublishFormat format, int width) {
    NoteFormatChange(format, publish_.SetWidth(format, width, Stage()), FormatChange::SizeOrRate);
}
void CEffectProject::SetFormatHeight(PublishFormat format, int height) {
    NoteFormatChange(format, publish_.SetHeight(format, height), FormatChange::SizeOrRate);
}
void CEffectProject::SetFormatFrameRate(PublishFormat format, float frameRate) {
    NoteFormatChange(format, publish_.SetFrameRate(format, frameRate), FormatChange::SizeOrRate);
}
void CEffectProject::SetFormatBackground(PublishFormat format, PublishBackground background) {
    NoteFormatChange(format, publish_.SetBackground(format, background), FormatChange::Other);
}
void CEffectProject::SetFormatQuality(PublishFormat format, int quality) {
    NoteFormatChange(format, publish_.SetQuality(format, quality), FormatChange::Other);
}
void CEffectProject::SetFormatCreateHtml(PublishFormat format, bool create) {
    NoteFormatChange(format, publish_.SetCreateHtml(format, create), FormatChange::Other);
}
void CEffectProject::SetAviCodec(std::uint32_t fourcc) {
    StoreIfChanged(publish_.Avi().codec, fourcc, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetAviKeyFrameRate(int frames) {
    StoreIfChanged(publish_.Avi().keyFrameRate, frames, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetAviDataRate(int rate) {
    StoreIfChanged(publish_.Avi().dataRate, rate, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetImageFormat(ImageFormat format) {
    StoreIfChanged(publish_.Image().imageFormat, format, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetSaveAlphaSeparately(bool separate) {
    StoreIfChanged(publish_.Image().saveAlphaSeparately, separate, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetGifColorBits(int bits) {
    StoreIfChanged(publish_.Gif().colorBits, std::clamp(bits, kMinGifColorBits, kMaxGifColorBits), this, ProjectChange::PublishSettings);
}
void CEffectProject::SetPublishFlatColor(ColorRef color) {
    StoreIfChanged(publishFlatColor_, color, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetVideoCodec(VideoCodec codec) {
    StoreIfChanged(videoCodec_, codec, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetPublishAlpha(AlphaMode mode) {
    StoreIfChanged(publishAlpha_, KnownAlphaModeOrDefault(mode), this, ProjectChange::PublishSettings);
}
void CEffectProject::SetMovieName(const std::string& name) {
    StoreIfChanged(movieName_, name, this, ProjectChange::PublishSettings);
}

void CEffectProject::SetOutputFolder(const std::string& folder) {
    StoreIfChanged(outputFolder_, folder, this, ProjectChange::PublishSettings);
}

void CEffectProject::SetOutputPath(const std::string& path) {
    StoreIfChanged(outputPath_, path, this, ProjectChange::PublishSettings);
}

PublishBackground CEffectProject::FormatBackground(PublishFormat format) const {
    const SFormatSettings* settings = publish_.Find(format);
    return settings ? settings->background : PublishBackground::FlatColor;
}

int CEffectProject::PublishWidth() const {
    return publish_.PublishedWidth(publishFormat_, Stage());
}

int CEffectProject::PublishHeight() const {
    return publish_.PublishedHeight(publishFormat_, Stage());
}

bool CEffectProject::PublishIsTransparent() const {
    return FormatBackground(publishFormat_) == PublishBackground::Transparent;
}

void CEffectProject::SyncPublishSizes(bool force) {
    publish_.FollowStage(Stage(), force);
}

void CEffectProject::NoteChange(ProjectChange change) {
    modified_ = true;
    TellObservers(change);
}

void CEffectProject::AddObserver(CProjectObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
        observers_.push_back(observer);
    }
}

void CEffectProject::RemoveObserver(CProjectObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void CEffectProject::TellObservers(ProjectChange change) const {
    // A copy: an observer may remove itself while it is told.
    const std::vector<CProjectObserver*> observers = observers_;
    for (CProjectObserver* observer : observers) {
        observer->ProjectChanged(change);
    }
}
