/*
 * Keeps an effect's settings within the ranges the simulation relies on. Top-level parameters are
 * rounded to one decimal and clamped, and a change rebuilds the preset. Mask settings pass through
 * SetMaskSetting, which discards cached births by drawing a new revision from a counter shared by
 * every effect. Start time and duration live as single-key curves kept within the project's
 * length. An external mask source is probed by the static ReadMaskSource and then recorded by
 * SetMaskImage. Serialization moves the fields in one fixed order and clamps what it loaded.
 */
#include "engine/ParticleEffect.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "base/Archive.h"
#include "base/FileStamp.h"
#include "base/Paths.h"
#include "engine/EffectHost.h"
#include "engine/MediaKind.h"
#include "engine/MediaProbe.h"
#include "engine/ModifiedFlag.h"
#include "engine/ParticleType.h"

namespace {

// The version SerializeEffectBody writes. On loading, the file's version decides which later field
// groups are read.
constexpr int kEffectVersion = 3;
// External mask pictures are analysed at most this large.
constexpr int kMaskFitSize = 256;
// Key color when every pixel has the corner color: blue as a packed color.
constexpr ColorRef kNoKeyColor = 0xFF0000;

// Shared by every effect: a revision is never handed out twice.
std::uint64_t NextBirthsRevision() {
    // Relaxed order is enough because only the uniqueness of each value matters. The counter
    // starts at 1, so no effect ever holds revision 0.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// (int)(x * scale + 0.5) / scale in single precision; values that an int cannot hold are left as
// they are (the clamps that follow bring them into range).
float RoundToScale(float x, float scale) {
    // Example at scale 10: 2.46 gives 25.1, which truncates to 25, so the result is 2.5. -2.46
    // gives -24.1, which truncates toward zero to -24, so the result is -2.4.
    const float scaled = x * scale + 0.5f;
    // This check runs before the int cast, which cannot hold larger magnitudes. A not-a-number
    // fails the negated test and comes back unchanged, for ClampToRange to handle.
    if (!(std::fabs(scaled) < 2.0e9f)) {
        return x;
    }
    return static_cast<float>(static_cast<int>(scaled)) / scale;
}

// Not-a-number counts as below the range.
float ClampToRange(float value, float lowest, float highest) {
    // Every comparison with not-a-number is false, so a not-a-number takes this branch.
    if (!(value >= lowest)) {
        return lowest;
    }
    return value > highest ? highest : value;
}

// The most frequent exact color, in row order, ignoring the color of the first pixel (taken as
// the background); the first color to reach the highest count wins.
ColorRef MostFrequentColor(const CRgbImage& picture) {
    const int channels = picture.Channels();
    const std::size_t pixelCount =
        static_cast<std::size_t>(picture.Width()) * static_cast<std::size_t>(picture.Height());
    // An empty picture, or one whose buffer is shorter than width x height x channels, gives the
    // blue fallback before any byte is read.
    if (picture.IsEmpty() || picture.ByteSize() < pixelCount * static_cast<std::size_t>(channels)) {
        return kNoKeyColor;
    }
    const std::uint8_t* p = picture.Bits();
    const ColorRef corner = MakeColorRef(p[0], p[1], p[2]);
    std::unordered_map<ColorRef, int> counts;
    ColorRef best = kNoKeyColor;
    int bestCount = 0;
    for (std::size_t i = 0; i < pixelCount; ++i, p += channels) {
        const ColorRef color = MakeColorRef(p[0], p[1], p[2]);
        if (color == corner) {
            continue;
        }
        // Example with pixels A, B, A, B after the corner: A reaches 1 first, B's 1 does not beat
        // it, A reaches 2, and B's 2 ties, so the result is A.
        const int count = ++counts[color];
        if (count > bestCount) {
            bestCount = count;
            best = color;
        }
    }
    // When every pixel matches the corner, best is still kNoKeyColor.
    return best;
}

// A movie mask keeps its size; its frame delay is the movie's rate.
void TakeMovieMask(const SMediaProbe& probe, SMaskSourceFile& source) {
    // A movie's read size and kept size are the same.
    source.readWidth = source.width = probe.width;
    source.readHeight = source.height = probe.height;
    source.frameDelay = probe.movieFrameRate;
    source.frameCount = probe.frameCount;
}

// A picture is fitted into kMaskFitSize x kMaskFitSize; its most frequent color is the key.
void TakePictureMask(SMediaProbe& probe, SMaskSourceFile& source) {
    CRgbImage& picture = probe.picture;
    source.frameCount = probe.frameCount;
    source.frameDelay = static_cast<float>(probe.firstFrameDelay);
    source.readWidth = probe.width;
    source.readHeight = probe.height;
    int width = probe.width;
    int height = probe.height;
    // Only the larger side decides the factor, and the sizes are truncated. Example: 1024 x 512
    // gives a factor of 4 and becomes 256 x 128. 1000 x 300 gives 3.90625 and becomes 256 x 76.
    if (width > kMaskFitSize || height > kMaskFitSize) {
        const float fit = static_cast<float>(kMaskFitSize);
        const float factor = std::max(static_cast<float>(width) / fit, static_cast<float>(height) / fit);
        width = static_cast<int>(static_cast<float>(width) / factor);
        height = static_cast<int>(static_cast<float>(height) / factor);
        // The probe's own picture is resized in place before the key color is counted, so the
        // count covers at most 256 x 256 pixels.
        picture.Resize(width, height, false, false);
    }
    source.width = width;
    source.height = height;
    // The read size stays as probed, and only width and height carry the fitted size.
    source.keyColor = MostFrequentColor(picture);
}

} // namespace

// Each new effect takes its own births revision at once.
CParticleEffect::CParticleEffect(CEffectHost* host)
    : CEffectNode(host, kEffectKind), spareCurve_(host), startTimeCurve_(host), durationCurve_(host),
      minSkipCurve_(host), maxSkipCurve_(host), birthsRevision_(NextBirthsRevision()) {
}

void CParticleEffect::RebuildPreset(bool /*full*/) {
}

void CParticleEffect::SetPresetStart(int presetId, float density, float speed, float size, float spareParam) {
    presetId_ = presetId;
    density_ = density;
    speed_ = speed;
    size_ = size;
    spareParam_ = spareParam;
}

// The child passes to AddChild, and the caller gets a pointer that does not own it.
CParticleType* CParticleEffect::AddParticleType() {
    auto type = std::make_unique<CParticleType>(Host());
    CParticleType* added = type.get();
    AddChild(std::move(type));
    MarkModified(Host());
    return added;
}

CParticleType* CParticleEffect::ParticleTypeAt(int index) const {
    CEffectNode* child = ChildAt(index);
    // Null when there is no child at index or the child is of another kind.
    return child && child->Kind() == kParticleTypeKind ? static_cast<CParticleType*>(child) : nullptr;
}

void CParticleEffect::SetTopLevel(float& field, float value, float highest) {
    // Example: SetSpeed(723.46) rounds to 723.5 and is clamped to 500. SetSpeed(0.02) rounds to 0
    // and is clamped up to 0.1.
    const float stored = ClampToRange(RoundToScale(value, 10.0f), kLowestParameter, highest);
    // The preset is rebuilt only when StoreIfChanged reports that the field changed.
    if (StoreIfChanged(field, stored, Host())) {
        RebuildPreset(false);
    }
}

void CParticleEffect::SetDensity(float density) {
    const float stored = ClampToRange(RoundToScale(density, 10.0f), kLowestParameter, kHighestDensity);
    // An unchanged density leaves the births revision, the modified flag and the preset alone. A
    // change discards the births before the new value is stored.
    if (stored == density_) {
        return;
    }
    DiscardBirths();
    density_ = stored;
    MarkModified(Host());
    RebuildPreset(false);
}

void CParticleEffect::SetSpeed(float speed) {
    SetTopLevel(speed_, speed, kHighestParameter);
}
void CParticleEffect::SetSize(float size) {
    SetTopLevel(size_, size, kHighestParameter);
}
void CParticleEffect::SetSpareParam(float value) {
    SetTopLevel(spareParam_, value, kHighestParameter);
}
void CParticleEffect::SetLife(float life) {
    SetTopLevel(life_, life, kHighestLife);
}
void CParticleEffect::SetParam1(float value) {
    SetTopLevel(param1_, value, kHighestParameter);
}
void CParticleEffect::SetParam2(float value) {
    SetTopLevel(param2_, value, kHighestParameter);
}

float CParticleEffect::LatestTime() const {
    const CEffectHost* host = Host();
    // Without a host there is no project length, so start and duration have no upper bound.
    if (!host) {
        return FLT_MAX;
    }
    const float fps = host->FrameRate();
    // Example: 100 frames at 25 fps gives 4.0 - 0.04 = 3.96 s.
    return static_cast<float>(host->DurationFrames()) / fps - 1.0f / fps;
}

void CParticleEffect::InstallSingleKey(CParamCurve& curve, float value) {
    auto key = std::make_unique<CParamKey>(Host(), 0.0f, value);
    // When the curve already holds just this key, it is kept as it is rather than cleared and
    // rebuilt.
    if (curve.IsSingleKeyEqualTo(*key)) {
        return;
    }
    curve.Clear();
    curve.AddKey(std::move(key));
}

void CParticleEffect::SetStartTime(float seconds) {
    float start = RoundToScale(seconds, 100.0f);
    // Negative and not-a-number times both become 0.
    if (!(start >= 0.0f)) {
        start = 0.0f;
    }
    start = std::min(start, LatestTime());
    InstallSingleKey(startTimeCurve_, start);
}

void CParticleEffect::SetDuration(float seconds) {
    float duration = RoundToScale(seconds, 100.0f);
    if (!(duration >= 0.0f)) {
        duration = 0.0f;
    }
    const float start = StartTime();
    // The duration is cut against the start the curve holds now. Example: start 3.5 with the
    // latest time 3.96 turns a request for 1 s into 0.46 s. So a start changed later does not
    // shorten a stored duration.
    if (start + duration > LatestTime()) {
        duration = LatestTime() - start;
    }
    InstallSingleKey(durationCurve_, duration);
}

float CParticleEffect::StartTime() const {
    // These curves are given a single key at 0, so they are sampled there.
    return startTimeCurve_.Evaluate(0.0f, CParamCurve::kFreshSeed);
}
float CParticleEffect::Duration() const {
    return durationCurve_.Evaluate(0.0f, CParamCurve::kFreshSeed);
}
float CParticleEffect::MinSkip(float t) const {
    return minSkipCurve_.Evaluate(t, CParamCurve::kFreshSeed);
}
float CParticleEffect::MaxSkip(float t) const {
    return maxSkipCurve_.Evaluate(t, CParamCurve::kFreshSeed);
}

void CParticleEffect::DiscardBirths() {
    // A new value that is never reused makes every cached set of births compare as stale.
    birthsRevision_ = NextBirthsRevision();
}

void CParticleEffect::MarkMaskStale() {
    DiscardBirths();
}

SMaskKeying CParticleEffect::MaskKeying() const {
    return {keyColor_,        tolerance_,     invertMask_, rowRunStarts_, rowRunEnds_,
            columnRunStarts_, columnRunEnds_, fillArea_,   allEdges_};
}

void CParticleEffect::BuildMask(const CRgbImage* source, SEmitterMask& mask) const {
    // The builder keys from a copy of the settings taken here, so the effect itself is only read.
    CEmitterMaskBuilder(MaskKeying()).Build(source, mask);
}

template <typename T, typename U> void CParticleEffect::SetMaskSetting(T& field, const U& value) {
    // Only a real change discards the births. The value is compared after any conversion into the
    // field's type.
    if (StoreIfChanged(field, value, Host())) {
        MarkMaskStale();
    }
}

void CParticleEffect::SetAreaKind(int kind) {
    SetMaskSetting(areaKind_, kind);
}
void CParticleEffect::SetUseBackground(bool useBackground) {
    SetMaskSetting(useBackground_, useBackground);
}
void CParticleEffect::SetInvertMask(int invert) {
    SetMaskSetting(invertMask_, invert);
}
void CParticleEffect::SetKeyColor(ColorRef color) {
    SetMaskSetting(keyColor_, color);
}
void CParticleEffect::SetTolerance(int tolerance) {
    // Clamped before the comparison, so 150 after 100 stores nothing and leaves the births alone.
    SetMaskSetting(tolerance_, std::clamp(tolerance, 0, kHighestTolerance));
}
void CParticleEffect::SetRowRunStarts(bool value) {
    SetMaskSetting(rowRunStarts_, value);
}
void CParticleEffect::SetRowRunEnds(bool value) {
    SetMaskSetting(rowRunEnds_, value);
}
void CParticleEffect::SetColumnRunStarts(bool value) {
    SetMaskSetting(columnRunStarts_, value);
}
void CParticleEffect::SetColumnRunEnds(bool value) {
    SetMaskSetting(columnRunEnds_, value);
}
void CParticleEffect::SetFillArea(bool value) {
    SetMaskSetting(fillArea_, value);
}
void CParticleEffect::SetAllEdges(bool value) {
    SetMaskSetting(allEdges_, value);
}

bool CParticleEffect::SetMaskImage(const std::string& path) {
    // The path is recorded before reading, so it stays even when reading fails. The second
    // SetMaskImage then finds it unchanged.
    StoreIfChanged(maskImagePath_, path, Host(), ProjectChange::EffectSource);
    SMaskSourceFile source;
    if (!ReadMaskSource(path, source)) {
        return false;
    }
    SetMaskImage(path, source);
    return true;
}

SIoResult CParticleEffect::ReadMaskSource(const std::string& path, SMaskSourceFile& source) {
    const std::string file = ResolvePath(path);
    // Movie or picture is chosen from the path as given, while probing reads the resolved file.
    source.movie = MediaKindOf(path) == MediaKind::Movie;
    SMediaProbe probe;
    // A probe failure is passed back as is. source may already have movie set.
    if (SIoResult read = ProbeMedia(file, source.movie, probe); !read) {
        return read;
    }
    if (source.movie) {
        TakeMovieMask(probe, source);
    } else {
        TakePictureMask(probe, source);
    }
    source.signature = FileSignature(file);
    return SIoResult::Success();
}

void CParticleEffect::SetMaskImage(const std::string& path, const SMaskSourceFile& source) {
    StoreIfChanged(maskImagePath_, path, Host(), ProjectChange::EffectSource);
    maskWidth_ = source.width;
    maskHeight_ = source.height;
    maskFrameDelay_ = source.frameDelay;
    maskFrameCount_ = source.frameCount;
    if (!source.movie) {
        // A movie leaves the current key color in place.
        keyColor_ = source.keyColor;
    }
    maskSignature_ = source.signature;
    // Counted at every recording, even for the same file, and the mask is always marked stale.
    ++maskLoadCount_;
    MarkMaskStale();
    MarkModified(Host(), ProjectChange::EffectSource);
}

void CParticleEffect::SetSpritePath(const std::string& path) {
    spritePath_ = path;
    // The signature is taken from the resolved path, and the load count grows even when the path
    // is unchanged.
    spriteSignature_ = FileSignature(ResolvePath(path));
    ++spriteLoadCount_;
    MarkModified(Host(), ProjectChange::EffectSource);
}

void CParticleEffect::SetOffsetX(float value) {
    StoreIfChanged(offsetX_, value, Host());
}
void CParticleEffect::SetOffsetY(float value) {
    StoreIfChanged(offsetY_, value, Host());
}
void CParticleEffect::SetScaleX(float value) {
    StoreIfChanged(scaleX_, value, Host());
}
void CParticleEffect::SetScaleY(float value) {
    StoreIfChanged(scaleY_, value, Host());
}
void CParticleEffect::SetKeepAspect(bool keep) {
    StoreIfChanged(keepAspect_, keep, Host());
}
void CParticleEffect::SetShowSpeed(bool show) {
    StoreIfChanged(showSpeed_, show, Host());
}
void CParticleEffect::SetParam1Label(const std::string& label) {
    StoreIfChanged(param1Label_, label, Host());
}
void CParticleEffect::SetParam2Label(const std::string& label) {
    StoreIfChanged(param2Label_, label, Host());
}
void CParticleEffect::SetParam1Visible(bool visible) {
    StoreIfChanged(param1Visible_, visible, Host());
}
void CParticleEffect::SetParam2Visible(bool visible) {
    StoreIfChanged(param2Visible_, visible, Host());
}

void CParticleEffect::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive.WriteInt32(kEffectKind); // kind
        archive.WriteInt32(presetId_);   // presetId
    }
    std::int32_t presetVersion = kPresetHeaderVersion;
    // The preset header version is moved in both directions, so files always carry it.
    archive.Transfer(presetVersion); // preset header version, read and ignored
    SerializeEffectBody(archive);
    SerializeNodeBody(archive);
}

