/*
 * Holds the whole effect document and carries out its edits. Reset gives every field its starting
 * value, and InitDefaults, Load and ReadRecord all build on it. Saving and loading both pass the
 * fields through Serialize, which hands them to CProjectRecord. Setters store through
 * StoreIfChanged, which is given the project and the kind of change, and NoteChange sets the
 * modified flag and tells each observer. Publish settings change only inside EditPublish, between
 * BeginEdit and EndEdit. Background files are read by the static ReadBackgroundFile, apart from
 * any project, and are stored with StoreBackground.
 */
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

// The preset InitDefaults creates as the one effect of a new project.
constexpr int kFirePresetId = 1;

std::string LogoPath() {
    return JoinPath(AppFolder(), "Source/Logo.bmp");
}

// Null for a null node or for any kind other than kEffectKind; the static_cast relies on that kind
// check.
CParticleEffect* AsEffect(CEffectNode* node) {
    return node && node->Kind() == CEffectNode::kEffectKind ? static_cast<CParticleEffect*>(node) : nullptr;
}

} // namespace

// Delegates with defaults in the documents folder; SetOutputDefaults can replace them later.
CEffectProject::CEffectProject() : CEffectProject(SOutputDefaults::InDocuments()) {
}

CEffectProject::CEffectProject(SOutputDefaults outputDefaults) : outputDefaults_(std::move(outputDefaults)) {
    // Every field gets its starting value here; the member initializers alone would leave a 0 × 0
    // stage at rate 0.
    Reset();
}

// The runs still registered let go of the effects before they are deleted.
CEffectProject::~CEffectProject() {
    ReleaseSimulations();
}

void CEffectProject::Reset() {
    // Called before clear() destroys the effects, so whatever it does still finds them alive.
    ForgetSimulatedEffects();
    effects_.clear();
    // currentEffect_ points into effects_; left set, it would dangle after clear().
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
    // Needs Stage(), so the stage fields above must already hold their starting values.
    publish_.Reset(Stage(), outputDefaults_);
    transparencyMode_ = TransparencyMode::FromBackground;
    transparentColor_ = 0;
    transparencyTolerance_ = 5.0f;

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
    // path_ is cleared here because Reset keeps it.
    path_.clear();
    Reset();
    // When the preset cannot be created the project stays empty, yet InitDefaults still returns
    // true.
    if (CParticleEffect* fire = CreateEffect(kFirePresetId)) {
        fire->SetMaskImage(LogoPath());
    }
    // Cleared last: the effect may flag its host as modified while its mask picture is set.
    modified_ = false;
    return true;
}

SIoResult CEffectProject::Save(CReplacingFile::Replace mode) {
    CArchive archive;
    Serialize(archive);
    CFileLock lock;
    SIoResult saved = lock.Lock(path_);
    // A failed lock skips the write, and the lock's own message becomes the cause in the failure
    // text.
    if (saved) {
        saved = WriteProjectFile(path_, archive.Bytes(), mode);
    }
    if (!saved) {
        return SIoResult::Failure("Failed to save the project file " + path_ + ": " + saved.message);
    }
    // Cleared only on success; a failed save leaves the flag as it was.
    modified_ = false;
    return saved;
}

// The new movie name goes into the saved file too, so the file and the project agree.
SIoResult CEffectProject::SaveAs(const std::string& newPath, CReplacingFile::Replace mode) {
    const std::string oldPath = path_;
    // A reference into the settings: the rename below edits publish_ directly, outside
    // EditPublish, so no observer is told of it.
    std::string& movieName = publish_.movieName_;
    const std::string oldMovieName = movieName;
    path_ = newPath;
    // Compared without case, so "movie" or "MOVIE" is replaced too; e.g. newPath "work/Flames.prj"
    // gives the movie name "Flames".
    if (EqualsNoCase(movieName, "Movie")) {
        movieName = WithoutExtension(FileNameOf(newPath));
    }
    SIoResult saved = Save(mode);
    if (!saved) {
        path_ = oldPath;
        movieName = oldMovieName;
    }
    return saved;
}

