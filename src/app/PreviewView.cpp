#include "app/PreviewView.h"

#include <QMouseEvent>
#include <QStringList>
#include <algorithm>

#include "app/PreviewFormat.h"
#include "engine/ParticleEffect.h"
#include "project/EffectProject.h"
#include "render/GLRenderer.h"
#include "render/ViewGeometry.h"

CPreviewView::CPreviewView(CEffectProject& project, QWidget* parent)
    : QOpenGLWidget(parent), project_(project), media_(project), timeline_(project, &media_),
      renderer_(std::make_unique<CGLRenderer>(project, timeline_.Simulation(), media_, false)) {
    setFormat(PreviewSurfaceFormat());
    setMinimumSize(120, 90);
    setFocusPolicy(Qt::ClickFocus);
    // The cursor tells which part of the effect frame a press would grab.
    setMouseTracking(true);
    tickTimer_.setSingleShot(true);
    tickTimer_.setTimerType(Qt::PreciseTimer);
    connect(&tickTimer_, &QTimer::timeout, this, &CPreviewView::Tick);
    elapsed_.start();
}

CPreviewView::~CPreviewView() {
    tickTimer_.stop();
    // The textures belong to this widget's context.
    if (contextReady_) {
        makeCurrent();
        renderer_.reset();
        doneCurrent();
    }
}

int CPreviewView::FrameCount() const {
    return std::max(1, project_.DurationFrames());
}

void CPreviewView::initializeGL() {
    renderer_->InitializeContext();
    contextReady_ = true;
    if (loadPending_) {
        LoadMediaNow();
    }
}

void CPreviewView::resizeGL(int, int) {
}

void CPreviewView::paintGL() {
    renderer_->SetPlaying(playing_);
    const qreal ratio = devicePixelRatioF();
    renderer_->Draw(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
    ++paintCount_;
}

void CPreviewView::LoadMedia(bool resetToStart) {
    resetPending_ = resetPending_ || resetToStart;
    loadPending_ = true;
    if (contextReady_) {
        makeCurrent();
        LoadMediaNow();
        doneCurrent();
    }
}

void CPreviewView::LoadMediaNow() {
    loadPending_ = false;
    renderer_->LoadMedia();
    TellMediaProblems();
    int frame = resetPending_ ? 0 : timeline_.CurrentFrame();
    resetPending_ = false;
    if (frame >= FrameCount()) {
        frame = 0;
    }
    timeline_.SetCurrentFrame(0);
    timeline_.Reset();
    timeline_.Seek(frame, true);
    update();
    emit StateChanged();
}

// Each reload finds the same problems again; the user hears of them when they change.
void CPreviewView::TellMediaProblems() {
    if (media_.Problems() == toldProblems_)
        return;
    toldProblems_ = media_.Problems();
    QStringList lines;
    for (const std::string& problem : toldProblems_)
        lines << QString::fromStdString(problem);
    if (!lines.isEmpty())
        emit MediaProblemsFound(lines.join('\n'));
}

void CPreviewView::Seek(int frame) {
    frame = std::clamp(frame, 0, FrameCount() - 1);
    if (renderer_->IsReady()) {
        timeline_.Seek(frame, frame < timeline_.CurrentFrame());
    } else {
        timeline_.SetCurrentFrame(frame);
    }
    update();
    emit StateChanged();
}

void CPreviewView::Reseek() {
    if (playing_ || !renderer_->IsReady()) {
        return;
    }
    timeline_.Reset();
    timeline_.Seek(timeline_.CurrentFrame(), true);
    update();
    emit StateChanged();
}

void CPreviewView::Play() {
    if (playing_) {
        Pause();
        return;
    }
    playing_ = true;
    clock_.Start(project_.FrameRate(), elapsed_.elapsed());
    ArmTimer();
    emit StateChanged();
}

void CPreviewView::Pause() {
    if (!playing_) {
        return;
    }
    playing_ = false;
    tickTimer_.stop();
    update();
    emit StateChanged();
}

void CPreviewView::Stop() {
    tickTimer_.stop();
    playing_ = false;
    timeline_.SetCurrentFrame(0);
    timeline_.Reset();
    if (renderer_->IsReady()) {
        timeline_.Seek(0, true);
    }
    update();
    emit StateChanged();
}

void CPreviewView::ArmTimer() {
    tickTimer_.start(CPlaybackClock::PollIntervalMs(project_.FrameRate()));
}

void CPreviewView::Tick() {
    if (!playing_) {
        return;
    }
    if (clock_.IsFrameDue(elapsed_.elapsed())) {
        ProduceFrame();
        clock_.FrameDrawn(elapsed_.elapsed());
    }
    if (playing_) {
        ArmTimer();
    }
}

void CPreviewView::ProduceFrame() {
    if (!renderer_->IsReady()) {
        return;
    }
    // The frame on screen is already simulated (by the last step, a seek or Stop): a step of it
    // again would run its particles twice, and frame 0 would no longer continue the last frame.
    timeline_.AdvanceFrame();
    timeline_.PlayStep();
    // Drawn now rather than at the next paint event, so the frame shown is the frame simulated.
    repaint();
    emit StateChanged();
}

void CPreviewView::SetZoomLevel(int level) {
    renderer_->SetZoomLevel(level);
    update();
    emit StateChanged();
}

int CPreviewView::ZoomLevel() const {
    return renderer_->ZoomLevel();
}

void CPreviewView::ZoomIn() {
    if (ZoomLevel() < CViewGeometry::kHighestZoom) {
        SetZoomLevel(ZoomLevel() + 1);
    }
}

void CPreviewView::ZoomOut() {
    if (ZoomLevel() > 1) {
        SetZoomLevel(ZoomLevel() - 1);
    }
}

void CPreviewView::ShowOriginalSize() {
    renderer_->SetPan(0.0f, 0.0f);
    SetZoomLevel(1);
}

QString CPreviewView::ZoomLevelText(int level) {
    if (level <= 0) {
        return "AutoFit";
    }
    // Level 1 is 100 %; level z above it 100 / (100 - 10 z), as the renderer scales.
    const int percent = level == 1 ? 100 : 10000 / (100 - 10 * level);
    return QString("%1%").arg(percent);
}

SEffectSourceResult CPreviewView::SetEffectSource(const QString& path) {
    SEffectSourceResult result = media_.SetEffectSource(path.toStdString());
    if (result.accepted) {
        LoadMedia(true);
    }
    return result;
}

int CPreviewView::ParticleCount() const {
    return timeline_.Simulation().LiveCount();
}

CViewGeometry CPreviewView::CurrentGeometry() const {
    const qreal ratio = devicePixelRatioF();
    return renderer_->Geometry(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
}

QPoint CPreviewView::InViewPixels(const QPoint& point) const {
    return (QPointF(point) * devicePixelRatioF()).toPoint();
}

EffectFramePart CPreviewView::PartAt(const QPoint& point) const {
    if (!renderer_->ShowHandles() || project_.CurrentEditableEffect() == nullptr) {
        return EffectFramePart::None;
    }
    const CViewGeometry geometry = CurrentGeometry();
    const QPoint at = InViewPixels(point);
    return geometry.HitTest(at.x(), at.y(), renderer_->EffectFrame(geometry));
}

// A press pans, or grabs the effect frame by a part; nothing while playing.
void CPreviewView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || playing_) {
        return;
    }
    const QPoint point = event->position().toPoint();
    dragging_ = true;
    dragStartMouse_ = InViewPixels(point);
    panStart_ = QPointF(renderer_->PanX(), renderer_->PanY());
    grabbed_ = panDragMode_ ? EffectFramePart::None : PartAt(point);
    if (const CParticleEffect* effect = project_.CurrentEditableEffect()) {
        effectStart_ = QPointF(effect->OffsetX(), effect->OffsetY());
    }
    if (grabbed_ != EffectFramePart::None) {
        ApplyDrag(point);
    }
    UpdateCursor(grabbed_);
}