void CParticleEffect::SerializeAsChild(CArchive& archive) {
    if (archive.IsStoring()) {
        archive.WriteInt32(kEffectKind); // kind
    }
    SerializeEffectBody(archive);
    SerializeNodeBody(archive);
}

void CParticleEffect::SerializeEffectBody(CArchive& archive) {
    std::int32_t version = kEffectVersion;
    // On loading, Transfer replaces version with the file's value. A version 1 file skips the
    // size, placement and page fields, which keep their defaults (a 100 x 100 mask and 100
    // scales).
    archive.Transfer(version); // effect version
    spareCurve_.Serialize(archive);
    startTimeCurve_.Serialize(archive);
    durationCurve_.Serialize(archive);
    archive.Transfer(maskImagePath_);
    if (version >= 2) {
        archive.Transfer(maskWidth_);
        archive.Transfer(maskHeight_);
    }
    archive.Transfer(maskSignature_);
    archive.Transfer(maskLoadCount_);
    archive.Transfer(maskFrameDelay_);
    archive.Transfer(maskFrameCount_);
    minSkipCurve_.Serialize(archive);
    maxSkipCurve_.Serialize(archive);
    archive.Transfer(spritePath_);
    archive.Transfer(spriteSignature_);
    archive.Transfer(spriteLoadCount_);
    archive.Transfer(areaKind_);
    archive.Transfer(useBackground_);
    archive.Transfer(invertMask_);
    archive.Transfer(keyColor_);
    archive.Transfer(tolerance_);
    // This order is the file format, and column ends come before column starts. Reordering these
    // lines would read older files into the wrong fields.
    archive.Transfer(rowRunStarts_);    // left edges
    archive.Transfer(rowRunEnds_);      // right edges
    archive.Transfer(columnRunEnds_);   // bottom edges
    archive.Transfer(columnRunStarts_); // top edges
    archive.Transfer(allEdges_);
    archive.Transfer(fillArea_);
    archive.Transfer(density_);
    archive.Transfer(speed_);
    archive.Transfer(size_);
    archive.Transfer(spareParam_);
    archive.Transfer(life_);
    if (version >= 2) {
        archive.Transfer(offsetX_);
        archive.Transfer(offsetY_);
        archive.Transfer(scaleX_);
        archive.Transfer(scaleY_);
        archive.Transfer(keepAspect_);
    }
    if (version >= 3) {
        archive.Transfer(showSpeed_);
        archive.Transfer(param1Visible_);
        archive.Transfer(param2Visible_);
        archive.Transfer(param1Label_);
        archive.Transfer(param2Label_);
        archive.Transfer(param1_);
        archive.Transfer(param2_);
    }
    if (archive.IsLoading()) {
        // Runs only after every field is read, so it sees the complete loaded state.
        ClampLoadedValues();
    }
}

