#include "app/PreviewPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/PlaybackBar.h"
#include "app/PreviewView.h"

namespace {

// "20 fps" while playing, with the drawing size when the preview draws smaller to keep up.
QString FrameRateText(const CPreviewView& view) {
    if (!view.IsPlaying()) {
        return {};
    }
    QString text = QString("%1 fps").arg(qRound(view.MeasuredFrameRate()));
    switch (view.ResolutionDivisor()) {
    case 1:
        break;
    case 2:
        text += ", half resolution";
        break;
    default:
        text += ", quarter resolution";
        break;
    }
    return text;
}

} // namespace

CPreviewPane::CPreviewPane(CEffectProject& project, const CSettingsStore& settings, PreviewPane kind,
                           QWidget* parent)
    : QWidget(parent) {
    view_ = new CPreviewView(project, this);
    const bool source = kind == PreviewPane::Source;
    view_->setAccessibleName(source ? "Source preview" : "Effect preview");
    SPreviewDisplay display;
    display.background = source ? BackgroundDisplay::SourceBitmap : BackgroundDisplay::Background;
    display.showParticles = true;
    display.showSourceArea = source;
    display.showStageBorder = true;
    display.showHandles = !source;
    view_->SetDisplay(display);
    view_->SetPanDragMode(source);
    playback_ = new CPlaybackBar(*view_, this);
    displayOptions_ = new CDisplayOptionsBar(*view_, settings, kind, this);
    particleCount_ = new QLabel(this);
    particleCount_->setAccessibleName("Particle count");
    particleCount_->setMinimumWidth(70);
    frameRate_ = new QLabel(this);
    frameRate_->setAccessibleName("Preview frame rate");
    frameRate_->setMinimumWidth(60);

    auto* options = new QHBoxLayout;
    options->addWidget(displayOptions_);
    options->addStretch(1);
    options->addWidget(particleCount_);
    options->addWidget(frameRate_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_, 1);
    layout->addWidget(playback_);
    layout->addLayout(options);
    connect(view_, &CPreviewView::StateChanged, this, &CPreviewPane::UpdateControls);
    UpdateControls();
}

void CPreviewPane::Activate() {
    view_->LoadMedia(true);
    if (!view_->IsPlaying()) {
        view_->Play();
    }
}

void CPreviewPane::Reload() {
    view_->LoadMedia(true);
    UpdateControls();
}

void CPreviewPane::UpdateControls() {
    particleCount_->setText(QString("PC: %1").arg(view_->ParticleCount()));
    frameRate_->setText(FrameRateText(*view_));
    displayOptions_->UpdateControls();
}
