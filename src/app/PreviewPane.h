#pragma once

#include <QWidget>

#include "app/DisplayOptionsBar.h"
#include "render/PreviewDisplay.h"

class CEffectProject;
class CPlaybackBar;
class CPreviewView;
class CSettingsStore;
class QLabel;

// A preview of the effect with everything around it: the view, Play / Pause / Stop with the frame
// slider and field, the zoom, the display options kept in the pane's settings section, and the
// particle count "PC: %d" with the frames shown per second and, while playing behind, the reduced
// drawing size. The Effect Source, Workspace and Fine Tune pages each hold one; the Workspace's
// (the background pane) has the view and the playback bar only.
class CPreviewPane : public QWidget {
    Q_OBJECT
public:
    CPreviewPane(CEffectProject& project, const CSettingsStore& settings, PreviewPane kind,
                 QWidget* parent = nullptr);

    CPreviewView& View() const { return *view_; }
    CPlaybackBar& Playback() const { return *playback_; }
    PreviewPane Kind() const { return kind_; }
    // Null for the background pane.
    CDisplayOptionsBar* DisplayOptionsOrNull() const { return displayOptions_; }
    CDisplayOptionsBar& DisplayOptions() const { return *displayOptions_; }
    QLabel* ParticleCountLabel() const { return particleCount_; }
    QLabel* FrameRateLabel() const { return frameRate_; }

    // The page was shown: the media are read anew and playback starts.
    void Activate();
    // A new or opened project: everything is read anew from frame 0.
    void Reload();
    void UpdateControls();

private:
    // The display a pane of that kind opens with (before its stored options); names the view.
    SPreviewDisplay StartingDisplay(PreviewPane kind);

    PreviewPane kind_;
    CPreviewView* view_ = nullptr;
    CPlaybackBar* playback_ = nullptr;
    CDisplayOptionsBar* displayOptions_ = nullptr;
    QLabel* particleCount_ = nullptr;
    QLabel* frameRate_ = nullptr;
};
