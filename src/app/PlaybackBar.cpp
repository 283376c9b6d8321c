#include "app/PlaybackBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/PreviewView.h"
#include "render/ViewGeometry.h"

namespace {

// The frame slider stays long enough to aim at a frame; the field shows six digits.
constexpr int kSliderMinimumWidth = 100;
constexpr int kFrameFieldMinimumWidth = 56;

} // namespace

CPlaybackBar::CPlaybackBar(CPreviewView& preview, QWidget* parent) : QWidget(parent), preview_(preview) {
    play_ = new QPushButton("Play", this);
    play_->setAccessibleName("Play");
    play_->setToolTip("Play");
    stop_ = new QPushButton("Stop", this);
    stop_->setAccessibleName("Stop");
    stop_->setToolTip("Stop");
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setAccessibleName("Frame");
    slider_->setPageStep(10);
    frameField_ = new QLineEdit(this);
    frameField_->setAccessibleName("Frame number");
    frameField_->setValidator(new QIntValidator(0, 1000000, frameField_));
    frameField_->setMaximumWidth(60);
    frameCount_ = new QLabel(this);
    zoom_ = new QComboBox(this);
    zoom_->setAccessibleName("Zoom");
    for (int level = 0; level <= CViewGeometry::kHighestZoom; ++level) {
        zoom_->addItem(CPreviewView::ZoomLevelText(level));
    }

    frameControls_ << play_ << stop_ << slider_ << frameField_ << frameCount_;
    slider_->setMinimumWidth(kSliderMinimumWidth);
    frameField_->setMinimumWidth(kFrameFieldMinimumWidth);
    zoom_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    zoomBox_ = new QWidget(this);
    auto* zoomRow = new QHBoxLayout(zoomBox_);
    zoomRow->setContentsMargins(0, 0, 0, 0);
    zoomControls_ << ZoomButton("+", "Zoom In") << ZoomButton("-", "Zoom Out")
                  << ZoomButton("o", "Show original size") << zoom_;
    for (QWidget* control : zoomControls_) {
        zoomRow->addWidget(control);
    }
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    topRow_ = new QHBoxLayout;
    bottomRow_ = new QHBoxLayout;
    rows->addLayout(topRow_);
    rows->addLayout(bottomRow_);
    Arrange(true);

    connect(play_, &QPushButton::clicked, &preview_, &CPreviewView::Play);
    connect(stop_, &QPushButton::clicked, &preview_, &CPreviewView::Stop);
    connect(slider_, &QSlider::sliderMoved, this, &CPlaybackBar::OnSliderMoved);
    connect(slider_, &QSlider::actionTriggered, this, [this] { OnSliderMoved(slider_->sliderPosition()); });
    connect(frameField_, &QLineEdit::editingFinished, this, &CPlaybackBar::OnFrameFieldCommitted);
    connect(zoom_, &QComboBox::activated, &preview_, &CPreviewView::SetZoomLevel);
    connect(&preview_, &CPreviewView::StateChanged, this, &CPlaybackBar::UpdateControls);
    UpdateControls();
}

QToolButton* CPlaybackBar::ZoomButton(const QString& text, const QString& name) {
    auto* button = new QToolButton(this);
    button->setText(text);
    button->setAccessibleName(name);
    button->setToolTip(name);
    if (text == "+") {
        connect(button, &QToolButton::clicked, &preview_, &CPreviewView::ZoomIn);
    } else if (text == "-") {
        connect(button, &QToolButton::clicked, &preview_, &CPreviewView::ZoomOut);
    } else {
        connect(button, &QToolButton::clicked, &preview_, &CPreviewView::ShowOriginalSize);
    }
    return button;
}

void CPlaybackBar::SetFrameControlsVisible(bool visible) {
    for (QWidget* control : frameControls_) {
        control->setVisible(visible);
    }
    ArrangeRows(width());
}

// One row when everything fits at its full size. Else Play, Stop and the frame number stand above
// the slider and the zoom controls, so no text and no control is ever cut.
void CPlaybackBar::ArrangeRows(int available) {
    const bool oneRow = available >= OneRowWidth();
    if (oneRow != oneRow_) {
        Arrange(oneRow);
    }
}

int CPlaybackBar::OneRowWidth() const {
    int width = 0;
    int shown = 0;
    for (QWidget* control :
         {static_cast<QWidget*>(play_), static_cast<QWidget*>(stop_), static_cast<QWidget*>(slider_),
          static_cast<QWidget*>(frameField_), static_cast<QWidget*>(frameCount_), zoomBox_}) {
        if (!control->isHidden()) {
            width += std::max({control->sizeHint().width(), control->minimumWidth(),
                               control == slider_ ? 0 : control->minimumSizeHint().width()});
            ++shown;
        }
    }
    return width + std::max(0, shown - 1) * topRow_->spacing();
}

void CPlaybackBar::Arrange(bool oneRow) {
    oneRow_ = oneRow;
    for (QBoxLayout* row : {topRow_, bottomRow_}) {
        while (QLayoutItem* item = row->takeAt(0)) {
            delete item; // the layout's hold on a control, not the control
        }
    }
    topRow_->addWidget(play_);
    topRow_->addWidget(stop_);
    QBoxLayout* sliderRow = oneRow ? topRow_ : bottomRow_;
    if (!oneRow) {
        topRow_->addStretch(1);
    }
    topRow_->addWidget(frameField_);
    topRow_->addWidget(frameCount_);
    sliderRow->insertWidget(oneRow ? 2 : 0, slider_, 1);
    // The zoom controls keep to the right edge, also when the frame controls are hidden.
    sliderRow->addStretch(0);
    sliderRow->addWidget(zoomBox_);
}

bool CPlaybackBar::IsOneRow() const {
    return oneRow_;
}

void CPlaybackBar::resizeEvent(QResizeEvent* event) {
    ArrangeRows(event->size().width());
    QWidget::resizeEvent(event);
}

void CPlaybackBar::UpdateControls() {
    const int count = preview_.FrameCount();
    const int frame = preview_.CurrentFrame();
    const QSignalBlocker blocker(slider_);
    slider_->setRange(0, count - 1);
    slider_->setValue(frame);
    if (!frameField_->hasFocus()) {
        frameField_->setText(QString::number(frame));
    }
    frameCount_->setText(QString("of %1 frames").arg(count));
    const QString playText = preview_.IsPlaying() ? "Pause" : "Play";
    play_->setText(playText);
    play_->setAccessibleName(playText);
    play_->setToolTip(playText);
    for (QWidget* control : zoomControls_) {
        control->setEnabled(!preview_.IsPlaying());
    }
    zoom_->setCurrentIndex(preview_.ZoomLevel());
}

void CPlaybackBar::OnSliderMoved(int position) {
    if (preview_.IsPlaying()) {
        preview_.Stop();
    }
    preview_.Seek(position);
}

void CPlaybackBar::OnFrameFieldCommitted() {
    preview_.Seek(frameField_->text().toInt());
    frameField_->setText(QString::number(preview_.CurrentFrame()));
}
