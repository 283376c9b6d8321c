#include "project/EffectProject.h"

#include <algorithm>
#include <limits>

#include "base/Archive.h"
#include "base/FileStamp.h"
#include "base/Paths.h"
#include "engine/ModifiedFlag.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "engine/PresetFactory.h"
#include "engine/Simulation.h"
#include "engine/SimulationRandom.h"
#include "image/MovieHeader.h"
#include "image/ScratchFolder.h"
#include "project/ProjectFile.h"
#include "project/SettingsStore.h"

namespace {

constexpr std::int32_t kProjectVersion = 6;
// Projects that use only what version 5 holds are still written as version 5, byte for byte.
constexpr std::int32_t kVersionBeforeMovieFormats = 5;
constexpr int kDefaultMovieQuality = 2;
// WebM, MP4 and MOV. MOV is for video editors, which take its alpha; the web formats show the
// workspace.
constexpr PublishBackground kDefaultMovieBackgrounds[] = {
    PublishBackground::Workspace, PublishBackground::Workspace, PublishBackground::Transparent};
constexpr int kFirePresetId = 1;
constexpr int kMinStageSize = 10;
constexpr int kMaxStageSize = 5000;
// The tag of the publish alpha mode in the settings after the effects.
constexpr std::uint32_t kPublishAlphaTag = MakeFourCC('A', 'L', 'P', 'H');
constexpr int kMinPublishSize = 10;
constexpr int kMaxPublishSize = 10000;
constexpr float kMinFrameRate = 1.0f;
constexpr float kMaxFrameRate = 100.0f;
constexpr int kMaxDurationFrames = 100000;
constexpr int kBestQuality = 0;
constexpr int kPoorestQuality = 5;
constexpr int kMinJpegQuality = 50;
constexpr int kMaxJpegQuality = 100;

const char* const kOutputFolderSection = "PublishOutputFolder";
const char* const kOutputPathSection = "PublishOutputPath";
const char* const kPathKey = "Path";

// The place of a movie format's settings: WebM, MP4 and MOV follow each other.
std::size_t MovieIndex(PublishFormat format) {
    return static_cast<std::size_t>(format) - static_cast<std::size_t>(PublishFormat::WebM);
}

// Adds 4 - (w mod 4) when w mod 4 is positive.
int RoundUpToMultipleOf4(int value) {
    return value % 4 > 0 ? value + 4 - value % 4 : value;
}

// Adds 1 to an odd value.
int RoundUpToEven(int value) {
    return value % 2 != 0 ? value + 1 : value;
}

// A frame rate within 1..100; anything not at least 1 (not-a-number included) becomes 1.
float ClampFrameRate(float frameRate) {
    if (!(frameRate >= kMinFrameRate))
        return kMinFrameRate;
    return std::min(frameRate, kMaxFrameRate);
}

std::string LogoPath() {
    return JoinPath(AppFolder(), "Source/Logo.bmp");
}

CParticleEffect* AsEffect(CEffectNode* node) {
    return node && node->Kind() == CEffectNode::EffectKind ? static_cast<CParticleEffect*>(node) : nullptr;
}

AlphaMode KnownAlphaModeOrDefault(AlphaMode mode) {
    return mode == AlphaMode::Classic || mode == AlphaMode::Straight || mode == AlphaMode::Premultiplied
               ? mode
               : kDefaultPublishAlpha;
}

// The node of a top-level record, constructed by its kind (and preset id); null when the record
// carries nothing.
std::unique_ptr<CEffectNode> CreateTopLevelNode(CArchive& archive, CEffectProject* project) {
    const std::int32_t kind = archive.ReadInt32(); // kind
    if (kind == CEffectNode::EffectKind)
        return CreatePresetEffect(archive.ReadInt32() /* presetId */, project);
    if (kind == CEffectNode::ParticleTypeKind)
        return std::make_unique<CParticleType>(project);
    return nullptr;
}

// The fields of a format that follows the order use-project-size, width, height, keep-aspect,
// frame rate (SWF, FLV and GIF).
void TransferFormatSize(CArchive& archive, SPublishSize& size) {
    archive.Transfer(size.useProjectSize);
    archive.Transfer(size.width);
    archive.Transfer(size.height);
    archive.Transfer(size.keepAspect);
    archive.Transfer(size.frameRate);
}

} // namespace

CEffectProject::CEffectProject() : simulation_(std::make_unique<CSimulation>(*this)) {
    Reset();
}

CEffectProject::~CEffectProject() = default;