// A file holds whatever was written into it; a loaded effect holds only values its setters could
// have stored, so that no keying, simulation or drawing sum overflows on them.
void CParticleEffect::ClampLoadedValues() {
    // 100 here matches kHighestTolerance, the setter's bound.
    tolerance_ = std::clamp(tolerance_, 0, 100);
    // Presets build values below the setters' floors (a child's speed of 0), so only what no
    // setter could reach from above, and not-a-number, is brought back.
    const std::pair<float*, float> ranged[] = {{&density_, kHighestDensity},
                                               {&speed_, kHighestParameter},
                                               {&size_, kHighestParameter},
                                               {&life_, kHighestLife}};
    for (const auto& [value, highest] : ranged) {
        // Not-a-number becomes the lowest value, and anything above the ceiling is cut down to it.
        // Values below the floor are kept, as presets may store them.
        if (std::isnan(*value)) {
            *value = kLowestParameter;
        } else {
            *value = std::min(*value, highest);
        }
    }
    // Placement and the preset's own parameters have no range of their own, only a finite one.
    for (float* value : {&offsetX_, &offsetY_, &spareParam_, &param1_, &param2_}) {
        // Any infinite or not-a-number value here falls back to 0.
        if (!std::isfinite(*value)) {
            *value = 0.0f;
        }
    }
    for (float* value : {&scaleX_, &scaleY_}) {
        // A non-finite scale falls back to 100, its default.
        if (!std::isfinite(*value)) {
            *value = 100.0f;
        }
    }
    // A negative frame count becomes 0.
    maskFrameCount_ = std::max(maskFrameCount_, 0);
    if (!std::isfinite(maskFrameDelay_)) { // -1 stands for a source without frames of its own
        maskFrameDelay_ = 0.0f;
    }
}
