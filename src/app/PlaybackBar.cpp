#include "app/PlaybackBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include "app/PreviewView.h"
#include "render/ViewGeometry.h"

CPlaybackBar::CPlaybackBar(CPreviewView& preview, QWidget* parent) : QWidget(parent), preview_(preview) {
    play_ = new QPushButton("Play", this);
    play_->setAccessibleName("Play");
    stop_ = new QPushButton("Stop", this);
    stop_->setAccessibleName("Stop");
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

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* control :
         {static_cast<QWidget*>(play_), static_cast<QWidget*>(stop_), static_cast<QWidget*>(slider_),
          static_cast<QWidget*>(frameField_), static_cast<QWidget*>(frameCount_)}) {
        layout->addWidget(control);
        frameControls_ << control;
    }
    layout->setStretchFactor(slider_, 1);
    // Keeps the zoom controls at the right edge when the frame controls are hidden.
    layout->addStretch(0);
    zoom_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    zoomControls_ << ZoomButton("+", "Zoom in") << ZoomButton("-", "Zoom out")
                  << ZoomButton("o", "Show original size") << zoom_;
    for (QWidget* control : zoomControls_) {
        layout->addWidget(control);
    }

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
