#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "project/ProjectObserver.h"
#include "render/PlaybackClock.h"
#include "render/PreviewRun.h"
#include "render/ViewGeometry.h"

class CEffectProject;

// A stage preview: the frames of a preview run (simulated and drawn on a thread of its own, on a
// copy of the project) shown in this widget. The widget only states what it wants and shows the
// newest finished frame, so it answers Play, Pause, Stop, a seek or an edit at once whatever the
// density. Every change of the project sends the run a new copy; a change of the background or
// the effect's source also has the media read anew. A hidden preview lets its run go.
class CPreviewView : public QWidget, private CProjectObserver {
    Q_OBJECT
public:
    explicit CPreviewView(CEffectProject& project, QWidget* parent = nullptr);
    ~CPreviewView() override;

    CEffectProject& Project() const { return project_; }
    // The display options; a change is drawn at once.
    const SPreviewDisplay& Display() const { return display_; }
    void SetDisplay(const SPreviewDisplay& display);

    // Reads the background and the effect source anew and shows frame 0 (resetToStart) or the
    // current frame again.
    void LoadMedia(bool resetToStart);
    // Shows frame n: forward from the frame the run stands at, or replayed from 0.
    void Seek(int frame);
    // The frame shown, or the frame asked for while it is being made.
    int CurrentFrame() const { return currentFrame_; }
    int FrameCount() const;

    // Playback.
    void Play(); // toggles
    // Answered at once: no frame of the playing run is shown after it.
    void Pause();
    // Stops, and shows frame 0 of a fresh run.
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Frames shown per second while playing.
    float MeasuredFrameRate() const { return clock_.MeasuredFrameRate(); }
    std::int64_t FramesShown() const { return framesShown_; }
    // The frame shown was drawn at 1 / divisor of the view's size (while playing behind).
    int ResolutionDivisor() const;
    // The frame shown, as drawn (before it is scaled to the view); null when none yet.
    QImage ShownFrame() const;
    // The run has nothing left to do: the frame shown is the project as it stands, in full.
    bool IsSettled() const;

    // Facts of the frame shown: the live objects of the simulation ("PC: %d"), whether the current
    // effect's mask was built empty, and the size of the frame the effect's area lies in.
    int ParticleCount() const;
    bool MaskBuiltEmpty() const;
    int SourceWidth() const;
    int SourceHeight() const;

    // A press on the view pans the stage in the pan-drag mode; otherwise, while the view shows
    // the handles, it moves the effect's frame or sizes it by a corner handle, and pans outside them.
    void SetPanDragMode(bool on) { panDragMode_ = on; }
    bool PanDragMode() const { return panDragMode_; }
    // The part of the effect frame under a point of the view (widget pixels).
    EffectFramePart PartAt(const QPoint& point) const;

    // Zoom: 0 fits the stage, 1 is 100 %, up to 7.
    void SetZoomLevel(int level);
    int ZoomLevel() const { return display_.zoomLevel; }
    void ZoomIn();
    void ZoomOut();
    void ShowOriginalSize();
    // The text of a zoom level as the renderer applies it.
    static QString ZoomLevelText(int level);

    // How every preview draws (a setting of the program); applied to the previews at once.
    static void SetDrawing(PreviewDrawing drawing);
    static PreviewDrawing Drawing();

signals:
    // The frame shown, the playing state or the zoom changed.
    void StateChanged();
    // Loading the media found problems the user has not yet been told about (files that cannot be
    // read, parts of a movie that are left out), one a line.
    void MediaProblemsFound(const QString& problems);
    // A drag of the effect's frame or of one of its handles starts and ends: one edit.
    void EditStarted();
    void EditFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ProjectChanged(ProjectChange change) override;
    bool IsRunning() const { return running_; }
    // States the whole wish to the run: drawing, project, view, and the frame or playing.
    void StartRun();
    void SendProject(bool reloadMedia);
    void SendView();
    void SendFrameWish();
    void FlushProjectChanges();
    void OnFrameReady();
    void TellMediaProblems();
    QSize ViewPixels() const;
    CViewGeometry CurrentGeometry() const;
    QPoint InViewPixels(const QPoint& point) const;
    void ApplyDrag(const QPoint& point);
    void UpdateCursor(EffectFramePart part);

    CEffectProject& project_;
    SPreviewDisplay display_;
    std::unique_ptr<CPreviewRun> run_;
    bool running_ = false;
    PreviewDrawing sentDrawing_ = PreviewDrawing::Automatic;
    bool projectPending_ = false;
    bool mediaPending_ = false;
    // The stage's size when the media were last sent to be read.
    QSize sentStageSize_;
    bool flushQueued_ = false;
    std::shared_ptr<const SPreviewFrame> shown_;
    std::uint64_t toldMediaLoads_ = 0;
    std::vector<std::string> toldProblems_;
    QElapsedTimer elapsed_;
    CPlaybackClock clock_;
    int currentFrame_ = 0;
    bool playing_ = false;
    std::int64_t framesShown_ = 0;
    bool panDragMode_ = true;
    bool dragging_ = false;
    EffectFramePart grabbed_ = EffectFramePart::None;
    QPoint dragStartMouse_;
    QPointF panStart_;
    QPointF effectStart_;
};
