/*
 * Puts five check buttons and a popup menu over a CPreviewView's display options, keeping the
 * buttons, the renderer's SPreviewDisplay and the stored settings in agreement. ReadSettings loads
 * the pane's section into the renderer. Each Toggle, whether from a button or the menu, changes
 * the renderer's display, writes all five options back and re-checks the buttons from IsOn. The
 * renderer holds the state; the buttons and menu items only mirror it.
 */
#include "app/DisplayOptionsBar.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "app/PreviewView.h"
#include "project/EffectProject.h"
#include "project/SettingsStore.h"

namespace {

// The three tables are indexed by Option, so their order must match the enum: Background,
// Particles, SourceArea, Transparency, StageBorder.
const char* const kLetters[] = {"B", "E", "S", "A", "G"};
const char* const kKeys[] = {"BackgroundMode", "ShowEffect", "ShowMaskArea", "ShowTransparency",
                             "ShowStageBorder"};
const char* const kTexts[] = {"Show background", "Show particle effects", "Show effect source area",
                              "Show transparency", "Show stage border"};
// The Background option's text on the source pane, where it switches to the source bitmap.
const char* const kSourceBitmapText = "Show source bitmap";

} // namespace

CDisplayOptionsBar::CDisplayOptionsBar(CPreviewView& preview, const CSettingsStore& settings,
                                       PreviewPane pane, QWidget* parent)
    : QWidget(parent), preview_(preview), settings_(settings), pane_(pane) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    menuButton_ = new QToolButton(this);
    menuButton_->setText("Display option");
    menuButton_->setAccessibleName("Display option");
    connect(menuButton_, &QToolButton::clicked, this, &CDisplayOptionsBar::ShowMenu);
    layout->addWidget(menuButton_);
    for (int i = 0; i < kOptionCount; ++i) {
        auto* button = new QToolButton(this);
        button->setText(kLetters[i]);
        button->setCheckable(true);
        button->setAccessibleName(OptionText(static_cast<Option>(i)));
        button->setToolTip(OptionText(static_cast<Option>(i)));
        // The state, not the click: a screen reader toggles a check button without clicking it.
        connect(button, &QToolButton::toggled, this, [this, i](bool on) {
            // Toggle ends in UpdateControls, which checks this button again and raises toggled
            // once more; by then its state matches IsOn, so the comparison stops the loop.
            if (on != IsOn(static_cast<Option>(i))) {
                Toggle(static_cast<Option>(i));
            }
        });
        layout->addWidget(button);
        buttons_[i] = button;
    }
    // The effect pane offers only "G" as a button, the source pane all but "G"; the popup keeps
    // every choice.
    for (int i = 0; i < kOptionCount; ++i) {
        // This compares two tests: on the effect pane only StageBorder is true, so only "G" shows;
        // on any other pane every button but "G" shows.
        buttons_[i]->setVisible((i == StageBorder) == (pane == PreviewPane::Effect));
    }
    ReadSettings();
}

const char* CDisplayOptionsBar::Section(PreviewPane pane) {
    // Every pane other than Source, the background pane included, shares the "EffectPreview"
    // section.
    return pane == PreviewPane::Source ? "SourcePreview" : "EffectPreview";
}

QString CDisplayOptionsBar::OptionText(Option option) const {
    if (option == Background && pane_ == PreviewPane::Source) {
        return kSourceBitmapText;
    }
    return kTexts[option];
}

bool CDisplayOptionsBar::IsOn(Option option) const {
    const SPreviewDisplay& display = preview_.Display();
    switch (option) {
    case Background:
        // "On" is the pane's own background choice: the source bitmap on the source pane, the
        // background elsewhere. Hidden is always off.
        return display.background == (pane_ == PreviewPane::Source ? BackgroundDisplay::SourceBitmap
                                                                   : BackgroundDisplay::Background);
    case Particles:
        return display.showParticles;
    case SourceArea:
        return display.showSourceArea;
    case Transparency:
        return display.showTransparency;
    case StageBorder:
        return display.showStageBorder;
    case kOptionCount:
        break;
    }
    return false;
}