void CPreviewView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (!dragging_) {
        UpdateCursor(PartAt(point));
        return;
    }
    ApplyDrag(point);
}

void CPreviewView::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) {
        return;
    }
    ApplyDrag(event->position().toPoint());
    dragging_ = false;
    grabbed_ = EffectFramePart::None;
}

void CPreviewView::ApplyDrag(const QPoint& point) {
    const QPoint at = InViewPixels(point);
    const QPoint moved = at - dragStartMouse_;
    CParticleEffect* effect = project_.CurrentEditableEffect();
    if (grabbed_ == EffectFramePart::None || effect == nullptr) {
        renderer_->SetPan(static_cast<float>(panStart_.x() + moved.x()),
                          static_cast<float>(panStart_.y() - moved.y()));
        update();
        return;
    }
    const CViewGeometry geometry = CurrentGeometry();
    if (grabbed_ == EffectFramePart::Inside) {
        effect->SetOffsetX(geometry.MovedPositionX(static_cast<float>(effectStart_.x()), moved.x()));
        effect->SetOffsetY(geometry.MovedPositionY(static_cast<float>(effectStart_.y()), moved.y()));
    } else {
        const float scaleX = geometry.CornerScaleX(at.x(), effect->OffsetX(), media_.SourceWidth());
        const float scaleY = geometry.CornerScaleY(at.y(), effect->OffsetY(), media_.SourceHeight());
        effect->SetScaleX(scaleX);
        effect->SetScaleY(effect->KeepAspect() ? scaleX : scaleY);
    }
    update();
    emit EffectPlaced();
}

void CPreviewView::UpdateCursor(EffectFramePart part) {
    Qt::CursorShape shape = Qt::OpenHandCursor;
    switch (part) {
    case EffectFramePart::TopLeft:
    case EffectFramePart::BottomRight:
        shape = Qt::SizeFDiagCursor;
        break;
    case EffectFramePart::TopRight:
    case EffectFramePart::BottomLeft:
        shape = Qt::SizeBDiagCursor;
        break;
    case EffectFramePart::Inside:
        shape = Qt::SizeAllCursor;
        break;
    case EffectFramePart::None:
        break;
    }
    if (cursor().shape() != shape) {
        setCursor(shape);
    }
}
