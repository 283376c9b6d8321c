#include "render/MediaSources.h"

#include <cstdio>

#include "base/Paths.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "image/ScratchFolder.h"
#include "project/EffectProject.h"
#include "render/PictureSource.h"
#include "swf/MovieHeader.h"

namespace {

std::string CannotBeRead(const std::string& what, const std::string& why) {
    return what + " cannot be read: " +
           (why.empty() ? "it is damaged or of a kind this program does not read." : why);
}

// External source pictures are held at most this large on either side.
constexpr int kSourceFitSize = 256;
// The largest stage side; a stored source size beyond it cannot be a real source.
constexpr int kMaxSourceSide = 5000;

const char* const kImageTooBig =
    "The image you have choosen is bigger than %dx%d.\n\nVantorix will resize your "
    "image to fit %dx%d dimension";
const char* const kMovieOpenFailed = "Failed to open the SWF file!";
const char* const kMovieSizeDiffers = "The SWF file does not have the same dimension as the current project!";

// Frame index of the source with rows bottom-up, as the simulation and the drawing read them.
void DrawFrameBottomUp(CMovieSource& source, int index, CRgbImage& target) {
    source.DrawFrame(index, target);
    target.FlipRows();
}

// A background or effect source file opened: its player, or none and the reader's reason.
struct SOpenedMedia {
    std::unique_ptr<CMovieSource> media;
    SIoResult read;
};

// Pictures larger than fitLimit on either side are scaled down into that box (0: never).
SOpenedMedia OpenMedia(const std::string& file, MediaKind kind, int fitLimit) {
    if (kind == MediaKind::Movie) {
        std::unique_ptr<CMovieSource> movie = OpenMovie(file);
        const SIoResult read = movie ? SIoResult::Success() : SIoResult::Failure();
        return {std::move(movie), read};
    }
    auto picture = std::make_unique<CPictureSource>();
    SIoResult opened = picture->Open(file);
    if (!opened) {
        return {nullptr, std::move(opened)};
    }
    if (fitLimit > 0) {
        picture->FitWithin(fitLimit);
    }
    return {std::move(picture), std::move(opened)};
}

std::string TooBigNotice() {
    char text[256];
    std::snprintf(text, sizeof text, kImageTooBig, kSourceFitSize, kSourceFitSize, kSourceFitSize,
                  kSourceFitSize);
    return text;
}

// Animations and movies give a new frame for every project frame; a still is drawn once.
bool Plays(MediaKind kind) {
    return kind == MediaKind::Animated || kind == MediaKind::Movie;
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
    background_.reset();
    source_.reset();
    sourceDisplay_.Free();
    if (effect) {
        LoadBackground();
        if (!effect->UseBackground()) {
            LoadEffectSource(*effect);
        }
    }
    NoteUnreadableTextures();
    PrepareDisplayCopies();
}

// Textures are read with the project; a particle type whose texture could not be read draws
// nothing, which the user would otherwise only see as particles missing.
void CMediaSources::NoteUnreadableTextures() {
    for (int e = 0; e < project_.EffectCount(); ++e) {
        const auto* effect = dynamic_cast<const CParticleEffect*>(project_.EffectAt(e));
        for (int t = 0; effect && effect->ChildCount() > t; ++t) {
            const CParticleType* type = effect->ParticleTypeAt(t);
            if (!type || type->TexturePath().empty() || !type->TextureImage().IsEmpty()) {
                continue;
            }
            const std::string file = ResolvePath(type->TexturePath());
            if (ExistsOrNote("particle texture", file)) {
                problems_.push_back(
                    CannotBeRead("The particle texture " + file, type->TextureRead().message));
            }
        }
    }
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
    const MediaKind kind = project_.GetBackgroundKind();
    if (kind == MediaKind::None) {
        return;
    }
    background_ = OpenMediaOrNote("background", file, kind, 0);
    if (background_) {
        backgroundKind_ = kind;
    }
}

void CMediaSources::LoadEffectSource(const CParticleEffect& effect) {
    const std::string file = ResolvePath(effect.MaskImagePath());
    if (effect.MaskImagePath().empty()) {
        return;
    }
    const MediaKind kind = MediaKindOf(effect.MaskImagePath());
    if (kind == MediaKind::None) {
        return;
    }
    source_ = OpenMediaOrNote("effect source", file, kind, kSourceFitSize);
    if (source_) {
        sourceKind_ = kind;
    }
}

bool CMediaSources::ExistsOrNote(const char* role, const std::string& file) {
    if (FileExists(file)) {
        return true;
    }
    problems_.push_back(std::string("The ") + role + " file " + file + " does not exist.");
    return false;
}

std::unique_ptr<CMovieSource> CMediaSources::OpenMediaOrNote(const char* role, const std::string& file,
                                                             MediaKind kind, int fitLimit) {
    if (!ExistsOrNote(role, file)) {
        return nullptr;
    }
    SOpenedMedia opened = OpenMedia(file, kind, fitLimit);
    std::unique_ptr<CMovieSource> media = std::move(opened.media);
    const std::string what =
        std::string("The ") + role + (kind == MediaKind::Movie ? " movie " : " picture ") + file;
    if (!media) {
        problems_.push_back(CannotBeRead(what, opened.read.message));
    } else if (const std::string notice = media->Notice(); !notice.empty()) {
        problems_.push_back(what + ": " + notice);
    }
    return media;
}

void CMediaSources::PrepareDisplayCopies() {
    keyedValid_ = false;
    PrepareBackgroundCopies();
    if (source_) {
        DrawFrameBottomUp(*source_, 0, sourceFrame_);
    }
}

void CMediaSources::PrepareBackgroundCopies() {
    if (!background_) {
        return;
    }
    DrawFrameBottomUp(*background_, 0, backgroundFrame_);
    ResizeToStage(backgroundFrame_, false);
    backgroundDisplay_.Copy(backgroundFrame_);
    backgroundDisplay_.AddAlpha();
    // A still picture has no transparency of its own: only the color key applies to it.
    if (showTransparency_ && project_.GetTransparencyMode() == TransparencyMode::Manual) {
        keyedValid_ = KeyBackgroundFrame(false);
    }
}

void CMediaSources::ProduceMediaFrame(int frame) {
    const CParticleEffect* effect = CurrentEffect();
    if (!effect) {
        return;
    }
    if (background_ && Plays(backgroundKind_) && ProducesAnimatedBackground(*effect)) {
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
    DrawFrameBottomUp(*background_, AnimationFrameIndex(frame, project_.BackgroundFrameCount()),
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
        keyedBackground_.ColorKey(project_.TransparentColor(), project_.TransparencyTolerance());
    } else if (mode == TransparencyMode::FromBackground && animated) {
        // Animation frames mark transparent pixels pure black (opaque black reads as (1, 0, 0)).
        CRgbImage opaque;
        opaque.MaskOfColor(backgroundFrame_, MakeColorRef(0, 0, 0));
        keyedBackground_.AlphaFromPair(backgroundFrame_, opaque);
    } else {
        return false;
    }
    // The keyed copy is drawn in the place of the opaque one, so it takes the same size.
    ResizeToStage(keyedBackground_, animated);
    return true;
}

void CMediaSources::ProduceEffectSource(int frame) {
    if (source_ && Plays(sourceKind_)) {
        DrawFrameBottomUp(*source_, AnimationFrameIndex(frame, source_->FrameCount()), sourceFrame_);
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
    return background_ != nullptr;
}

bool CMediaSources::HasEffectSourcePicture() const {
    return source_ != nullptr;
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
    SMaskSourceFile source;
    const SEffectSourceResult result =
        ReadEffectSource(path, project_.StageWidth(), project_.StageHeight(), source);
    if (result.accepted) {
        effect->SetMaskImage(path, source);
    }
    return result;
}

SEffectSourceResult CMediaSources::ReadEffectSource(const std::string& path, int stageWidth, int stageHeight,
                                                    SMaskSourceFile& source) {
    if (const SIoResult read = CParticleEffect::ReadMaskSource(path, source); !read) {
        return {false,
                source.movie ? kMovieOpenFailed : CannotBeRead("The image file " + path, read.message)};
    }
    if (source.movie && (source.width != stageWidth || source.height != stageHeight)) {
        return {false, kMovieSizeDiffers};
    }
    std::string notice;
    if (!source.movie && (source.readWidth > kSourceFitSize || source.readHeight > kSourceFitSize)) {
        notice = TooBigNotice();
    }
    return {true, notice};
}
