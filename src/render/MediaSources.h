#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/MediaKind.h"
#include "image/RgbImage.h"
#include "project/ProjectTypes.h"
#include "render/MediaFrameProducer.h"
#include "render/MovieSource.h"

class CEffectProject;
class CParticleEffect;
struct SMaskSourceFile;

// The frame of an animation that belongs to a project frame: animations repeat, and a count
// below 2 always shows the first frame.
int AnimationFrameIndex(int frame, int frameCount);

// The outcome of choosing an external effect source: whether the effect took it, and the text the
// user is shown (a refusal, or the notice that a large picture is scaled down); empty when none.
struct SEffectSourceResult {
    bool accepted = false;
    std::string message;
};

// The background and the current effect's external source as pictures, one frame per project
// frame: the frames the emitter masks are built from and the copies drawn behind the particles.
// Frames are RGB with rows bottom-up; display copies are RGBA. Stills, animations and movies are all
// played through CMovieSource; a movie no player can play gives black frames and nothing to draw.
class CMediaSources : public CMediaFrameProducer {
public:
    explicit CMediaSources(CEffectProject& project);

    // Publishing draws the animated background only in the workspace background mode, and nothing
    // shows the source bitmap.
    void SetPublishMode(bool publish, PublishBackground background);
    bool IsPublishMode() const { return publishMode_; }
    PublishBackground PublishBackgroundMode() const { return publishBackground_; }
    // Keying of the background (the project's transparency mode) runs only while it is shown.
    void SetShowTransparency(bool show) { showTransparency_ = show; }
    bool ShowTransparency() const { return showTransparency_; }

    // Reads the background and the current effect's source anew, then prepares the display copies.
    // A picture that cannot be read is left out (the run goes on without it) and noted in Problems.
    void LoadMedia();
    // One text per picture the last LoadMedia could not read, naming the file and the cause.
    const std::vector<std::string>& Problems() const { return problems_; }
    // Frames and display copies of the loaded pictures as they stand (after LoadMedia, or when the
    // transparency display changes).
    void PrepareDisplayCopies();
    void ProduceMediaFrame(int frame) override;
    const CRgbImage* MaskSource() const override;
    CRgbImage* SourceDisplay() override;

    // Checks an external source for the current effect and, when it is acceptable, gives it to the
    // effect. The caller reloads the media and restarts the timeline after an acceptance.
    SEffectSourceResult SetEffectSource(const std::string& path);
    // The reading half of SetEffectSource, which touches no project, so a large picture can be read
    // on another thread; on acceptance source holds what the effect is given (SetMaskImage).
    static SEffectSourceResult ReadEffectSource(const std::string& path, int stageWidth, int stageHeight,
                                                SMaskSourceFile& source);

    MediaKind BackgroundKind() const { return backgroundKind_; }
    MediaKind EffectSourceKind() const { return sourceKind_; }
    // A loaded background picture, animation or movie stands behind the stage.
    bool HasBackgroundPicture() const;
    // A loaded external source picture, animation or movie can be shown ("Show source bitmap").
    bool HasEffectSourcePicture() const;
    // The background frame (RGB): the mask source of effects that use the background.
    const CRgbImage& BackgroundFrame() const { return backgroundFrame_; }
    // What is drawn as the background: the keyed copy while keying holds the current frame, else
    // the opaque copy (RGBA).
    const CRgbImage& BackgroundDisplay() const;
    bool KeyedBackgroundValid() const { return keyedValid_; }
    const CRgbImage& EffectSourceFrame() const { return sourceFrame_; }
    // The simulation's copy of the mask source for "Show source bitmap".
    const CRgbImage& EffectSourceDisplay() const { return sourceDisplay_; }
    // The frame in which the current effect's emitting area lies: the mask source's size.
    int SourceWidth() const;
    int SourceHeight() const;

private:
    CParticleEffect* CurrentEffect() const;
    void ResetFrames(const CParticleEffect* effect);
    void LoadBackground();
    void LoadEffectSource(const CParticleEffect& effect);
    void PrepareBackgroundCopies();
    void ProduceAnimatedBackground(int frame);
    bool ProducesAnimatedBackground(const CParticleEffect& effect) const;
    // Keys the background frame by the project's transparency mode into the keyed background;
    // false when the mode keys nothing for this kind of background.
    bool KeyBackgroundFrame(bool animated);
    void ProduceEffectSource(int frame);
    void ResizeToStage(CRgbImage& picture, bool keepAspect) const;
    // Whether a file the project points to exists; noted in problems_ when it does not.
    bool ExistsOrNote(const char* role, const std::string& file);
    void NoteUnreadableTextures();
    // The player of a file the project points to, open; null with the cause noted in problems_.
    std::unique_ptr<CMovieSource> OpenMediaOrNote(const char* role, const std::string& file, MediaKind kind,
                                                  int fitLimit);

    CEffectProject& project_;
    bool publishMode_ = false;
    PublishBackground publishBackground_ = PublishBackground::Workspace;
    bool showTransparency_ = false;
    MediaKind backgroundKind_ = MediaKind::None;
    MediaKind sourceKind_ = MediaKind::None;
    bool keyedValid_ = false;
    std::unique_ptr<CMovieSource> background_;
    CRgbImage backgroundFrame_;
    CRgbImage backgroundDisplay_;
    CRgbImage keyedBackground_;
    std::unique_ptr<CMovieSource> source_;
    CRgbImage sourceFrame_;
    CRgbImage sourceDisplay_;
    std::vector<std::string> problems_;
};