void CEffectProject::Reset() {
    simulation_->Clear();
    effects_.clear();
    currentEffect_ = nullptr;
    effectCursor_ = 0;
    textures_.Clear();

    stageWidth_ = 300;
    stageHeight_ = 300;
    frameRate_ = 20.0f;
    durationFrames_ = 120;
    loopFlag_ = true;
    effectMode_ = EffectMode::Looping;
    flatBackgroundColor_ = 0;
    randomSeed_ = DrawRandom();
    currentFrame_ = -2;

    presetName_ = "Fire";
    publishFormat_ = PublishFormat::Avi;
    const SPublishSize stageSize{true, true, stageWidth_, stageHeight_, frameRate_};
    avi_ = stageSize;
    aviCodec_ = MakeFourCC('D', 'I', 'B', ' ');
    aviQuality_ = 9000;
    aviKeyFrameRate_ = 15;
    aviDataRate_ = 10;
    swf_ = stageSize;
    swfQuality_ = 4;
    flv_ = stageSize;
    flvQuality_ = 4;
    image_ = stageSize;
    swfCreateHtml_ = true;
    imageFormat_ = ImageFormat::Png;
    jpegQuality_ = 90;
    gif_ = stageSize;
    gifColorBits_ = 8;
    DefaultMovieRecords();
    publishFlatColor_ = 0;
    transparencyMode_ = TransparencyMode::FromBackground;
    transparentColor_ = 0;
    transparencyTolerance_ = 5.0f;
    imageBackground_ = PublishBackground::Transparent;
    gifBackground_ = PublishBackground::Workspace;
    swfBackground_ = PublishBackground::Workspace;
    flvBackground_ = PublishBackground::Workspace;
    aviBackground_ = PublishBackground::Transparent;
    videoCodec_ = VideoCodec::Sorenson;
    movieName_ = "Movie";
    const CSettingsStore settings;
    outputFolder_ = settings.GetString(kOutputFolderSection, kPathKey, DocumentsFolder());
    outputPath_ = settings.GetString(kOutputPathSection, kPathKey, JoinPath(DocumentsFolder(), "Movie"));
    saveAlphaSeparately_ = false;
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
    if (CParticleEffect* fire = CreateEffect(kFirePresetId))
        fire->SetMaskImage(LogoPath());
    modified_ = false;
    return true;
}

bool CEffectProject::Save() {
    CArchive archive;
    Serialize(archive);
    std::string error;
    if (!WriteProjectFile(path_, archive.Bytes(), error)) {
        lastFileError_ = "Failed to save the project file " + path_ + ": " + error;
        return false;
    }
    lastFileError_.clear();
    modified_ = false;
    return true;
}

// The new movie name goes into the saved file too, so the file and the project agree.
bool CEffectProject::SaveAs(const std::string& newPath) {
    const std::string oldPath = path_;
    const std::string oldMovieName = movieName_;
    path_ = newPath;
    if (EqualsNoCase(movieName_, "Movie"))
        movieName_ = WithoutExtension(FileNameOf(newPath));
    if (Save())
        return true;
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
    std::int32_t version = NeedsMovieRecords() ? kProjectVersion : kVersionBeforeMovieFormats;
    archive.Transfer(version); // project version
    if (archive.IsLoading() && (version < 1 || version > kProjectVersion))
        throw CArchiveError(archive.Offset() - 4,
                            "not a project file (unknown record version " + std::to_string(version) + ")");
    if (version >= 4)
        archive.Transfer(videoCodec_);
    if (version >= 3)
        archive.Transfer(effectMode_);
    std::int32_t currentIndex = archive.IsStoring() ? IndexOf(currentEffect_) : 0;
    if (version >= 2)
        archive.Transfer(currentIndex); // currentEffectIndex
    SerializeHeader(archive, version);
    if (archive.IsLoading())
        ClampLoadedValues();
    SerializeEffects(archive, currentIndex);
    SerializeTail(archive);
    return true;
}

// Settings added after the last record version follow the effects as (tag, value) pairs, each
// written only when it differs from its default: files that do not use them keep their bytes,
// and older readers stop before them. Loading stops at the first tag it does not know.
void CEffectProject::SerializeTail(CArchive& archive) {
    if (archive.IsStoring()) {
        if (publishAlpha_ != kDefaultPublishAlpha) {
            archive.WriteUInt32(kPublishAlphaTag);
            archive.WriteInt32(static_cast<std::int32_t>(publishAlpha_));
        }
        return;
    }
    while (archive.Remaining() >= 8) {
        if (archive.ReadUInt32() != kPublishAlphaTag)
            return;
        publishAlpha_ = KnownAlphaModeOrDefault(static_cast<AlphaMode>(archive.ReadInt32()));
    }
}