SIoResult CEffectProject::Load(const std::string& filePath, std::vector<std::string>& /*messages*/) {
    std::vector<std::uint8_t> bytes;
    SIoResult read = ReadProjectFile(filePath, bytes);
    if (read) {
        read = ReadRecord(std::move(bytes));
    } else {
        // ReadRecord resets on the other branch, so the project is reset whichever way the file
        // read goes.
        Reset();
    }
    if (!read) {
        return SIoResult::Failure("Failed to read project file " + filePath + ": " + read.message);
    }
    // Path and modified flag change only when the whole record was read.
    path_ = filePath;
    modified_ = false;
    return read;
}

// The archive reader throws; its failure ends here, as the result of the read.
SIoResult CEffectProject::ReadRecord(std::vector<std::uint8_t> record) {
    // Reset first, so fields the record does not reach keep their starting values rather than
    // those of the previous document.
    Reset();
    CArchive archive(std::move(record));
    try {
        Serialize(archive);
    } catch (const CArchiveError& failure) {
        // The failure's text and offset are joined, e.g. cause "short record" at offset 120 gives
        // "short record at byte 120".
        return SIoResult::Failure(failure.what() + std::string(" at byte ") +
                                  std::to_string(failure.Offset()));
    }
    return SIoResult::Success();
}

bool CEffectProject::Serialize(CArchive& archive) {
    // The same call writes or reads, as the archive decides; CProjectRecord reaches the private
    // fields as a friend. Failures surface as CArchiveError, so the result is always true.
    CProjectRecord(*this).Serialize(archive);
    return true;
}

CParticleEffect* CEffectProject::CreateEffect(int presetId) {
    // The new effect is given this project as its host.
    std::unique_ptr<CParticleEffect> effect = CreatePresetEffect(presetId, this);
    if (!effect) {
        return nullptr;
    }
    CParticleEffect* created = effect.get();
    // Appended last and made current; unlike RemoveEffect, this notes no change.
    effects_.push_back(std::move(effect));
    currentEffect_ = created;
    return created;
}

bool CEffectProject::RemoveEffect(CEffectNode* effect) {
    // Taken before the erase, while the indexes still describe the old list.
    const int previousCurrent = IndexOf(currentEffect_);
    const int index = IndexOf(effect);
    if (effect && index >= 0) {
        if (currentEffect_ == effect) {
            currentEffect_ = nullptr;
        }
        // Done before erase() destroys the node, while it is still alive.
        DiscardSimulationOf(*effect);
        effects_.erase(effects_.begin() + index);
        NoteChange(ProjectChange::EffectParameters);
    }
    // The current effect moves to the one before the old current position, clamped to 0. E.g. with
    // A, B, C and B current, removing B gives candidate 0, so A; removing A while A is current
    // gives candidate 0, now B; removing the last effect leaves nothing at 0, so current stays
    // null.
    if (previousCurrent != -1) {
        const int candidate = std::max(previousCurrent - 1, 0);
        if (candidate < EffectCount()) {
            currentEffect_ = EffectAt(candidate);
        }
    }
    return true;
}

// Linear search by address; -1 for null or for a node not in this project.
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
    // The name is stored even when it names no preset; then only the mask steps below run.
    presetName_ = text;
    // Only the last path component is looked up, so "Presets/Fire" and "Fire" name the same
    // preset; ids of 0 or below name none.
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
    // Noted even when nothing was replaced, since the mask may have been marked stale.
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
    // Clamped before comparing: e.g. 6000 stores 5000 and 3 stores 10, and setting 6000 twice
    // notes one change.
    if (StoreIfChanged(stageWidth_, std::clamp(width, kMinStageSize, kMaxStageSize), this,
                       ProjectChange::Stage)) {
        // Not forced: only the formats that follow the stage take the new size.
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
    // E.g. 0 or a negative count stores 1; cached births are discarded only when the stored length
    // changed.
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
    // The new path must be in place before LoadBackground, which reads backgroundPath_. The change
    // is noted before the load, so it is noted even when the old path is put back afterwards.
    backgroundPath_ = newPath;
    NoteChange(ProjectChange::Background);
    if (LoadBackground()) {
        return true;
    }
    backgroundPath_ = oldPath;
    return false;
}