void CDisplayOptionsBar::ReadSettings() {
    SPreviewDisplay display = preview_.Display();
    const std::string section = Section(pane_);
    // The renderer's current value is the default; a stored number is clamped to 0..2 before the
    // cast.
    const int mode = settings_.GetInt(section, kKeys[Background], static_cast<int>(display.background));
    display.background = static_cast<BackgroundDisplay>(std::clamp(mode, 0, 2));
    // Any nonzero stored value counts as on.
    display.showParticles = settings_.GetInt(section, kKeys[Particles], display.showParticles) != 0;
    display.showSourceArea = settings_.GetInt(section, kKeys[SourceArea], display.showSourceArea) != 0;
    display.showTransparency = settings_.GetInt(section, kKeys[Transparency], display.showTransparency) != 0;
    display.showStageBorder = settings_.GetInt(section, kKeys[StageBorder], display.showStageBorder) != 0;
    preview_.SetDisplay(display);
    UpdateControls();
}

void CDisplayOptionsBar::WriteSettings() const {
    const SPreviewDisplay& display = preview_.Display();
    const std::string section = Section(pane_);
    settings_.WriteInt(section, kKeys[Background], static_cast<int>(display.background));
    settings_.WriteInt(section, kKeys[Particles], display.showParticles);
    settings_.WriteInt(section, kKeys[SourceArea], display.showSourceArea);
    settings_.WriteInt(section, kKeys[Transparency], display.showTransparency);
    settings_.WriteInt(section, kKeys[StageBorder], display.showStageBorder);
}

// A changed option is drawn at once; transparency also has the media read anew, since keying the
// background follows it.
void CDisplayOptionsBar::Toggle(Option option) {
    SPreviewDisplay display = preview_.Display();
    switch (option) {
    case Background: {
        const bool source = pane_ == PreviewPane::Source;
        const BackgroundDisplay on = source ? BackgroundDisplay::SourceBitmap : BackgroundDisplay::Background;
        const BackgroundDisplay off = source ? BackgroundDisplay::Background : BackgroundDisplay::Hidden;
        // Flips between the pane's on and off values: Background and Hidden on the effect pane,
        // SourceBitmap and Background on the source pane. A source pane showing Hidden counts as
        // off, so it turns to SourceBitmap.
        display.background = IsOn(Background) ? off : on;
        break;
    }
    case Particles:
        display.showParticles = !display.showParticles;
        break;
    case SourceArea:
        display.showSourceArea = !display.showSourceArea;
        break;
    case Transparency:
        display.showTransparency = !display.showTransparency;
        break;
    case StageBorder:
        display.showStageBorder = !display.showStageBorder;
        break;
    case kOptionCount:
        break;
    }
    // The renderer changes first, so WriteSettings and UpdateControls read the new display.
    preview_.SetDisplay(display);
    WriteSettings();
    UpdateControls();
}

void CDisplayOptionsBar::UpdateControls() {
    for (int i = 0; i < kOptionCount; ++i) {
        buttons_[i]->setChecked(IsOn(static_cast<Option>(i)));
    }
    // "A" is enabled only when the project uses a background image and names its path; ShowMenu
    // copies this to the menu item.
    buttons_[Transparency]->setEnabled(preview_.Project().UsesBackgroundImage() &&
                                       !preview_.Project().BackgroundPath().empty());
}

// Playback pauses while the popup is open and goes on after the choice.
void CDisplayOptionsBar::ShowMenu() {
    const bool wasPlaying = preview_.IsPlaying();
    // The playing state is remembered before pausing, so only a preview that was playing resumes.
    preview_.Pause();
    QMenu menu(this);
    for (int i = 0; i < kOptionCount; ++i) {
        QAction* action = menu.addAction(OptionText(static_cast<Option>(i)));
        action->setCheckable(true);
        action->setChecked(IsOn(static_cast<Option>(i)));
        action->setEnabled(buttons_[i]->isEnabled());
        // The option's index rides on the action and picks the Toggle once a choice is made.
        action->setData(i);
    }
    // The menu opens just under the menu button; exec returns null when the menu closes without a
    // choice, and then nothing changes.
    if (QAction* chosen = menu.exec(menuButton_->mapToGlobal(QPoint(0, menuButton_->height())))) {
        Toggle(static_cast<Option>(chosen->data().toInt()));
    }
    if (wasPlaying) {
        preview_.Play();
    }
}