// A file holds whatever was written into it. A loaded project holds only values the setters could
// have stored, so nothing sized by them (frame counts, stage and publish sizes) can exhaust memory
// or overflow.
void CEffectProject::ClampLoadedValues() {
    stageWidth_ = std::clamp(stageWidth_, kMinStageSize, kMaxStageSize);
    stageHeight_ = std::clamp(stageHeight_, kMinStageSize, kMaxStageSize);
    frameRate_ = ClampFrameRate(frameRate_);
    durationFrames_ = std::clamp(durationFrames_, 1, kMaxDurationFrames);
    for (SPublishSize* size : {&avi_, &swf_, &flv_, &image_, &gif_}) {
        size->width = std::clamp(size->width, kMinPublishSize, kMaxPublishSize);
        size->height = std::clamp(size->height, kMinPublishSize, kMaxPublishSize);
        size->frameRate = ClampFrameRate(size->frameRate);
    }
    avi_.width = RoundUpToMultipleOf4(avi_.width);
    avi_.height = RoundUpToEven(avi_.height);
    swfQuality_ = std::clamp(swfQuality_, kBestQuality, kPoorestQuality);
    flvQuality_ = std::clamp(flvQuality_, kBestQuality, kPoorestQuality);
    jpegQuality_ = std::clamp(jpegQuality_, kMinJpegQuality, kMaxJpegQuality);
    gifColorBits_ = std::clamp(gifColorBits_, 1, 8);
}

void CEffectProject::SerializeHeader(CArchive& archive, std::int32_t version) {
    archive.Transfer(randomSeed_);
    archive.Transfer(presetName_);
    archive.Transfer(useBackgroundImage_);
    archive.Transfer(backgroundPath_);
    archive.Transfer(reserved1_);
    archive.Transfer(reserved2_);
    archive.Transfer(reserved3_);
    archive.Transfer(backgroundLoadCount_);
    archive.Transfer(backgroundStamp_);
    archive.Transfer(flatBackgroundColor_);
    archive.Transfer(backgroundFrameRate_);
    archive.Transfer(backgroundWidth_);
    archive.Transfer(backgroundHeight_);
    archive.Transfer(backgroundFrameCount_);
    archive.Transfer(loopFlag_);
    archive.Transfer(transparencyMode_);
    archive.Transfer(transparentColor_);
    archive.Transfer(transparencyTolerance_);
    archive.Transfer(stageWidth_);
    archive.Transfer(stageHeight_);
    archive.Transfer(frameRate_);
    archive.Transfer(durationFrames_);
    archive.Transfer(publishFormat_);
    archive.Transfer(avi_.useProjectSize);
    archive.Transfer(avi_.keepAspect);
    archive.Transfer(avi_.width);
    archive.Transfer(avi_.height);
    archive.Transfer(avi_.frameRate);
    archive.Transfer(aviCodec_);
    archive.Transfer(aviQuality_);
    archive.Transfer(aviKeyFrameRate_);
    archive.Transfer(aviDataRate_);
    TransferFormatSize(archive, swf_);
    archive.Transfer(swfQuality_);
    if (version >= 5)
        archive.Transfer(swfCreateHtml_);
    TransferFormatSize(archive, flv_);
    archive.Transfer(flvQuality_);
    archive.Transfer(image_.useProjectSize);
    archive.Transfer(jpegQuality_);
    archive.Transfer(image_.width);
    archive.Transfer(image_.height);
    archive.Transfer(image_.keepAspect);
    archive.Transfer(imageFormat_);
    archive.Transfer(image_.frameRate);
    TransferFormatSize(archive, gif_);
    archive.Transfer(gifColorBits_);
    archive.Transfer(imageBackground_);
    archive.Transfer(gifBackground_);
    archive.Transfer(swfBackground_);
    archive.Transfer(flvBackground_);
    archive.Transfer(aviBackground_);
    archive.Transfer(publishFlatColor_);
    archive.Transfer(movieName_);
    archive.Transfer(outputFolder_);
    archive.Transfer(outputPath_);
    archive.Transfer(saveAlphaSeparately_);
    if (version >= 6)
        SerializeMovieRecords(archive);
    else if (archive.IsLoading())
        DefaultMovieRecords(); // a file from before them leaves them as a new project's, at its stage
}

void CEffectProject::DefaultMovieRecords() {
    const SPublishSize stageSize{true, true, stageWidth_, stageHeight_, frameRate_};
    for (std::size_t i = 0; i < movies_.size(); ++i)
        movies_[i] = {stageSize, kDefaultMovieQuality, kDefaultMovieBackgrounds[i], false};
}

// Version 6 appends the movie formats' settings, WebM, MP4 and MOV in turn.
void CEffectProject::SerializeMovieRecords(CArchive& archive) {
    for (SMovieSettings& movie : movies_) {
        TransferFormatSize(archive, movie.size);
        archive.Transfer(movie.quality);
        archive.Transfer(movie.background);
        archive.Transfer(movie.createHtml);
    }
    // A file that asks MP4 for alpha, which it cannot carry, gets the workspace.
    SMovieSettings& mp4 = *EditableMovieSettings(PublishFormat::Mp4);
    if (mp4.background == PublishBackground::Transparent)
        mp4.background = PublishBackground::Workspace;
}

