#include "render/MediaSources.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/ParticleEffect.h"
#include "image/ImageFit.h"
#include "image/MovieHeader.h"
#include "image/ScratchFolder.h"
#include "project/EffectProject.h"
#include "project/Paths.h"

namespace {

// External source pictures are held at most this large on either side.
constexpr int kSourceFitSize = 256;
// The largest stage side; a stored source size beyond it cannot be a real source.
constexpr int kMaxSourceSide = 5000;

const char* const kImageOpenFailed = "Failed to open the image file!";
const char* const kImageTooBig =
    "The image you have choosen is bigger than %dx%d.\n\nVantorix will resize your "
    "image to fit %dx%d dimension";
const char* const kMovieOpenFailed = "Failed to open the SWF file!";
const char* const kMovieSizeDiffers = "The SWF file does not have the same dimension as the current project!";

// Frame index of source as a single-frame RGB picture, rows in the source's order.
void CopyFrame(const CRgbImage& source, int index, CRgbImage& target) {
    if (source.FrameCount() <= 1) {
        target.Copy(source);
        target.DropAlpha();
        return;
    }
    if (target.Create(source.Width(), source.Height(), false)) {
        std::memcpy(target.Bits(), source.FrameBits(index), target.ByteSize());
    }
}

void CopyFrameBottomUp(const CRgbImage& source, int index, CRgbImage& target) {
    CopyFrame(source, index, target);
    target.FlipRows();
}

// Scales every frame of a picture larger than limit x limit down into that box, keeping its
// aspect (sizes truncated).
void FitFramesInto(CRgbImage& picture, int limit) {
    if (picture.Width() <= limit && picture.Height() <= limit) {
        return;
    }
    const FitSize size = FitByLargerRatio(picture.Width(), picture.Height(), limit, limit, false);
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<int> delays;
    for (int i = 0; i < picture.FrameCount(); ++i) {
        CRgbImage frame;
        CopyFrame(picture, i, frame);
        frame.Resize(size.width, size.height, true, false);
        frames.emplace_back(frame.Bits(), frame.Bits() + frame.ByteSize());
        delays.push_back(picture.Delay(i));
    }
    picture.AssignFrames(size.width, size.height, std::move(frames), std::move(delays));
}

std::string TooBigNotice() {
    char text[256];
    std::snprintf(text, sizeof text, kImageTooBig, kSourceFitSize, kSourceFitSize, kSourceFitSize,
                  kSourceFitSize);
    return text;
}

bool IsPicture(MediaKind kind) {
    return kind == MediaKind::Still || kind == MediaKind::Animated;
}

} // namespace

int AnimationFrameIndex(int frame, int frameCount) {
    return frameCount < 2 || frame < 0 ? 0 : frame % frameCount;
}

CMediaSources::CMediaSources(CEffectProject& project) : project_(project) {
}

void CMediaSources::SetPublishMode(bool publish, PublishBackground background) {
    publishMode_ = publish;
    publishBackground_ = background;
}

CParticleEffect* CMediaSources::CurrentEffect() const {
    return project_.CurrentEditableEffect();
}

void CMediaSources::LoadMedia() {
    CParticleEffect* effect = CurrentEffect();
    ResetFrames(effect);
    backgroundKind_ = MediaKind::None;
    sourceKind_ = MediaKind::None;
    problems_.clear();
    backgroundPicture_.Free();
    sourcePicture_.Free();
    sourceDisplay_.Free();
    if (effect) {
        LoadBackground();
        if (!effect->UseBackground()) {
            LoadEffectSource(*effect);
        }
    }
    PrepareDisplayCopies();
}

void CMediaSources::ResetFrames(const CParticleEffect* effect) {
    backgroundFrame_.Create(project_.StageWidth(), project_.StageHeight(), false);
    backgroundDisplay_.Copy(backgroundFrame_);
    backgroundDisplay_.AddAlpha();
    keyedBackground_.Free();
    keyedValid_ = false;
    sourceFrame_.Free();
    if (effect && effect->MaskWidth() <= kMaxSourceSide && effect->MaskHeight() <= kMaxSourceSide) {
        sourceFrame_.Create(effect->MaskWidth(), effect->MaskHeight(), false);
    }
}

