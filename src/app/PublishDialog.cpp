#include "app/PublishDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "app/PublishPrompts.h"
#include "app/PublishRun.h"
#include "app/UserPrompts.h"
#include "project/EffectProject.h"

namespace {

constexpr int kProgressRange = 10000;
constexpr int kAbortRightMargin = 10;
constexpr int kAbortBottomMargin = 5;
constexpr int kProgressBottomMargin = 7;
constexpr int kProgressGap = 5;
constexpr int kProgressHeight = 22;

const char* const kCancelQuestion = "Cancel the publish process?";

// The output size, made smaller in its own aspect when the dialog would not fit on the screen.
QSize ViewSize(QSize output, const QWidget* near) {
    const QScreen* screen = near != nullptr ? near->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return output;
    }
    const QSize room = screen->availableGeometry().size() -
                       QSize(2 * CPublishDialog::kSideMargin,
                             CPublishDialog::kTopMargin + CPublishDialog::kBottomMargin + 40);
    return output.width() <= room.width() && output.height() <= room.height()
               ? output
               : output.scaled(room, Qt::KeepAspectRatio);
}

} // namespace

CPublishDialog::CPublishDialog(CEffectProject& project, CUserPrompts& prompts,
                               CPublishPrompts& publishPrompts, QWidget* parent)
    : QDialog(parent), project_(project), prompts_(prompts), publishPrompts_(publishPrompts) {
    setWindowTitle("Publish");
    run_ = new CPublishRun(project, this);
    frameView_ = new QLabel(this);
    frameView_->setAccessibleName("Published frame");
    frameView_->setScaledContents(true);
    frameView_->setStyleSheet("background: black");
    progress_ = new QProgressBar(this);
    progress_->setRange(0, kProgressRange);
    progress_->reset(); // so that the first caption, at position 0, is a change too
    progress_->setTextVisible(true);
    progress_->setAlignment(Qt::AlignCenter);
    progress_->setFormat("");
    progress_->setAccessibleName("Progress");
    abort_ = new QPushButton("Abort", this);
    connect(abort_, &QPushButton::clicked, this, &CPublishDialog::reject);
    connect(run_, &CPublishRun::ProgressChanged, this, &CPublishDialog::ShowProgress);
    connect(run_, &CPublishRun::FrameReady, this, &CPublishDialog::ShowLatestFrame);
    connect(run_, &CPublishRun::Finished, this, &CPublishDialog::OnRunFinished);
    PlaceControls();
}

CPublishDialog::~CPublishDialog() {
    // A run still going (the dialog closed by its owner) must not report to a dialog being destroyed.
    disconnect(run_, nullptr, this, nullptr);
    run_->CancelAndWait();
}

void CPublishDialog::PlaceControls() {
    const QSize view = ViewSize(QSize(project_.PublishWidth(), project_.PublishHeight()), parentWidget());
    const int areaWidth = std::max(view.width(), kSmallestFrameArea);
    const int areaHeight = std::max(view.height(), kSmallestFrameArea);
    const int width = areaWidth + 2 * kSideMargin;
    const int height = areaHeight + kTopMargin + kBottomMargin;
    setFixedSize(width, height);
    frameView_->setGeometry((width - view.width()) / 2, kTopMargin + (areaHeight - view.height()) / 2,
                            view.width(), view.height());
    const QSize button = abort_->sizeHint();
    abort_->setGeometry(width - kAbortRightMargin - button.width(),
                        height - kAbortBottomMargin - button.height(), button.width(), button.height());
    progress_->setGeometry(kSideMargin, height - kProgressBottomMargin - kProgressHeight,
                           abort_->x() - kProgressGap - kSideMargin, kProgressHeight);
}

CPublishJob::Outcome CPublishDialog::Run() {
    QTimer::singleShot(kStartDelayMilliseconds, this, &CPublishDialog::StartNow);
    exec();
    return outcome_;
}

void CPublishDialog::StartNow() {
    if (!run_->HasStarted() && isVisible()) {
        run_->Start();
    }
}

void CPublishDialog::ShowProgress(int position, const QString& caption) {
    progress_->setFormat(caption);
    progress_->setValue(std::clamp(position, 0, kProgressRange));
}

void CPublishDialog::ShowLatestFrame() {
    frameView_->setPixmap(QPixmap::fromImage(run_->LatestFrame()));
}

void CPublishDialog::reject() {
    if (!run_->HasStarted()) {
        outcome_ = CPublishJob::Cancelled;
        QDialog::reject();
        return;
    }
    if (run_->IsFinished() || asking_) {
        return;
    }
    run_->Pause();
    asking_ = true;
    const bool stop = prompts_.AskYesNo(kCancelQuestion);
    asking_ = false;
    if (stop) {
        run_->Cancel();
    } else {
        run_->Resume();
    }
    if (run_->IsFinished()) {
        OnRunFinished();
    }
}

void CPublishDialog::OnRunFinished() {
    outcome_ = run_->Result().outcome;
    if (asking_ || !isVisible()) {
        return; // the question, once answered, finishes the dialog
    }
    if (outcome_ == CPublishJob::Failed) {
        prompts_.ShowError(QString::fromStdString(run_->Result().failure.message));
    } else if (outcome_ == CPublishJob::Cancelled) {
        publishPrompts_.ShowNotice(QString::fromStdString(CPublishJob::CancelledText(project_)));
    }
    QDialog::done(outcome_ == CPublishJob::Completed ? Accepted : Rejected);
}