bool CEffectProject::NeedsMovieRecords() const {
    if (IsMovieFormat(publishFormat_) || imageFormat_ == ImageFormat::Tiff)
        return true;
    // A size that follows the stage is the stage's, so only the choices count.
    for (std::size_t i = 0; i < movies_.size(); ++i) {
        const SMovieSettings& movie = movies_[i];
        if (!movie.size.useProjectSize || !movie.size.keepAspect || movie.quality != kDefaultMovieQuality ||
            movie.background != kDefaultMovieBackgrounds[i] || movie.createHtml)
            return true;
    }
    return false;
}

bool CEffectProject::IsMovieFormat(PublishFormat format) {
    return format == PublishFormat::WebM || format == PublishFormat::Mp4 || format == PublishFormat::Mov;
}

SMovieSettings* CEffectProject::EditableMovieSettings(PublishFormat format) {
    return IsMovieFormat(format) ? &movies_[MovieIndex(format)] : nullptr;
}

const SMovieSettings& CEffectProject::MovieSettings(PublishFormat format) const {
    return movies_[IsMovieFormat(format) ? MovieIndex(format) : 0];
}

void CEffectProject::SetMovieUseProjectSize(PublishFormat format, bool use) {
    if (SMovieSettings* movie = EditableMovieSettings(format))
        SetFormatUseProjectSize(movie->size, use);
}
void CEffectProject::SetMovieWidth(PublishFormat format, int width) {
    if (SMovieSettings* movie = EditableMovieSettings(format))
        SetFormatWidth(movie->size, width, false);
}
void CEffectProject::SetMovieHeight(PublishFormat format, int height) {
    if (SMovieSettings* movie = EditableMovieSettings(format))
        SetFormatHeight(movie->size, height, false);
}
void CEffectProject::SetMovieKeepAspect(PublishFormat format, bool keep) {
    if (SMovieSettings* movie = EditableMovieSettings(format))
        SetFormatKeepAspect(movie->size, keep, false);
}
void CEffectProject::SetMovieFrameRate(PublishFormat format, float frameRate) {
    if (SMovieSettings* movie = EditableMovieSettings(format))
        SetFormatFrameRate(movie->size, frameRate, false);
}
void CEffectProject::SetMovieQuality(PublishFormat format, int quality) {
    if (SMovieSettings* movie = EditableMovieSettings(format))
        StoreIfChanged(movie->quality, std::clamp(quality, kBestQuality, kPoorestQuality), this);
}
void CEffectProject::SetMovieBackground(PublishFormat format, PublishBackground background) {
    SMovieSettings* movie = EditableMovieSettings(format);
    if (movie && (background != PublishBackground::Transparent || FormatCarriesAlpha(format)))
        StoreIfChanged(movie->background, background, this);
}
void CEffectProject::SetMovieCreateHtml(PublishFormat format, bool create) {
    if (SMovieSettings* movie = EditableMovieSettings(format))
        StoreIfChanged(movie->createHtml, create, this);
}

bool CEffectProject::FormatCarriesAlpha(PublishFormat format) {
    return format != PublishFormat::Mp4;
}

// Each record is read and appended on its own: the count never sizes anything, so a false count
// runs into the end of the data.
void CEffectProject::SerializeEffects(CArchive& archive, std::int32_t currentIndex) {
    auto count = static_cast<std::int32_t>(effects_.size());
    archive.Transfer(count); // effectCount
    if (archive.IsStoring()) {
        for (const auto& effect : effects_)
            effect->Serialize(archive);
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        if (std::unique_ptr<CEffectNode> node = CreateTopLevelNode(archive, this)) {
            node->Serialize(archive);
            effects_.push_back(std::move(node));
        }
        currentEffect_ = EffectAt(currentIndex);
    }
}

CParticleEffect* CEffectProject::CreateEffect(int presetId) {
    std::unique_ptr<CParticleEffect> effect = CreatePresetEffect(presetId, this);
    if (!effect)
        return nullptr;
    CParticleEffect* created = effect.get();
    effects_.push_back(std::move(effect));
    currentEffect_ = created;
    return created;
}

bool CEffectProject::RemoveEffect(CEffectNode* effect) {
    const int previousCurrent = IndexOf(currentEffect_);
    const int index = IndexOf(effect);
    if (effect && index >= 0) {
        if (currentEffect_ == effect)
            currentEffect_ = nullptr;
        simulation_->DiscardObjectsOf(*effect);
        effects_.erase(effects_.begin() + index);
        NoteChange(ProjectChange::EffectParameters);
    }
    if (previousCurrent != -1) {
        const int candidate = std::max(previousCurrent - 1, 0);
        if (candidate < EffectCount())
            currentEffect_ = EffectAt(candidate);
    }
    return true;
}