void CMediaSources::LoadBackground() {
    const std::string file = ResolvePath(project_.BackgroundPath());
    if (!project_.UsesBackgroundImage() || project_.BackgroundPath().empty()) {
        return;
    }
    switch (project_.GetBackgroundKind()) {
    case BackgroundKind::Swf:
        // A movie player loads the background movie here; until then its frames stay black.
        if (ExistsOrNote("background", file)) {
            backgroundKind_ = MediaKind::Movie;
        }
        break;
    case BackgroundKind::Image:
    case BackgroundKind::Gif:
        if (LoadPictureOrNote("background", file, backgroundPicture_)) {
            backgroundKind_ =
                project_.GetBackgroundKind() == BackgroundKind::Gif ? MediaKind::Animated : MediaKind::Still;
        }
        break;
    default:
        break;
    }
}

void CMediaSources::LoadEffectSource(const CParticleEffect& effect) {
    const std::string file = ResolvePath(effect.MaskImagePath());
    if (effect.MaskImagePath().empty()) {
        return;
    }
    switch (CParticleEffect::MaskSourceKind(effect.MaskImagePath())) {
    case 0:
        // A movie player loads the source movie here; until then its frames stay black.
        if (ExistsOrNote("effect source", file)) {
            sourceKind_ = MediaKind::Movie;
        }
        break;
    case 1:
    case 2:
        if (LoadPictureOrNote("effect source", file, sourcePicture_)) {
            FitFramesInto(sourcePicture_, kSourceFitSize);
            sourceKind_ = CParticleEffect::MaskSourceKind(effect.MaskImagePath()) == 1 ? MediaKind::Animated
                                                                                       : MediaKind::Still;
        }
        break;
    default:
        break;
    }
}

bool CMediaSources::ExistsOrNote(const char* role, const std::string& file) {
    if (FileExists(file)) {
        return true;
    }
    problems_.push_back(std::string("The ") + role + " file " + file + " does not exist.");
    return false;
}

bool CMediaSources::LoadPictureOrNote(const char* role, const std::string& file, CRgbImage& picture) {
    if (!ExistsOrNote(role, file)) {
        return false;
    }
    if (picture.Load(file, -1, -1, true)) {
        return true;
    }
    problems_.push_back(std::string("The ") + role + " picture " + file + " cannot be read: " +
                        (picture.LastError().empty()
                             ? "it is damaged or of a kind this program does not read."
                             : picture.LastError()));
    return false;
}

void CMediaSources::PrepareDisplayCopies() {
    keyedValid_ = false;
    PrepareBackgroundCopies();
    if (IsPicture(sourceKind_)) {
        CopyFrameBottomUp(sourcePicture_, sourcePicture_.CurrentFrame(), sourceFrame_);
    }
}

void CMediaSources::PrepareBackgroundCopies() {
    if (!IsPicture(backgroundKind_)) {
        return;
    }
    CopyFrameBottomUp(backgroundPicture_, backgroundPicture_.CurrentFrame(), backgroundFrame_);
    ResizeToStage(backgroundFrame_, false);
    backgroundDisplay_.Copy(backgroundFrame_);
    backgroundDisplay_.AddAlpha();
    // A still picture has no transparency of its own: only the colour key applies to it.
    if (showTransparency_ && project_.GetTransparencyMode() == TransparencyMode::Manual) {
        keyedValid_ = KeyBackgroundFrame(false);
    }
}

void CMediaSources::ProduceMediaFrame(int frame) {
    const CParticleEffect* effect = CurrentEffect();
    if (!effect) {
        return;
    }
    // A movie player produces the frames of a movie background here.
    if (backgroundKind_ == MediaKind::Animated && ProducesAnimatedBackground(*effect)) {
        ProduceAnimatedBackground(frame);
    }
    if (!effect->UseBackground()) {
        ProduceEffectSource(frame);
    }
}

bool CMediaSources::ProducesAnimatedBackground(const CParticleEffect& effect) const {
    // Particles born on the background follow its animation whether or not it is drawn.
    return !publishMode_ || publishBackground_ == PublishBackground::Workspace || effect.UseBackground();
}

