#include "app/PreviewView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QTimer>
#include <algorithm>

#include "base/Archive.h"
#include "engine/ParticleEffect.h"
#include "project/EffectProject.h"

namespace {

PreviewDrawing drawingChoice = PreviewDrawing::Automatic;

std::vector<std::uint8_t> Snapshot(CEffectProject& project) {
    CArchive archive;
    project.Serialize(archive);
    return archive.Bytes();
}

} // namespace

CPreviewView::CPreviewView(CEffectProject& project, QWidget* parent) : QWidget(parent), project_(project) {
    setMinimumSize(120, 90);
    setFocusPolicy(Qt::ClickFocus);
    // The frame covers the whole widget: nothing needs erasing under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The cursor tells which part of the effect frame a press would grab.
    setMouseTracking(true);
    elapsed_.start();
    run_ = std::make_unique<CPreviewRun>(
        [this] { QMetaObject::invokeMethod(this, &CPreviewView::OnFrameReady, Qt::QueuedConnection); });
    project_.AddObserver(this);
}

CPreviewView::~CPreviewView() {
    project_.RemoveObserver(this);
    // Joins the run's thread: no frame is announced to this widget after it.
    run_.reset();
}

void CPreviewView::SetDrawing(PreviewDrawing drawing) {
    drawingChoice = drawing;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* view = qobject_cast<CPreviewView*>(widget); view && view->IsRunning()) {
            view->StartRun();
        }
    }
}

PreviewDrawing CPreviewView::Drawing() {
    return drawingChoice;
}

int CPreviewView::FrameCount() const {
    return std::max(1, project_.DurationFrames());
}

QSize CPreviewView::ViewPixels() const {
    const qreal ratio = devicePixelRatioF();
    return {static_cast<int>(width() * ratio), static_cast<int>(height() * ratio)};
}

// The run works only for a preview that is seen.
void CPreviewView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    StartRun();
}

void CPreviewView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    running_ = false;
    run_->Release();
}

void CPreviewView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    SendView();
}

void CPreviewView::StartRun() {
    running_ = true;
    sentDrawing_ = drawingChoice;
    run_->SetDrawing(sentDrawing_);
    SendView();
    SendProject(true);
    SendFrameWish();
}

void CPreviewView::SendProject(bool reloadMedia) {
    projectPending_ = false;
    mediaPending_ = false;
    if (IsRunning()) {
        run_->SetProject(Snapshot(project_), reloadMedia);
        if (reloadMedia) {
            sentStageSize_ = QSize(project_.StageWidth(), project_.StageHeight());
        }
    }
}

void CPreviewView::SendView() {
    if (IsRunning()) {
        const QSize size = ViewPixels();
        run_->SetView(display_, size.width(), size.height());
    }
}

void CPreviewView::SendFrameWish() {
    if (!IsRunning()) {
        return;
    }
    if (playing_) {
        run_->Play();
    } else {
        run_->Show(currentFrame_);
    }
}

// Every stored change reaches the run once the event that made it is handled, so a drag or a
// typed value sends one copy, not one per setter.
void CPreviewView::ProjectChanged(ProjectChange change) {
    if (change == ProjectChange::PublishSettings) {
        return;
    }
    projectPending_ = true;
    // The media are read at the stage's size: a new size reads them anew.
    const bool resized = project_.StageWidth() != sentStageSize_.width() ||
                         project_.StageHeight() != sentStageSize_.height();
    mediaPending_ = mediaPending_ || resized || change == ProjectChange::Background ||
                    change == ProjectChange::EffectSource;
    if (!flushQueued_) {
        flushQueued_ = true;
        QTimer::singleShot(0, this, &CPreviewView::FlushProjectChanges);
    }
}

void CPreviewView::FlushProjectChanges() {
    flushQueued_ = false;
    if (projectPending_) {
        SendProject(mediaPending_);
        if (currentFrame_ >= FrameCount()) {
            Seek(0);
        }
    }
}