void CEffectProject::SetBackgroundPath(const std::string& newPath, const SBackgroundFile& background) {
    // Takes what ReadBackgroundFile read elsewhere; nothing is read here, so this cannot fail.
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
    // Existence and probing use the resolved name, while the media kind is taken from the path as
    // given.
    const std::string file = ResolvePath(path);
    if (!FileExists(file)) {
        return false;
    }
    // Stamped before probing; when the probe fails, LoadBackground stores nothing of it.
    background.stamp = BackgroundFileStamp(file);
    const bool movie = MediaKindOf(path) == MediaKind::Movie;
    SMediaProbe probe;
    if (!ProbeMedia(file, movie, probe)) {
        return false;
    }
    background.width = probe.width;
    background.height = probe.height;
    // A still counts at least one frame even when the probe reports 0; a movie keeps the probe's
    // count.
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
    // The rate is left alone when the file has none, so a still keeps the project's previous rate.
    if (background.hasFrameRate) {
        backgroundFrameRate_ = background.frameRate;
    }
    backgroundWidth_ = background.width;
    backgroundHeight_ = background.height;
    backgroundStamp_ = background.stamp;
    // Counts every store, the same file again included, so a reader can see that the background
    // was reloaded.
    ++backgroundLoadCount_;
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
    // Negative values store 0 and values above 100 store 100; NaN fails the >= test and also
    // stores 0.
    const float kept = tolerance >= 0.0f ? std::min(tolerance, kMaxTransparencyTolerance) : 0.0f;
    StoreIfChanged(transparencyTolerance_, kept, this, ProjectChange::Background);
}

// The record's setters say what they changed; the duties of a change are done here, once. What an
// edit stored before it threw is flagged too.
void CEffectProject::EditPublish(const std::function<void(CPublishSettings&)>& edit) {
    // BeginEdit and EndEdit pair around every edit, and EndEdit reports what the setters changed.
    publish_.BeginEdit(Stage());
    try {
        edit(publish_);
    } catch (...) {
        NotePublishChanges(publish_.EndEdit());
        throw;
    }
    NotePublishChanges(publish_.EndEdit());
}

void CEffectProject::NotePublishChanges(const SPublishChanges& changes) {
    // Caches are cleared before the observers are told, so an observer that redraws finds no
    // births built for the old size.
    if (changes.cachedSize) {
        ClearEffectCaches();
    }
    if (changes.stored) {
        NoteChange(ProjectChange::PublishSettings);
    }
}

int CEffectProject::PublishWidth() const {
    // The size of the chosen format, worked out against the current stage.
    return publish_.PublishedWidth(publish_.ChosenFormat(), Stage());
}

int CEffectProject::PublishHeight() const {
    return publish_.PublishedHeight(publish_.ChosenFormat(), Stage());
}

bool CEffectProject::PublishIsTransparent() const {
    return PublishBackgroundSetting() == PublishBackground::Transparent;
}

void CEffectProject::SyncPublishSizes(bool force) {
    publish_.FollowStage(Stage(), force);
}

void CEffectProject::NoteChange(ProjectChange change) {
    // Set before the observers run, so an observer that asks IsModified already sees true.
    modified_ = true;
    TellObservers(change);
}

void CEffectProject::AddObserver(CProjectObserver* observer) {
    // Null and an observer already added are ignored, so each is told once per change.
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
        observers_.push_back(observer);
    }
}

void CEffectProject::RemoveObserver(CProjectObserver* observer) {
    // Removes every copy; an observer not in the list is left out without effect.
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void CEffectProject::TellObservers(ProjectChange change) const {
    // A copy: an observer may remove itself while it is told.
    const std::vector<CProjectObserver*> observers = observers_;
    // An observer added while a change is being told is not told of that change.
    for (CProjectObserver* observer : observers) {
        observer->ProjectChanged(change);
    }
}
