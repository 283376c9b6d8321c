#pragma once

#include <QDialog>

#include "publish/PublishJob.h"

class CEffectProject;
class CPublishPrompts;
class CPublishRun;
class CUserPrompts;
class QLabel;
class QProgressBar;
class QPushButton;

// "Publish": runs the project's publish format, showing each frame as it is made at the output
// size, a progress bar with the caption of the step ("Pre-building effect loop...", "Exporting
// frame 3/120...") and "Abort", which asks before it stops the run between two frames. A failure
// is shown with the file and the cause; a cancelled run says what was left on disk.
class CPublishDialog : public QDialog {
    Q_OBJECT
public:
    // Margins around the frame area, which is at least kSmallestFrameArea wide and high.
    static constexpr int kSmallestFrameArea = 300;
    static constexpr int kSideMargin = 10;
    static constexpr int kTopMargin = 20;
    static constexpr int kBottomMargin = 55;
    // The run starts after this long, once the dialog shows.
    static constexpr int kStartDelayMilliseconds = 1000;

    CPublishDialog(CEffectProject& project, CUserPrompts& prompts, CPublishPrompts& publishPrompts,
                   QWidget* parent = nullptr);
    ~CPublishDialog() override;

    // Shows the dialog modally until the run ends.
    CPublishJob::Outcome Run();
    CPublishJob::Outcome Outcome() const { return outcome_; }
    // "Abort", Escape and closing the window.
    void reject() override;

    // For the tests and the screenshots.
    QLabel* FrameView() const { return frameView_; }
    QProgressBar* ProgressBar() const { return progress_; }
    QPushButton* AbortButton() const { return abort_; }
    // Starts the run now rather than after the delay.
    void StartNow();

private:
    void PlaceControls();
    void ShowProgress(int position, const QString& caption);
    void ShowLatestFrame();
    void OnRunFinished();

    CEffectProject& project_;
    CUserPrompts& prompts_;
    CPublishPrompts& publishPrompts_;
    CPublishRun* run_ = nullptr;
    QLabel* frameView_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* abort_ = nullptr;
    CPublishJob::Outcome outcome_ = CPublishJob::Cancelled;
    bool asking_ = false;
};