void CPreviewView::SetDisplay(const SPreviewDisplay& display) {
    const bool keying = display.showTransparency != display_.showTransparency;
    display_ = display;
    display_.zoomLevel = std::clamp(display.zoomLevel, 0, CViewGeometry::kHighestZoom);
    SendView();
    // Keying the background follows the transparency option: the media are read anew.
    if (keying) {
        SendProject(true);
    }
    emit StateChanged();
}

void CPreviewView::LoadMedia(bool resetToStart) {
    if (resetToStart || currentFrame_ >= FrameCount()) {
        currentFrame_ = 0;
        if (IsRunning()) {
            run_->Restart();
        }
    }
    SendProject(true);
    SendFrameWish();
    emit StateChanged();
}

void CPreviewView::Seek(int frame) {
    currentFrame_ = std::clamp(frame, 0, FrameCount() - 1);
    if (IsRunning()) {
        run_->Show(currentFrame_);
    }
    emit StateChanged();
}

void CPreviewView::Play() {
    if (playing_) {
        Pause();
        return;
    }
    playing_ = true;
    clock_.Start(project_.FrameRate(), elapsed_.elapsed());
    SendFrameWish();
    emit StateChanged();
}

void CPreviewView::Pause() {
    if (!playing_) {
        return;
    }
    playing_ = false;
    // The run stops at once; it shows in full the frame it stands at, which is the frame shown or
    // the one after it.
    if (IsRunning()) {
        run_->Show(currentFrame_, true);
    }
    update();
    emit StateChanged();
}

void CPreviewView::Stop() {
    playing_ = false;
    currentFrame_ = 0;
    if (IsRunning()) {
        run_->Restart();
    }
    update();
    emit StateChanged();
}

void CPreviewView::OnFrameReady() {
    std::shared_ptr<const SPreviewFrame> frame = run_->TakeFrame();
    // After an edit no frame of the old copy is shown, even before the new copy is sent.
    if (!frame || frame->generation != run_->Generation() || projectPending_) {
        return;
    }
    shown_ = std::move(frame);
    currentFrame_ = shown_->frame;
    ++framesShown_;
    if (playing_) {
        clock_.FrameDrawn(elapsed_.elapsed());
    }
    TellMediaProblems();
    // Painted now rather than at the next paint event, so the number shown is the frame on screen.
    repaint();
    emit StateChanged();
}

// Each reload finds the same problems again; the user hears of them when they change.
void CPreviewView::TellMediaProblems() {
    const std::uint64_t loads = run_->MediaLoads();
    if (loads == toldMediaLoads_) {
        return;
    }
    toldMediaLoads_ = loads;
    const std::vector<std::string> problems = run_->MediaProblems();
    if (problems == toldProblems_) {
        return;
    }
    toldProblems_ = problems;
    QStringList lines;
    for (const std::string& problem : toldProblems_) {
        lines << QString::fromStdString(problem);
    }
    if (!lines.isEmpty()) {
        emit MediaProblemsFound(lines.join('\n'));
    }
}

void CPreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QImage frame = ShownFrame();
    if (frame.isNull()) {
        return;
    }
    // A frame drawn smaller while playing behind is shown at the view's size.
    const qreal scale = static_cast<qreal>(shown_->divisor) / devicePixelRatioF();
    const QSizeF size(frame.width() * scale, frame.height() * scale);
    const QRectF target(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, shown_->divisor > 1);
    painter.drawImage(target, frame);
}

QImage CPreviewView::ShownFrame() const {
    if (!shown_ || shown_->pixels.empty()) {
        return {};
    }
    // The alpha of the frame is what publishing would keep; the view shows the colors.
    return QImage(shown_->pixels.data(), shown_->width, shown_->height, shown_->width * 4,
                  QImage::Format_RGBX8888);
}

int CPreviewView::ResolutionDivisor() const {
    return shown_ ? shown_->divisor : 1;
}

bool CPreviewView::IsSettled() const {
    return !playing_ && !projectPending_ && run_->IsIdle() && shown_ &&
           shown_->generation == run_->Generation();
}

void CPreviewView::SetZoomLevel(int level) {
    SPreviewDisplay display = display_;
    display.zoomLevel = level;
    SetDisplay(display);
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
    SPreviewDisplay display = display_;
    display.panX = display.panY = 0.0f;
    display.zoomLevel = 1;
    SetDisplay(display);
}