int CEffectProject::IndexOf(const CEffectNode* effect) const {
    for (int i = 0; i < EffectCount(); ++i)
        if (effects_[static_cast<std::size_t>(i)].get() == effect)
            return i;
    return -1;
}

CEffectNode* CEffectProject::EffectAt(int index) const {
    return index >= 0 && index < EffectCount() ? effects_[static_cast<std::size_t>(index)].get() : nullptr;
}

CEffectNode* CEffectProject::FirstEffect() {
    effectCursor_ = 0;
    return NextEffect();
}

CEffectNode* CEffectProject::NextEffect() {
    if (effectCursor_ >= effects_.size())
        return nullptr;
    return effects_[effectCursor_++].get();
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
        if (useLogo)
            first->SetMaskImage(LogoPath());
    }
    NoteChange(ProjectChange::EffectParameters);
}

void CEffectProject::ClearEffectCaches() {
    for (const auto& node : effects_)
        if (CParticleEffect* effect = AsEffect(node.get()))
            effect->BirthCache().Clear();
}

void CEffectProject::SetStageWidth(int width) {
    if (StoreIfChanged(stageWidth_, std::clamp(width, kMinStageSize, kMaxStageSize), this,
                       ProjectChange::Stage))
        SyncPublishSizes(false);
}

void CEffectProject::SetStageHeight(int height) {
    if (StoreIfChanged(stageHeight_, std::clamp(height, kMinStageSize, kMaxStageSize), this,
                       ProjectChange::Stage))
        SyncPublishSizes(false);
}

void CEffectProject::SetFrameRate(float frameRate) {
    if (StoreIfChanged(frameRate_, ClampFrameRate(frameRate), this, ProjectChange::Stage))
        SyncPublishSizes(false);
}

