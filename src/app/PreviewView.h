#pragma once

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/PlaybackClock.h"
#include "render/MediaSources.h"
#include "render/Timeline.h"
#include "render/ViewGeometry.h"

class CEffectProject;
class CGLRenderer;

// A stage preview: the frame renderer drawing into this widget's OpenGL context, the media and the
// timeline of a project, and real-time playback paced by a precise one-shot timer.
class CPreviewView : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit CPreviewView(CEffectProject& project, QWidget* parent = nullptr);
    ~CPreviewView() override;

    CGLRenderer& Renderer() { return *renderer_; }
    CEffectProject& Project() const { return project_; }
    // The preview's own simulation run: what it shows and counts.
    const CSimulation& Simulation() const { return timeline_.Simulation(); }

    // Reads the background and the effect source anew and recreates the textures, then shows
    // frame 0 (resetToStart) or replays up to the current frame. Waits for the context when the
    // view has not been shown yet.
    void LoadMedia(bool resetToStart);
    // Shows frame n: forward from the current frame, or replayed from 0 when n lies before it.
    void Seek(int frame);
    // Runs the simulation again from the start up to the current frame, so changed effect values
    // show at once. A playing preview goes on with them instead.
    void Reseek();
    int CurrentFrame() const { return timeline_.CurrentFrame(); }
    int FrameCount() const;

    // Playback.
    void Play(); // toggles
    void Pause();
    // Stops, and shows frame 0 of a fresh run.
    void Stop();
    bool IsPlaying() const { return playing_; }
    float MeasuredFrameRate() const { return clock_.MeasuredFrameRate(); }
    // Frames drawn since the view was made (for measuring the preview's speed).
    std::int64_t PaintCount() const { return paintCount_; }

    // Gives the current effect an external source picture or movie; on acceptance the media are
    // read anew from frame 0. The result carries the text the user is to see.
    SEffectSourceResult SetEffectSource(const QString& path);
    const CMediaSources& Media() const { return media_; }
    // The live objects of the simulation, shown as "PC: %d".
    int ParticleCount() const;

    // A press on the view pans the stage in the pan-drag mode; otherwise, while the renderer shows
    // the handles, it moves the effect's frame or sizes it by a corner handle, and pans outside them.
    void SetPanDragMode(bool on) { panDragMode_ = on; }
    bool PanDragMode() const { return panDragMode_; }
    // The part of the effect frame under a point of the view (widget pixels).
    EffectFramePart PartAt(const QPoint& point) const;

    // Zoom: 0 fits the stage, 1 is 100 %, up to 7.
    void SetZoomLevel(int level);
    int ZoomLevel() const;
    void ZoomIn();
    void ZoomOut();
    void ShowOriginalSize();
    // The text of a zoom level as the renderer applies it.
    static QString ZoomLevelText(int level);

signals:
    // The current frame, playing state or zoom changed.
    void StateChanged();
    // Loading the media found problems the user has not yet been told about (files that cannot be
    // read, parts of a movie that are left out), one a line.
    void MediaProblemsFound(const QString& problems);
    // A drag in the view moved or sized the effect.
    void EffectPlaced();

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void TellMediaProblems();
    void LoadMediaNow();
    void Tick();
    void ProduceFrame();
    void ArmTimer();
    CViewGeometry CurrentGeometry() const;
    QPoint InViewPixels(const QPoint& point) const;
    void ApplyDrag(const QPoint& point);
    void UpdateCursor(EffectFramePart part);

    CEffectProject& project_;
    CMediaSources media_;
    CTimeline timeline_;
    std::unique_ptr<CGLRenderer> renderer_;
    std::vector<std::string> toldProblems_;
    QTimer tickTimer_;
    QElapsedTimer elapsed_;
    CPlaybackClock clock_;
    bool playing_ = false;
    bool contextReady_ = false;
    bool loadPending_ = false;
    bool resetPending_ = false;
    bool panDragMode_ = true;
    bool dragging_ = false;
    EffectFramePart grabbed_ = EffectFramePart::None;
    QPoint dragStartMouse_;
    QPointF panStart_;
    QPointF effectStart_;
    std::int64_t paintCount_ = 0;
};
