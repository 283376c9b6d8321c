#include "app/PreviewPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/PlaybackBar.h"
#include "app/PreviewView.h"
#include "render/GLRenderer.h"

CPreviewPane::CPreviewPane(CEffectProject& project, const CSettingsStore& settings, PreviewPane kind,
                           QWidget* parent)
    : QWidget(parent) {
    view_ = new CPreviewView(project, this);
    CGLRenderer& renderer = view_->Renderer();
    const bool source = kind == PreviewPane::Source;
    view_->setAccessibleName(source ? "Source preview" : "Effect preview");
    renderer.SetBackgroundDisplay(source ? BackgroundDisplay::SourceBitmap : BackgroundDisplay::Background);
    renderer.SetShowParticles(true);
    renderer.SetShowSourceArea(source);
    renderer.SetShowStageBorder(true);
    renderer.SetShowHandles(!source);
    view_->SetPanDragMode(source);
    playback_ = new CPlaybackBar(*view_, this);
    displayOptions_ = new CDisplayOptionsBar(*view_, settings, kind, this);
    particleCount_ = new QLabel(this);
    particleCount_->setAccessibleName("Particle count");
    particleCount_->setMinimumWidth(70);

    auto* options = new QHBoxLayout;
    options->addWidget(displayOptions_);
    options->addStretch(1);
    options->addWidget(particleCount_);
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
    displayOptions_->UpdateControls();
}