void CMediaSources::ProduceAnimatedBackground(int frame) {
    keyedValid_ = false;
    CopyFrameBottomUp(backgroundPicture_, AnimationFrameIndex(frame, project_.BackgroundFrameCount()),
                      backgroundFrame_);
    if (showTransparency_) {
        keyedValid_ = KeyBackgroundFrame(true);
    }
    ResizeToStage(backgroundFrame_, true);
    backgroundDisplay_.Copy(backgroundFrame_);
    backgroundDisplay_.AddAlpha();
}

bool CMediaSources::KeyBackgroundFrame(bool animated) {
    const TransparencyMode mode = project_.GetTransparencyMode();
    if (mode == TransparencyMode::Manual) {
        keyedBackground_.Copy(backgroundFrame_);
        keyedBackground_.ColourKey(project_.TransparentColor(), project_.TransparencyTolerance());
    } else if (mode == TransparencyMode::FromBackground && animated) {
        // Animation frames mark transparent pixels pure black (opaque black reads as (1, 0, 0)).
        CRgbImage opaque;
        opaque.MaskOfColour(backgroundFrame_, MakeColorRef(0, 0, 0));
        keyedBackground_.AlphaFromPair(backgroundFrame_, opaque);
    } else {
        return false;
    }
    // The keyed copy is drawn in the place of the opaque one, so it takes the same size.
    ResizeToStage(keyedBackground_, animated);
    return true;
}

void CMediaSources::ProduceEffectSource(int frame) {
    // A movie player produces the frames of a movie source here.
    if (sourceKind_ == MediaKind::Animated) {
        CopyFrameBottomUp(sourcePicture_, AnimationFrameIndex(frame, sourcePicture_.FrameCount()),
                          sourceFrame_);
    }
}

void CMediaSources::ResizeToStage(CRgbImage& picture, bool keepAspect) const {
    picture.Resize(project_.StageWidth(), project_.StageHeight(), true, keepAspect);
}

const CRgbImage* CMediaSources::MaskSource() const {
    const CParticleEffect* effect = CurrentEffect();
    if (!effect) {
        return nullptr;
    }
    return effect->UseBackground() ? &backgroundFrame_ : &sourceFrame_;
}

CRgbImage* CMediaSources::SourceDisplay() {
    return publishMode_ ? nullptr : &sourceDisplay_;
}

bool CMediaSources::HasBackgroundPicture() const {
    return IsPicture(backgroundKind_);
}

bool CMediaSources::HasEffectSourcePicture() const {
    return IsPicture(sourceKind_);
}

const CRgbImage& CMediaSources::BackgroundDisplay() const {
    return keyedValid_ ? keyedBackground_ : backgroundDisplay_;
}

int CMediaSources::SourceWidth() const {
    const CRgbImage* source = MaskSource();
    return source ? source->Width() : 0;
}

int CMediaSources::SourceHeight() const {
    const CRgbImage* source = MaskSource();
    return source ? source->Height() : 0;
}

SEffectSourceResult CMediaSources::SetEffectSource(const std::string& path) {
    CParticleEffect* effect = CurrentEffect();
    if (!effect) {
        return {};
    }
    const std::string file = ResolvePath(path);
    std::string notice;
    if (CParticleEffect::MaskSourceKind(path) == 0) {
        float frameRate = 0.0f;
        int frameCount = 0;
        int width = 0;
        int height = 0;
        if (!ReadMovieHeader(file, ScratchFolder(), frameRate, frameCount, width, height)) {
            return {false, kMovieOpenFailed};
        }
        if (width != project_.StageWidth() || height != project_.StageHeight()) {
            return {false, kMovieSizeDiffers};
        }
    } else {
        CRgbImage picture;
        if (!picture.Load(file, -1, -1, true)) {
            return {false, kImageOpenFailed};
        }
        if (picture.Width() > kSourceFitSize || picture.Height() > kSourceFitSize) {
            notice = TooBigNotice();
        }
    }
    // The file was read a moment ago; should the effect fail to read it now, the user learns it.
    if (!effect->SetMaskImage(path)) {
        return {false, CParticleEffect::MaskSourceKind(path) == 0 ? kMovieOpenFailed : kImageOpenFailed};
    }
    return {true, notice};
}
