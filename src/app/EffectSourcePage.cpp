/*
 * Edits where a particle effect's particles are born: the mask bitmap, the key color and tolerance
 * that select its pixels, whether the match is inverted, and which sections of the selected area
 * emit. Controls write straight into the project's first effect. Any change to the mask marks it
 * stale and has the preview reload through RebuildSourceFrame. A new bitmap is read through
 * CMediaLoad and handed to TakeSourceFile. The section note follows the preview's StateChanged.
 */
#include "app/EffectSourcePage.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "app/ColorSwatch.h"
#include "app/DragEdit.h"
#include "app/FieldText.h"
#include "app/HelpPages.h"
#include "app/PreviewPane.h"
#include "app/PreviewView.h"
#include "app/UserPrompts.h"
#include "app/ValueSlider.h"
#include "base/Paths.h"
#include "engine/ParticleEffect.h"
#include "project/EffectProject.h"
#include "project/FieldSchema.h"
#include "project/SettingsStore.h"

namespace {

struct SSectionButton {
    EmitterSection section;
    const char* name;    // the button's accessible name and tooltip
    const char* picture; // in the program's Sections folder
};

// In the order they stand: column ends, row starts, column starts; below them row ends, the outline
// and the filled area.
const SSectionButton kSectionButtons[] = {
    {EmitterSection::ColumnEnds, "Column ends", "ColumnEnds.png"},
    {EmitterSection::RowStarts, "Row starts", "RowStarts.png"},
    {EmitterSection::ColumnStarts, "Column starts", "ColumnStarts.png"},
    {EmitterSection::RowEnds, "Row ends", "RowEnds.png"},
    {EmitterSection::Outline, "Outline", "Outline.png"},
    {EmitterSection::FilledArea, "Filled area", "FilledArea.png"},
};

// Shown in the source note when a new picture changes the key color.
const char* const kKeyColorTaken =
    "The key color was taken from the new picture: its most common color apart from the color of its "
    "top-left corner.";
const char* const kNothingSelected = "Nothing is selected: the effect emits no particles.";
const char* const kNothingMatches =
    "No pixel of the source matches this color: the effect emits no particles.";

// Null when the node is null or is not a particle effect, so every caller checks the result.
CParticleEffect* AsEffect(CEffectNode* node) {
    return dynamic_cast<CParticleEffect*>(node);
}

} // namespace

CEffectSourcePage::CEffectSourcePage(CDocumentHost& host, CUserPrompts& prompts, QWidget* parent)
    : CPreviewPage(host, "Effect Source", PreviewPane::Source, parent), prompts_(prompts) {
    // The three groups stack on the left; the preview pane takes the rest of the width with
    // stretch 1.
    auto* left = new QVBoxLayout;
    left->addWidget(CreateSourceGroup());
    left->addWidget(CreateKeyGroup());
    left->addWidget(CreateSectionGroup());
    left->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(&Pane(), 1);
    ConnectControls();
    UpdateControls();
}

QWidget* CEffectSourcePage::CreateSourceGroup() {
    auto* group = new QGroupBox("Select a bitmap file to be used as the effect source", this);
    auto* grid = new QGridLayout(group);
    path_ = new QLineEdit(group);
    MakeReadOnly(path_);
    path_->setMinimumWidth(180);
    browse_ = new QPushButton("Browse", group);
    browse_->setToolTip("Browse for a bitmap file");
    browse_->setAccessibleName("Browse");
    sourceNote_ = new QLabel(group);
    sourceNote_->setAccessibleName("Source note");
    sourceNote_->setWordWrap(true);
    sourceNote_->hide();
    readingNote_ = new QLabel(group);
    readingNote_->setAccessibleName("Reading note");
    // CMediaLoad is given the reading note label to write into.
    load_ = new CMediaLoad(readingNote_, this);
    grid->addWidget(LabelFor("Path", path_), 0, 0);
    grid->addWidget(path_, 0, 1);
    grid->addWidget(browse_, 0, 2);
    grid->addWidget(sourceNote_, 1, 0, 1, 3);
    grid->addWidget(readingNote_, 2, 0, 1, 3);
    return group;
}

