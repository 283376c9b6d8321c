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
    : QWidget(parent), kind_(kind) {
    view_ = new CPreviewView(project, this);
    view_->SetDisplay(StartingDisplay(kind));
    view_->SetPanDragMode(kind != PreviewPane::Effect);
    playback_ = new CPlaybackBar(*view_, this);
    particleCount_ = new QLabel(this);
    particleCount_->setAccessibleName("Particle count");
    particleCount_->setMinimumWidth(70);
    frameRate_ = new QLabel(this);
    frameRate_->setAccessibleName("Preview frame rate");
    frameRate_->setMinimumWidth(60);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_, 1);
    layout->addWidget(playback_);
    if (kind == PreviewPane::Background) {
        particleCount_->hide();
        frameRate_->hide();
    } else {
        displayOptions_ = new CDisplayOptionsBar(*view_, settings, kind, this);
        auto* options = new QHBoxLayout;
        options->addWidget(displayOptions_);
        options->addStretch(1);
        options->addWidget(particleCount_);
        options->addWidget(frameRate_);
        layout->addLayout(options);
    }
    connect(view_, &CPreviewView::StateChanged, this, &CPreviewPane::UpdateControls);
    UpdateControls();
}

SPreviewDisplay CPreviewPane::StartingDisplay(PreviewPane kind) {
    SPreviewDisplay display;
    display.showStageBorder = true;
    switch (kind) {
    case PreviewPane::Source:
        view_->setAccessibleName("Source preview");
        display.background = BackgroundDisplay::SourceBitmap;
        display.showParticles = true;
        display.showSourceArea = true;
        break;
    case PreviewPane::Effect:
        view_->setAccessibleName("Effect preview");
        display.background = BackgroundDisplay::Background;
        display.showParticles = true;
        display.showHandles = true;
        break;
    case PreviewPane::Background:
        view_->setAccessibleName("Background preview");
        display.background = BackgroundDisplay::Background;
        display.showParticles = false;
        display.showTransparency = true;
        break;
    }
    return display;
}

// The background pane waits for Play: a still picture has nothing to play.
void CPreviewPane::Activate() {
    view_->LoadMedia(true);
    if (kind_ != PreviewPane::Background && !view_->IsPlaying()) {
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
    if (displayOptions_ != nullptr) {
        displayOptions_->UpdateControls();
    }
}