QString CPreviewView::ZoomLevelText(int level) {
    if (level <= 0) {
        return "AutoFit";
    }
    // Level 1 is 100 %; level z above it 100 / (100 - 10 z), as the renderer scales.
    const int percent = level == 1 ? 100 : 10000 / (100 - 10 * level);
    return QString("%1%").arg(percent);
}

int CPreviewView::ParticleCount() const {
    return shown_ ? shown_->liveCount : 0;
}

bool CPreviewView::MaskBuiltEmpty() const {
    return shown_ && shown_->maskBuiltEmpty;
}

int CPreviewView::SourceWidth() const {
    return shown_ ? shown_->sourceWidth : 0;
}

int CPreviewView::SourceHeight() const {
    return shown_ ? shown_->sourceHeight : 0;
}

CViewGeometry CPreviewView::CurrentGeometry() const {
    const QSize size = ViewPixels();
    return CViewGeometry(project_.StageWidth(), project_.StageHeight(), size.width(), size.height(), false,
                         display_.zoomLevel, display_.panX, display_.panY);
}

QPoint CPreviewView::InViewPixels(const QPoint& point) const {
    return (QPointF(point) * devicePixelRatioF()).toPoint();
}

EffectFramePart CPreviewView::PartAt(const QPoint& point) const {
    const CParticleEffect* effect = project_.CurrentEditableEffect();
    if (!display_.showHandles || effect == nullptr) {
        return EffectFramePart::None;
    }
    const CViewGeometry geometry = CurrentGeometry();
    const QPoint at = InViewPixels(point);
    const SViewRect frame = geometry.EffectFrame(effect->OffsetX(), effect->OffsetY(), effect->ScaleX(),
                                                 effect->ScaleY(), SourceWidth(), SourceHeight());
    return geometry.HitTest(at.x(), at.y(), frame);
}

// A press pans, or grabs the effect frame by a part; nothing while playing.
void CPreviewView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || playing_) {
        return;
    }
    const QPoint point = event->position().toPoint();
    dragging_ = true;
    dragStartMouse_ = InViewPixels(point);
    panStart_ = QPointF(display_.panX, display_.panY);
    grabbed_ = panDragMode_ ? EffectFramePart::None : PartAt(point);
    if (const CParticleEffect* effect = project_.CurrentEditableEffect()) {
        effectStart_ = QPointF(effect->OffsetX(), effect->OffsetY());
    }
    if (grabbed_ != EffectFramePart::None) {
        emit EditStarted();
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
    if (grabbed_ != EffectFramePart::None) {
        grabbed_ = EffectFramePart::None;
        emit EditFinished();
    }
}

void CPreviewView::ApplyDrag(const QPoint& point) {
    const QPoint at = InViewPixels(point);
    const QPoint moved = at - dragStartMouse_;
    CParticleEffect* effect = project_.CurrentEditableEffect();
    if (grabbed_ == EffectFramePart::None || effect == nullptr) {
        SPreviewDisplay display = display_;
        display.panX = static_cast<float>(panStart_.x() + moved.x());
        display.panY = static_cast<float>(panStart_.y() - moved.y());
        if (display != display_) {
            SetDisplay(display);
        }
        return;
    }
    const CViewGeometry geometry = CurrentGeometry();
    if (grabbed_ == EffectFramePart::Inside) {
        effect->SetOffsetX(geometry.MovedPositionX(static_cast<float>(effectStart_.x()), moved.x()));
        effect->SetOffsetY(geometry.MovedPositionY(static_cast<float>(effectStart_.y()), moved.y()));
    } else {
        const float scaleX = geometry.CornerScaleX(at.x(), effect->OffsetX(), SourceWidth());
        const float scaleY = geometry.CornerScaleY(at.y(), effect->OffsetY(), SourceHeight());
        effect->SetScaleX(scaleX);
        effect->SetScaleY(effect->KeepAspect() ? scaleX : scaleY);
    }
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