QWidget* CEffectSourcePage::CreateKeyGroup() {
    auto* group = new QGroupBox("Color", this);
    auto* grid = new QGridLayout(group);
    auto* help =
        new QLabel("Select a color within the source bitmap to be used as the effect source area.", group);
    help->setWordWrap(true);
    match_ = new QComboBox(group);
    match_->addItem("Select this color");
    match_->addItem("Select anything but this color");
    match_->setAccessibleName("Match");
    keyColor_ = new CColorSwatch(group);
    keyColor_->setAccessibleName("Key color");
    keyColor_->setToolTip(
        "The colour of the area that emits; the picker's eyedropper takes it from the screen");
    tolerance_ = new QLineEdit(group);
    AcceptNumbers(tolerance_, NumberKind::Count);
    tolerance_->setMaximumWidth(50);
    CommitOnEditingFinished(tolerance_);
    toleranceSlider_ = new CValueSlider(group);
    // The slider's limits come from the "tolerance" entry of the effect field schema, so the
    // slider and the stored field share one range.
    const SFieldRange& toleranceRange = FieldNamed(EffectFields(), "tolerance").range;
    toleranceSlider_->SetRange(toleranceRange.lowest, toleranceRange.highest);
    auto* helpButton = new QToolButton(group);
    helpButton->setText("?");
    helpButton->setAccessibleName("Help on the effect source");
    helpButton->setToolTip("Help on choosing where the particles are born");
    connect(helpButton, &QToolButton::clicked, this, &CEffectSourcePage::OnHelp);
    grid->addWidget(help, 0, 0, 1, 3);
    grid->addWidget(helpButton, 0, 3, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(match_, 1, 0, 1, 3);
    grid->addWidget(keyColor_, 1, 3);
    grid->addWidget(LabelFor("Tolerance", tolerance_), 2, 0);
    grid->addWidget(tolerance_, 2, 1);
    grid->addWidget(toleranceSlider_, 2, 2);
    grid->addWidget(new QLabel("%", group), 2, 3);
    toleranceSlider_->setAccessibleName("Tolerance");
    return group;
}

QWidget* CEffectSourcePage::CreateSectionGroup() {
    auto* group = new QGroupBox("Section", this);
    auto* grid = new QGridLayout(group);
    const QString folder = QString::fromStdString(JoinPath(AppFolder(), "Sections/"));
    for (int i = 0; i < kSectionCount; ++i) {
        const SSectionButton& entry = kSectionButtons[i];
        auto* button = new QToolButton(group);
        button->setCheckable(true);
        button->setAccessibleName(entry.name);
        button->setToolTip(entry.name);
        const QIcon picture(folder + entry.picture);
        // With no picture sizes, the button falls back to showing its name as text.
        if (picture.availableSizes().isEmpty()) {
            button->setText(entry.name);
        } else {
            button->setIcon(picture);
            button->setIconSize(QSize(40, 40));
        }
        grid->addWidget(button, i / 3, i % 3);
        // Indexed by the section's value, not the table order, since UpdateControls reads
        // sections_[i] as section i.
        sections_[static_cast<int>(entry.section)] = button;
        // The state, not the click: a screen reader toggles a button without clicking it.
        connect(button, &QToolButton::toggled, this, [this, section = entry.section](bool on) {
            const CParticleEffect* effect = AsEffect(Project().FirstEffect());
            // Skips the change when no effect exists or the state already matches, so setChecked
            // from UpdateControls does not toggle the section back.
            if (effect != nullptr && on != SectionIsOn(*effect, section)) {
                OnSectionClicked(section);
            }
        });
    }
    sectionNote_ = new QLabel(kNothingSelected, group);
    sectionNote_->setWordWrap(true);
    grid->addWidget(sectionNote_, 2, 0, 1, 3);
    return group;
}

void CEffectSourcePage::ConnectControls() {
    connect(browse_, &QPushButton::clicked, this, &CEffectSourcePage::OnBrowse);
    connect(&Pane().View(), &CPreviewView::StateChanged, this, &CEffectSourcePage::UpdateSectionNote);
    connect(match_, &QComboBox::activated, this, &CEffectSourcePage::OnMatchChosen);
    // A picked key color goes through Commit rather than straight to the effect.
    connect(keyColor_, &CColorSwatch::ColorChanged, this, &CEffectSourcePage::Commit);
    connect(toleranceSlider_, &CValueSlider::ValueChanged, this, &CEffectSourcePage::OnToleranceMoved);
    EditWhileDragged(toleranceSlider_, Host());
}

void CEffectSourcePage::Apply() {
    CParticleEffect* effect = AsEffect(Project().FirstEffect());
    // Only an active page writes its fields into the effect.
    if (IsActive() && effect != nullptr) {
        // The old values are kept so the mask is rebuilt only if the key color or tolerance really
        // changed.
        const ColorRef oldColor = effect->KeyColor();
        const int oldTolerance = effect->Tolerance();
        if (keyColor_->Color() != effect->KeyColor()) {
            effect->SetKeyColor(keyColor_->Color());
        }
        // An empty result from TypedIntegerIn leaves the tolerance as it was.
        if (const auto tolerance = TypedIntegerIn(tolerance_)) {
            effect->SetTolerance(*tolerance);
        }
        if (effect->KeyColor() != oldColor || effect->Tolerance() != oldTolerance) {
            RebuildSourceFrame();
        }
    }
}

void CEffectSourcePage::RebuildSourceFrame() {
    if (CParticleEffect* effect = AsEffect(Project().FirstEffect())) {
        // Marks the mask stale so it is built again from the new settings.
        effect->MarkMaskStale();
    }
    // A playing view is left to itself; a stopped one loads its media again to show the new mask.
    if (!Pane().View().IsPlaying()) {
        Pane().View().LoadMedia(false);
    }
}

void CEffectSourcePage::UpdateControls() {
    if (const CParticleEffect* effect = AsEffect(Project().FirstEffect())) {
        SetText(path_, QString::fromStdString(effect->MaskImagePath()));
        // Browse is disabled while UseBackground is set on the effect.
        browse_->setEnabled(!effect->UseBackground());
        // Any nonzero InvertMask selects the second item, "anything but this color".
        match_->setCurrentIndex(effect->InvertMask() != 0 ? 1 : 0);
        keyColor_->SetColor(effect->KeyColor());
        SetText(tolerance_, QString::number(effect->Tolerance()));
        toleranceSlider_->SetValue(effect->Tolerance());
        for (int i = 0; i < kSectionCount; ++i) {
            sections_[i]->setChecked(SectionIsOn(*effect, static_cast<EmitterSection>(i)));
        }
    }
    // The note and the pane refresh even when there is no effect.
    UpdateSectionNote();
    Pane().UpdateControls();
}

// Follows the frames the preview shows: whether the mask it built emits is known only then.
void CEffectSourcePage::UpdateSectionNote() {
    const CParticleEffect* effect = AsEffect(Project().FirstEffect());
    if (effect == nullptr) {
        return;
    }
    bool anySection = false;
    for (int i = 0; i < kSectionCount; ++i) {
        // True once any section is on.
        anySection = anySection || SectionIsOn(*effect, static_cast<EmitterSection>(i));
    }
    sectionNote_->setText(anySection ? kNothingMatches : kNothingSelected);
    // With no section on, "Nothing is selected" shows; with a section on, "No pixel matches" shows
    // only if the view built an empty mask.
    sectionNote_->setVisible(!anySection || Pane().View().MaskBuiltEmpty());
}

void CEffectSourcePage::OnBrowse() {
    // Starts in the folder last stored under Background/Path, or in the documents folder.
    const QString start =
        QString::fromStdString(Host().Settings().GetString("Background", "Path", DocumentsFolder()));
    // A path already chosen beats the stored folder as the dialog's starting point.
    const QString chosen = prompts_.ChooseBackgroundFile(path_->text().isEmpty() ? start : path_->text());
    if (!chosen.isEmpty()) {
        // An empty answer changes nothing.
        UseSourceFile(chosen);
    }
}

void CEffectSourcePage::UseSourceFile(const QString& path) {
    // A path that is not a file is dropped without a message.
    if (!QFileInfo(path).isFile()) {
        return;
    }
    struct SRead {
        SEffectSourceResult result;
        SMaskSourceFile source;
    };
    // Shared by both callbacks: the reading one fills it, and the other passes its result and
    // source on.
    auto read = std::make_shared<SRead>();
    // The path and stage size are copied in, so the reading callback uses no member of the page or
    // the project.
    const std::string file = path.toStdString();
    const int width = Project().StageWidth();
    const int height = Project().StageHeight();
    load_->Start(
        path,
        [read, file, width, height] {
            read->result = CMediaSources::ReadEffectSource(file, width, height, read->source);
        },
        [this, read, path] { TakeSourceFile(path, read->result, read->source); });
}

// The effect keeps its source until the new one was read; a refused file leaves it as it was.
void CEffectSourcePage::TakeSourceFile(const QString& path, const SEffectSourceResult& result,
                                       const SMaskSourceFile& source) {
    QString message = QString::fromStdString(result.message);
    CParticleEffect* effect = Project().CurrentEditableEffect();
    if (!result.accepted || effect == nullptr) {
        // An empty message falls back to a generic one naming the file; a missing editable effect
        // is reported the same way.
        prompts_.ShowError(message.isEmpty() ? QString("The file %1 could not be read.").arg(path) : message);
        return;
    }
    // The key color before SetMaskImage, to tell whether the new picture brought another.
    const ColorRef keyColor = effect->KeyColor();
    effect->SetMaskImage(path.toStdString(), source);
    // Reloads the view's media for the new mask.
    Pane().View().LoadMedia(true);
    // A new picture brings its own key color; the user is told, so the change is no surprise.
    if (effect->KeyColor() != keyColor) {
        // Joined after any reading notice by a blank line.
        message = message.isEmpty() ? kKeyColorTaken : message + "\n\n" + kKeyColorTaken;
    }
    // Notices (a large picture scaled down) stay on the page rather than interrupting.
    sourceNote_->setText(message);
    sourceNote_->setVisible(!message.isEmpty());
    // Stores the file's folder, which OnBrowse reads as its next start.
    Host().Settings().WriteString("Background", "Path", FolderOf(path.toStdString()));
}

void CEffectSourcePage::OnMatchChosen(int index) {
    CParticleEffect* effect = AsEffect(Project().FirstEffect());
    // The combo index is compared with InvertMask as an integer: 0 for matching, 1 for anything
    // else. Choosing the current item does nothing.
    if (effect != nullptr && index != effect->InvertMask()) {
        effect->SetInvertMask(index);
        RebuildSourceFrame();
    }
}

void CEffectSourcePage::OnToleranceMoved(double value, bool final) {
    CParticleEffect* effect = AsEffect(Project().FirstEffect());
    if (effect == nullptr) {
        return;
    }
    // Rounds to the nearest whole percent on every move, e.g. 12.6 becomes 13.
    effect->SetTolerance(static_cast<int>(value + 0.5));
    // The mask is rebuilt only on the final value, not at each step of a drag.
    if (final) {
        RebuildSourceFrame();
    }
}

void CEffectSourcePage::OnSectionClicked(EmitterSection section) {
    if (CParticleEffect* effect = AsEffect(Project().FirstEffect())) {
        ToggleSection(*effect, section);
        RebuildSourceFrame();
    }
}

void CEffectSourcePage::ToggleSection(CParticleEffect& effect, EmitterSection section) {
    const bool on = !SectionIsOn(effect, section);
    switch (section) {
    case EmitterSection::RowStarts:
        effect.SetRowRunStarts(on);
        break;
    case EmitterSection::RowEnds:
        effect.SetRowRunEnds(on);
        break;
    case EmitterSection::ColumnStarts:
        effect.SetColumnRunStarts(on);
        break;
    case EmitterSection::ColumnEnds:
        effect.SetColumnRunEnds(on);
        break;
    case EmitterSection::Outline:
    case EmitterSection::FilledArea:
        // Outline and FilledArea exclude every other section: all four run edges go off, and at
        // most the clicked one of the two stays on. Clicking it while it is on turns everything
        // off.
        effect.SetRowRunStarts(false);
        effect.SetRowRunEnds(false);
        effect.SetColumnRunStarts(false);
        effect.SetColumnRunEnds(false);
        effect.SetAllEdges(section == EmitterSection::Outline && on);
        effect.SetFillArea(section == EmitterSection::FilledArea && on);
        return;
    }
    // A run-edge section combines with the other run edges but clears Outline and FilledArea; e.g.
    // RowStarts then ColumnEnds leaves both on.
    effect.SetAllEdges(false);
    effect.SetFillArea(false);
}

bool CEffectSourcePage::SectionIsOn(const CParticleEffect& effect, EmitterSection section) {
    switch (section) {
    case EmitterSection::RowStarts:
        return effect.RowRunStarts();
    case EmitterSection::RowEnds:
        return effect.RowRunEnds();
    case EmitterSection::ColumnStarts:
        return effect.ColumnRunStarts();
    case EmitterSection::ColumnEnds:
        return effect.ColumnRunEnds();
    case EmitterSection::Outline:
        return effect.AllEdges();
    case EmitterSection::FilledArea:
        return effect.FillArea();
    }
    // Reached only by a value outside the enum's listed sections.
    return false;
}

void CEffectSourcePage::OnHelp() {
    QString errorText;
    // OpenHelpPages fills errorText when it fails, and that text is shown as an error.
    if (!OpenHelpPages("effect-source", errorText)) {
        prompts_.ShowError(errorText);
    }
}