void CEffectProject::SetDuration(int frames) {
    if (StoreIfChanged(durationFrames_, std::clamp(frames, 1, kMaxDurationFrames), this,
                       ProjectChange::Stage))
        ClearEffectCaches();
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

void CEffectProject::PrepareSimulation() {
    simulation_->Prepare();
    currentFrame_ = -1;
}

void CEffectProject::SimulateFrame(int frame, const CRgbImage* maskImage, bool& outMasksReady,
                                   CRgbImage* scratchImage) {
    currentFrame_ = frame;
    simulation_->SimulateFrame(frame, maskImage, outMasksReady, scratchImage);
}

void CEffectProject::DrawParticles(CParticleCanvas& canvas, float originX, float originY, float scaleX,
                                   float scaleY) {
    simulation_->Draw(canvas, originX, originY, scaleX, scaleY);
}

int CEffectProject::LiveObjectCount() const {
    return simulation_->LiveCount();
}

const std::vector<CParticle*>& CEffectProject::LiveObjects() const {
    return simulation_->LiveObjects();
}

void CEffectProject::DiscardSimulationOf(const CEffectNode& node) {
    simulation_->DiscardObjectsOf(node);
}

void CEffectProject::SetUseBackgroundImage(bool use) {
    StoreIfChanged(useBackgroundImage_, use, this, ProjectChange::Background);
}

bool CEffectProject::SetBackgroundPath(const std::string& newPath) {
    const std::string oldPath = backgroundPath_;
    backgroundPath_ = newPath;
    NoteChange(ProjectChange::Background);
    if (LoadBackground())
        return true;
    backgroundPath_ = oldPath;
    return false;
}

// Stamp and load count change only when the file could be read, so they always describe the
// background the other fields came from.
bool CEffectProject::LoadBackground() {
    const std::string file = ResolvePath(backgroundPath_);
    if (!FileExists(file))
        return false;
    const std::string stamp = BackgroundFileStamp(file);
    if (GetBackgroundKind() == BackgroundKind::Swf) {
        float frameRate = 0.0f;
        int frameCount = 0;
        int width = 0;
        int height = 0;
        if (!ReadMovieHeader(file, ScratchFolder(), frameRate, frameCount, width, height))
            return false;
        backgroundFrameRate_ = frameRate;
        backgroundFrameCount_ = frameCount;
        backgroundWidth_ = width;
        backgroundHeight_ = height;
    } else {
        CRgbImage picture;
        if (!picture.Load(file, -1, -1, true))
            return false;
        backgroundFrameCount_ = std::max(picture.FrameCount(), 1);
        const int delay = picture.Delay(0);
        if (picture.FrameCount() >= 2 && delay > 0)
            backgroundFrameRate_ = 100.0f / static_cast<float>(delay);
        backgroundWidth_ = picture.Width();
        backgroundHeight_ = picture.Height();
    }
    backgroundStamp_ = stamp;
    ++backgroundLoadCount_;
    return true;
}

BackgroundKind CEffectProject::BackgroundKindOf(const std::string& path) {
    const std::string extension = LowerExtensionOf(path);
    if (extension.empty())
        return BackgroundKind::None;
    if (extension == "swf")
        return BackgroundKind::Swf;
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
    StoreIfChanged(transparencyTolerance_, tolerance, this, ProjectChange::Background);
}

void CEffectProject::SetPublishFormat(PublishFormat format) {
    StoreIfChanged(publishFormat_, format, this, ProjectChange::PublishSettings);
}

void CEffectProject::SetAviUseProjectSize(bool use) {
    if (!StoreIfChanged(avi_.useProjectSize, use, this, ProjectChange::PublishSettings) || !use)
        return;
    avi_.width = RoundUpToMultipleOf4(stageWidth_);
    avi_.height = RoundUpToEven(stageHeight_);
    avi_.frameRate = frameRate_;
}

void CEffectProject::SetAviKeepAspect(bool keep) {
    if (StoreIfChanged(avi_.keepAspect, keep, this, ProjectChange::PublishSettings) && keep)
        avi_.height = RoundUpToEven(std::max(AspectHeight(avi_.width), 2));
}

// Compared before rounding: a width that rounds to the stored one still counts as a change.
void CEffectProject::SetAviWidth(int width) {
    width = std::clamp(width, kMinPublishSize, kMaxPublishSize);
    if (width == avi_.width)
        return;
    avi_.width = RoundUpToMultipleOf4(width);
    if (avi_.keepAspect)
        avi_.height = RoundUpToEven(std::max(AspectHeight(avi_.width), 2));
    NoteChange(ProjectChange::PublishSettings);
}

void CEffectProject::SetAviHeight(int height) {
    StoreIfChanged(avi_.height, RoundUpToEven(std::clamp(height, kMinPublishSize, kMaxPublishSize)), this,
                   ProjectChange::PublishSettings);
}

void CEffectProject::SetAviFrameRate(float frameRate) {
    StoreIfChanged(avi_.frameRate, ClampFrameRate(frameRate), this, ProjectChange::PublishSettings);
}
void CEffectProject::SetAviCodec(std::uint32_t fourcc) {
    StoreIfChanged(aviCodec_, fourcc, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetAviQuality(int quality) {
    StoreIfChanged(aviQuality_, quality, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetAviKeyFrameRate(int frames) {
    StoreIfChanged(aviKeyFrameRate_, frames, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetAviDataRate(int rate) {
    StoreIfChanged(aviDataRate_, rate, this, ProjectChange::PublishSettings);
}

void CEffectProject::SetFormatUseProjectSize(SPublishSize& size, bool use) {
    if (!StoreIfChanged(size.useProjectSize, use, this, ProjectChange::PublishSettings) || !use)
        return;
    size.width = stageWidth_;
    size.height = stageHeight_;
    size.frameRate = frameRate_;
}

void CEffectProject::SetFormatWidth(SPublishSize& size, int width, bool clearsCaches) {
    if (!StoreIfChanged(size.width, std::clamp(width, kMinPublishSize, kMaxPublishSize), this,
                        ProjectChange::PublishSettings))
        return;
    if (clearsCaches)
        ClearEffectCaches();
    if (size.keepAspect)
        size.height = std::max(AspectHeight(size.width), 1);
}

void CEffectProject::SetFormatHeight(SPublishSize& size, int height, bool clearsCaches) {
    if (StoreIfChanged(size.height, std::clamp(height, kMinPublishSize, kMaxPublishSize), this,
                       ProjectChange::PublishSettings) &&
        clearsCaches)
        ClearEffectCaches();
}

void CEffectProject::SetFormatKeepAspect(SPublishSize& size, bool keep, bool clearsCaches) {
    if (!StoreIfChanged(size.keepAspect, keep, this, ProjectChange::PublishSettings))
        return;
    if (clearsCaches)
        ClearEffectCaches();
    if (keep)
        size.height = std::max(AspectHeight(size.width), 1);
}

void CEffectProject::SetFormatFrameRate(SPublishSize& size, float frameRate, bool clearsCaches) {
    if (StoreIfChanged(size.frameRate, ClampFrameRate(frameRate), this, ProjectChange::PublishSettings) &&
        clearsCaches)
        ClearEffectCaches();
}

// The SWF size and rate are those the effect caches were built for; FLV, image and GIF output
// leave the caches alone.
void CEffectProject::SetSwfUseProjectSize(bool use) {
    SetFormatUseProjectSize(swf_, use);
}
void CEffectProject::SetSwfWidth(int width) {
    SetFormatWidth(swf_, width, true);
}
void CEffectProject::SetSwfHeight(int height) {
    SetFormatHeight(swf_, height, true);
}
void CEffectProject::SetSwfKeepAspect(bool keep) {
    SetFormatKeepAspect(swf_, keep, true);
}
void CEffectProject::SetSwfFrameRate(float frameRate) {
    SetFormatFrameRate(swf_, frameRate, true);
}
void CEffectProject::SetSwfQuality(int quality) {
    StoreIfChanged(swfQuality_, std::clamp(quality, kBestQuality, kPoorestQuality), this,
                   ProjectChange::PublishSettings);
}
void CEffectProject::SetFlvUseProjectSize(bool use) {
    SetFormatUseProjectSize(flv_, use);
}
void CEffectProject::SetFlvWidth(int width) {
    SetFormatWidth(flv_, width, false);
}
void CEffectProject::SetFlvHeight(int height) {
    SetFormatHeight(flv_, height, false);
}
void CEffectProject::SetFlvKeepAspect(bool keep) {
    SetFormatKeepAspect(flv_, keep, false);
}
void CEffectProject::SetFlvFrameRate(float frameRate) {
    SetFormatFrameRate(flv_, frameRate, false);
}
void CEffectProject::SetFlvQuality(int quality) {
    StoreIfChanged(flvQuality_, std::clamp(quality, kBestQuality, kPoorestQuality), this,
                   ProjectChange::PublishSettings);
}
void CEffectProject::SetImageUseProjectSize(bool use) {
    SetFormatUseProjectSize(image_, use);
}
void CEffectProject::SetImageWidth(int width) {
    SetFormatWidth(image_, width, false);
}
void CEffectProject::SetImageHeight(int height) {
    SetFormatHeight(image_, height, false);
}
void CEffectProject::SetImageKeepAspect(bool keep) {
    SetFormatKeepAspect(image_, keep, false);
}
void CEffectProject::SetImageFrameRate(float frameRate) {
    SetFormatFrameRate(image_, frameRate, false);
}
void CEffectProject::SetImageFormat(ImageFormat format) {
    StoreIfChanged(imageFormat_, format, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetJpegQuality(int quality) {
    StoreIfChanged(jpegQuality_, std::clamp(quality, kMinJpegQuality, kMaxJpegQuality), this, ProjectChange::PublishSettings);
}
void CEffectProject::SetGifUseProjectSize(bool use) {
    SetFormatUseProjectSize(gif_, use);
}
void CEffectProject::SetGifWidth(int width) {
    SetFormatWidth(gif_, width, false);
}
void CEffectProject::SetGifHeight(int height) {
    SetFormatHeight(gif_, height, false);
}
void CEffectProject::SetGifKeepAspect(bool keep) {
    SetFormatKeepAspect(gif_, keep, false);
}
void CEffectProject::SetGifFrameRate(float frameRate) {
    SetFormatFrameRate(gif_, frameRate, false);
}
void CEffectProject::SetGifColorBits(int bits) {
    StoreIfChanged(gifColorBits_, std::clamp(bits, 1, 8), this, ProjectChange::PublishSettings);
}

void CEffectProject::SetAviBackground(PublishBackground background) {
    StoreIfChanged(aviBackground_, background, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetSwfBackground(PublishBackground background) {
    StoreIfChanged(swfBackground_, background, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetFlvBackground(PublishBackground background) {
    StoreIfChanged(flvBackground_, background, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetImageBackground(PublishBackground background) {
    StoreIfChanged(imageBackground_, background, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetGifBackground(PublishBackground background) {
    StoreIfChanged(gifBackground_, background, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetPublishFlatColor(ColorRef color) {
    StoreIfChanged(publishFlatColor_, color, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetVideoCodec(VideoCodec codec) {
    StoreIfChanged(videoCodec_, codec, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetSwfCreateHtml(bool create) {
    StoreIfChanged(swfCreateHtml_, create, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetSaveAlphaSeparately(bool separate) {
    StoreIfChanged(saveAlphaSeparately_, separate, this, ProjectChange::PublishSettings);
}
void CEffectProject::SetPublishAlpha(AlphaMode mode) {
    StoreIfChanged(publishAlpha_, KnownAlphaModeOrDefault(mode), this, ProjectChange::PublishSettings);
}
void CEffectProject::SetMovieName(const std::string& name) {
    StoreIfChanged(movieName_, name, this, ProjectChange::PublishSettings);
}

void CEffectProject::SetOutputFolder(const std::string& folder) {
    if (StoreIfChanged(outputFolder_, folder, this, ProjectChange::PublishSettings))
        CSettingsStore().WriteString(kOutputFolderSection, kPathKey, folder);
}

void CEffectProject::SetOutputPath(const std::string& path) {
    if (StoreIfChanged(outputPath_, path, this, ProjectChange::PublishSettings))
        CSettingsStore().WriteString(kOutputPathSection, kPathKey, path);
}

int CEffectProject::AspectHeight(int width) const {
    const std::int64_t divisor = stageWidth_ != 0 ? stageWidth_ : 1; // a stored width of 0 must not divide
    const std::int64_t height = static_cast<std::int64_t>(stageHeight_) * width / divisor;
    return static_cast<int>(
        std::clamp<std::int64_t>(height, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

const SPublishSize* CEffectProject::FormatSize(PublishFormat format) const {
    switch (format) {
    case PublishFormat::Avi:
        return &avi_;
    case PublishFormat::Swf:
        return &swf_;
    case PublishFormat::Flv:
        return &flv_;
    case PublishFormat::ImageFiles:
        return &image_;
    case PublishFormat::GifAnimation:
        return &gif_;
    case PublishFormat::WebM:
    case PublishFormat::Mp4:
    case PublishFormat::Mov:
        return &MovieSettings(format).size;
    }
    return nullptr;
}

PublishBackground CEffectProject::FormatBackground(PublishFormat format) const {
    switch (format) {
    case PublishFormat::Avi:
        return aviBackground_;
    case PublishFormat::Swf:
        return swfBackground_;
    case PublishFormat::Flv:
        return flvBackground_;
    case PublishFormat::ImageFiles:
        return imageBackground_;
    case PublishFormat::GifAnimation:
        return gifBackground_;
    case PublishFormat::WebM:
    case PublishFormat::Mp4:
    case PublishFormat::Mov:
        return MovieSettings(format).background;
    }
    return PublishBackground::FlatColor;
}

int CEffectProject::PublishWidth() const {
    const SPublishSize* size = FormatSize(publishFormat_);
    if (!size)
        return stageWidth_;
    const int width = size->useProjectSize ? stageWidth_ : size->width;
    if (publishFormat_ == PublishFormat::Mp4)
        return RoundUpToEven(width); // H.264 in 4:2:0 takes even sizes only
    return publishFormat_ == PublishFormat::Avi ? RoundUpToMultipleOf4(width) : width;
}

int CEffectProject::PublishHeight() const {
    const SPublishSize* size = FormatSize(publishFormat_);
    if (!size)
        return stageHeight_;
    if (publishFormat_ == PublishFormat::Mp4)
        return RoundUpToEven(size->keepAspect ? AspectHeight(PublishWidth()) : size->height);
    if (publishFormat_ != PublishFormat::Avi)
        return size->keepAspect ? AspectHeight(PublishWidth()) : size->height;
    int height = avi_.height;
    if (avi_.useProjectSize)
        height = stageHeight_;
    else if (avi_.keepAspect)
        height = AspectHeight(PublishWidth());
    return RoundUpToEven(height);
}

bool CEffectProject::PublishIsTransparent() const {
    return FormatSize(publishFormat_) && FormatBackground(publishFormat_) == PublishBackground::Transparent;
}

int CEffectProject::QualityQuantizer(int level) {
    static constexpr int kQuantizers[] = {4, 6, 8, 10, 15, 20};
    return kQuantizers[std::clamp(level, kBestQuality, kPoorestQuality)];
}

int CEffectProject::QualityBitRate(int level) {
    static constexpr int kBitRates[] = {1200, 800, 550, 400, 250, 150};
    return kBitRates[std::clamp(level, kBestQuality, kPoorestQuality)];
}

void CEffectProject::SyncPublishSizes(bool force) {
    for (SPublishSize* size :
         {&avi_, &swf_, &flv_, &image_, &gif_, &movies_[0].size, &movies_[1].size, &movies_[2].size}) {
        if (!force && !size->useProjectSize)
            continue;
        size->width = stageWidth_;
        size->height = stageHeight_;
        size->frameRate = frameRate_;
    }
    if (force || avi_.useProjectSize) {
        avi_.width = RoundUpToMultipleOf4(avi_.width);
        avi_.height = RoundUpToEven(avi_.height);
    }
}

// The registry is worked out anew, not stored: the project is not modified by it.
int CEffectProject::RegisterTextures() {
    textures_.Clear();
    for (const auto& effect : effects_)
        effect->RegisterTextures();
    TellObservers(ProjectChange::Textures);
    return textures_.Count();
}

int CEffectProject::RegisterTexture(const std::string& name, int frameCount) {
    return textures_.Register(name, frameCount);
}

int CEffectProject::FindTexture(const std::string& name) const {
    return textures_.Find(name);
}

void CEffectProject::UploadTextures(const std::vector<unsigned int>& names, CParticleCanvas& canvas) {
    for (const auto& effect : effects_)
        effect->UploadTextures(names, canvas);
}

void CEffectProject::NoteChange(ProjectChange change) {
    modified_ = true;
    TellObservers(change);
}

void CEffectProject::AddObserver(CProjectObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void CEffectProject::RemoveObserver(CProjectObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void CEffectProject::TellObservers(ProjectChange change) const {
    // A copy: an observer may remove itself while it is told.
    const std::vector<CProjectObserver*> observers = observers_;
    for (CProjectObserver* observer : observers)
        observer->ProjectChanged(change);
}
