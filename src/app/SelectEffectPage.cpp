/*
 * Shows the preset gallery next to a looping preview and an effect mode list. The preview draws a
 * separate project that RebuildPreview fills from the document's preset name, so choosing a preset
 * rebuilds it while the document only stores the name. The mode list and its description are read
 * back from the document in UpdateControls. A click on the stage pauses the preview, and a
 * single-shot timer resumes it two seconds later.
 */
#include "app/SelectEffectPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/PresetGallery.h"
#include "app/PreviewView.h"
#include "base/Paths.h"
#include "project/EffectProject.h"
#include "project/PresetPreview.h"

namespace {

// The list index is cast straight to EffectMode in OnModeChosen, so this order must match the
// enum's order.
const char* const kModeTexts[] = {"Intro (No effect at start)", "Ending (No effect at end)",
                                  "Intro Ending (No effect at start and end)",
                                  "Looping (Start and Stop with effect)"};

// Same order as kModeTexts; ModeDescription sends any value outside 0..2 to the last entry.
const char* const kModeDescriptions[] = {
    "With Intro effect, the animation start with no particle effect and gradually particles starts appearing "
    "towards the end\n\nThe difference between effect mode will only be visible after you publish the "
    "project.",
    "With Ending effect, the animation start with full particle effect and gradually particles starts "
    "dissapearing towards the end\n\nThe difference between effect mode will only be visible after you "
    "publish the "
    "project.",
    "With Intro Ending effect, the animation start no particle effect and gradually particles starts "
    "appearing "
    "overtime and then starts dissapearing towards the end\n\nThe difference between effect mode will only "
    "be "
    "visible after you publish the project.",
    "With Looping effect, the animation start and finish with full particle effect.\n\nThe animation will "
    "play "
    "seamlessly when it is playing in a loop\n\nThe difference between effect mode will only be visible "
    "after you "
    "publish the project."};

// How long a preview paused by a click on the stage waits before playing again.
constexpr int kResumeAfterMs = 2000;
constexpr int kPreviewWidth = 340;
constexpr int kPreviewHeight = 260;

} // namespace

CSelectEffectPage::CSelectEffectPage(CDocumentHost& host, QWidget* parent)
    : CWorkflowPage(host, "Select Effect", parent), previewProject_(std::make_unique<CEffectProject>()) {
    gallery_ = new CPresetGallery(this);
    preview_ = new CPreviewView(*previewProject_, this);
    preview_->setAccessibleName("Effect preview");
    preview_->setFixedSize(kPreviewWidth, kPreviewHeight);
    // Only the particles show: they are born on the example picture, which itself stays hidden.
    SPreviewDisplay display;
    display.background = BackgroundDisplay::Hidden;
    display.showParticles = true;
    display.showTransparency = false;
    display.showStageBorder = false;
    display.zoomLevel = 0;
    preview_->SetDisplay(display);
    preview_->SetPanDragMode(false);
    mode_ = new QComboBox(this);
    for (const char* text : kModeTexts) {
        mode_->addItem(text);
    }
    description_ = new QLabel(this);
    description_->setWordWrap(true);
    description_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    description_->setAccessibleName("Effect mode description");

    auto* side = new QVBoxLayout;
    side->addWidget(preview_);
    side->addWidget(LabelFor("Effect mode", mode_));
    side->addWidget(mode_);
    side->addWidget(description_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(gallery_, 1);
    layout->addLayout(side);

    resumeTimer_.setSingleShot(true);
    // The preview plays again only if nothing else restarted it during the wait.
    connect(&resumeTimer_, &QTimer::timeout, this, [this] {
        if (!preview_->IsPlaying()) {
            preview_->Play();
        }
    });
    connect(gallery_, &CPresetGallery::PresetChosen, this, &CSelectEffectPage::ChoosePreset);
    // activated fires only on a user choice, not on setCurrentIndex, so UpdateControls never
    // writes the mode back.
    connect(mode_, &QComboBox::activated, this, &CSelectEffectPage::OnModeChosen);
    UpdateControls();
}

CSelectEffectPage::~CSelectEffectPage() {
    // The preview draws the page's project: it goes first.
    delete preview_;
}

QString CSelectEffectPage::ModeDescription(int mode) {
    // Any value other than 0..2 gives the looping text, for example -1 or 5 gives entry 3.
    const int known = mode >= 0 && mode < 3 ? mode : 3;
    return kModeDescriptions[known];
}

void CSelectEffectPage::UpdateControls() {
    const int mode = static_cast<int>(Project().GetEffectMode());
    const QSignalBlocker blocker(mode_);
    // A mode outside the list's range leaves the list with no selection.
    mode_->setCurrentIndex(mode >= 0 && mode < mode_->count() ? mode : -1);
    const QString text = ModeDescription(mode);
    // The label is set only when its text differs, which avoids a needless relayout on every
    // update.
    if (description_->text() != text) {
        description_->setText(text);
    }
}

void CSelectEffectPage::OnActivate() {
    // The gallery is read from the Library folder only on the first activation; later activations
    // just reselect the document's preset.
    if (!galleryLoaded_) {
        gallery_->Reload(QString::fromStdString(JoinPath(AppFolder(), "Library")));
        galleryLoaded_ = true;
    }
    gallery_->ShowSelected(QString::fromStdString(Project().PresetName()));
    RebuildPreview();
    CWorkflowPage::OnActivate();
}

void CSelectEffectPage::OnDeactivate() {
    // The timer is stopped so it cannot restart playback on a hidden page.
    resumeTimer_.stop();
    preview_->Pause();
    CWorkflowPage::OnDeactivate();
}

void CSelectEffectPage::OnNotify(PageNotice notice) {
    if (notice == PageNotice::BeforeCommand) {
        // The timer is stopped before PauseForCommand, so a pending resume cannot start the
        // preview during the command.
        resumeTimer_.stop();
    }
    if (PauseForCommand(notice, *preview_)) {
        return;
    }
    switch (notice) {
    case PageNotice::NewProject:
    case PageNotice::ProjectOpened:
    case PageNotice::ProjectRestored:
        gallery_->ShowSelected(QString::fromStdString(Project().PresetName()));
        if (IsActive()) {
            RebuildPreview();
        }
        break;
    case PageNotice::FramePressed:
        // A click on an already paused preview leaves it paused and starts no timer.
        if (preview_->IsPlaying()) {
            preview_->Pause();
            resumeTimer_.start(kResumeAfterMs);
        }
        break;
    default:
        break;
    }
    CWorkflowPage::OnNotify(notice);
}

void CSelectEffectPage::RebuildPreview() {
    resumeTimer_.stop();
    preview_->Stop();
    // The preview is stopped before its project is rebuilt, then reloaded and started from the
    // beginning.
    BuildPresetPreview(*previewProject_, Project().PresetName());
    preview_->LoadMedia(true);
    preview_->Play();
}

void CSelectEffectPage::ChoosePreset(const QString& presetName) {
    Project().SetPreset(presetName.toStdString(), true);
    gallery_->ShowSelected(presetName);
    RebuildPreview();
}

void CSelectEffectPage::OnModeChosen(int index) {
    // The document reports the change, and the description follows through UpdateControls.
    Project().SetEffectMode(static_cast<EffectMode>(index));
}
