/*
 * Builds the workspace tab beside the shared preview pane. One group sets the background: a flat
 * colour or a picture file, with the file's dimensions and transparency settings. Another sets the
 * stage size, frame rate and duration. Text fields and colour swatches reach the project through
 * Commit and Apply, while the radio buttons, the transparency combo and the slider call their own
 * project setter at once. UpdateControls reads every value back, and UpdateVisibility shows only
 * the controls the project's state gives a meaning to. A chosen file is read through CMediaLoad,
 * and only a successful read replaces the project's background.
 */
#include "app/WorkspacePage.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <memory>

#include "app/ColorSwatch.h"
#include "app/DragEdit.h"
#include "app/FieldText.h"
#include "app/MediaLoad.h"
#include "app/PlaybackBar.h"
#include "app/PreviewPane.h"
#include "app/PreviewView.h"
#include "app/UserPrompts.h"
#include "base/Paths.h"
#include "project/EffectProject.h"
#include "project/FieldSchema.h"
#include "project/PublishSettings.h"
#include "project/SettingsStore.h"

namespace {

// Listed in TransparencyMode order, because OnTransparencyModeChosen casts the combo index
// straight to the enum.
const char* const kTransparencyTexts[] = {"No transparency", "Read from background",
                                          "Manually set transparency"};

// Looks up the project's schema entry for a field name. Labels, tips and the tolerance range come
// from it, so the page follows the project's own limits.
const SFieldInfo& ProjectField(const char* name) {
    return FieldNamed(ProjectFields(), name);
}

QString Label(const SFieldInfo& field) {
    return QString::fromStdString(field.label);
}

} // namespace

CWorkspacePage::CWorkspacePage(CDocumentHost& host, CUserPrompts& prompts, QWidget* parent)
    : CPreviewPage(host, "Workspace", PreviewPane::Background, parent), prompts_(prompts) {
    auto* left = new QVBoxLayout;
    left->addWidget(CreateBackgroundGroup());
    left->addStretch(1);
    left->addWidget(CreateStageGroup());
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    // The pane gets stretch 1, so extra width goes to the preview rather than to the controls.
    layout->addWidget(&Pane(), 1);

    // Signals are connected before the first UpdateControls. The combo and slider are blocked
    // while they are filled, and the radio lambda ignores states equal to the project's, so
    // filling the controls writes nothing back.
    ConnectControls();
    UpdateControls();
}

CPreviewView& CWorkspacePage::Preview() const {
    return Pane().View();
}

CPlaybackBar& CWorkspacePage::PlaybackBar() const {
    return Pane().Playback();
}

QLineEdit* CWorkspacePage::ReadOnlyField() {
    auto* field = new QLineEdit(this);
    MakeReadOnly(field);
    field->setMaximumWidth(70);
    return field;
}

// Fraction fields accept decimals and the others accept signed integers. Each commits on Enter or
// when it loses the focus.
QLineEdit* CWorkspacePage::NumberField(bool fraction) {
    auto* field = new QLineEdit(this);
    AcceptNumbers(field, fraction ? NumberKind::Fraction : NumberKind::Signed);
    field->setMaximumWidth(70);
    CommitOnEditingFinished(field);
    return field;
}

QWidget* CWorkspacePage::CreateBackgroundGroup() {
    auto* group = new QGroupBox("Background", this);
    auto* grid = new QGridLayout(group);
    flatRadio_ = new QRadioButton("Use a flat color background", group);
    flatColor_ = new CColorSwatch(group);
    flatColor_->setAccessibleName("Flat background color");
    flatColor_->setToolTip("Flat background color");
    imageRadio_ = new QRadioButton("Use a background image", group);
    path_ = new QLineEdit(group);
    // Read-only: the path changes only through Browse and a successful read.
    MakeReadOnly(path_);
    browse_ = new QPushButton("Browse...", group);
    browse_->setAccessibleName("Browse");
    browse_->setToolTip("Choose a picture, animated GIF or SWF movie");
    grid->addWidget(flatRadio_, 0, 0, 1, 3);
    grid->addWidget(flatColor_, 0, 3);
    grid->addWidget(imageRadio_, 1, 0, 1, 4);
    grid->addWidget(LabelFor("Path", path_), 2, 0);
    grid->addWidget(path_, 2, 1, 1, 2);
    grid->addWidget(browse_, 2, 3);
    // The note goes to row 5, and the two groups to rows 3 and 4 below. The grid places by row
    // number, so the note still shows last.
    readingNote_ = new QLabel(group);
    readingNote_->setAccessibleName("Reading note");
    load_ = new CMediaLoad(readingNote_, this);
    grid->addWidget(readingNote_, 5, 0, 1, 4);
    grid->addWidget(CreateDimensionGroup(), 3, 0, 1, 4);
    grid->addWidget(CreateTransparencyControls(), 4, 0, 1, 4);
    return group;
}

QWidget* CWorkspacePage::CreateDimensionGroup() {
    // Kept so that UpdateVisibility can hide the whole group when the project has no background
    // file.
    dimensionGroup_ = new QGroupBox("Background image dimension", this);
    auto* grid = new QGridLayout(dimensionGroup_);
    backgroundWidth_ = ReadOnlyField();
    backgroundHeight_ = ReadOnlyField();
    backgroundFrameRate_ = ReadOnlyField();
    backgroundLength_ = ReadOnlyField();
    backgroundFrames_ = ReadOnlyField();
    grid->addWidget(LabelFor("Width:", backgroundWidth_), 0, 0);
    grid->addWidget(backgroundWidth_, 0, 1);
    grid->addWidget(LabelFor("Height:", backgroundHeight_), 0, 2);
    grid->addWidget(backgroundHeight_, 0, 3);
    QLabel* rateLabel = LabelFor("Frame rate:", backgroundFrameRate_);
    QLabel* lengthLabel = LabelFor("Length:", backgroundLength_);
    auto* seconds = new QLabel("sec", this);
    QLabel* framesLabel = LabelFor("frames", backgroundFrames_);
    // Named apart from the stage's fields of the same labels.
    backgroundWidth_->setAccessibleName("Background width");
    backgroundHeight_->setAccessibleName("Background height");
    backgroundFrameRate_->setAccessibleName("Background frame rate");
    backgroundLength_->setAccessibleName("Length in seconds");
    grid->addWidget(rateLabel, 1, 0);
    grid->addWidget(backgroundFrameRate_, 1, 1);
    grid->addWidget(lengthLabel, 2, 0);
    grid->addWidget(backgroundLength_, 2, 1);
    grid->addWidget(seconds, 2, 2);
    grid->addWidget(backgroundFrames_, 3, 1);
    grid->addWidget(framesLabel, 3, 2);
    // Hidden for still pictures. Width and height stay visible for any file.
    animationOnly_ = {rateLabel, backgroundFrameRate_, lengthLabel, backgroundLength_,
                      seconds,   backgroundFrames_,    framesLabel};
    return dimensionGroup_;
}

QWidget* CWorkspacePage::CreateTransparencyControls() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    transparency_ = new QComboBox(box);
    for (const char* text : kTransparencyTexts) {
        transparency_->addItem(text);
    }
    transparencyLabel_ = LabelFor("Transparency", transparency_);
    transparentColor_ = new CColorSwatch(box);
    QLabel* colorLabel = LabelFor("Transparenct Color", transparentColor_);
    transparentColor_->setToolTip("The colour that becomes transparent");
    tolerance_ = NumberField(true);
    toleranceSlider_ = new QSlider(Qt::Horizontal, box);
    const SFieldInfo& toleranceField = ProjectField("transparencyTolerance");
    // The slider's range is the tolerance field's range cut to integers. The text field beside it
    // keeps fractional values.
    toleranceSlider_->setRange(static_cast<int>(toleranceField.range.lowest),
                               static_cast<int>(toleranceField.range.highest));
    QLabel* toleranceLabel = LabelFor(Label(toleranceField), tolerance_);
    toleranceSlider_->setAccessibleName(Label(toleranceField));
    toleranceSlider_->setToolTip(QString::fromStdString(toleranceField.help));
    grid->addWidget(transparencyLabel_, 0, 0);
    grid->addWidget(transparency_, 0, 1, 1, 2);
    grid->addWidget(colorLabel, 1, 0);
    grid->addWidget(transparentColor_, 1, 1);
    grid->addWidget(toleranceLabel, 2, 0);
    grid->addWidget(toleranceSlider_, 2, 1);
    grid->addWidget(tolerance_, 2, 2);
    // Shown only when a file is loaded and the mode is Manual.
    manualTransparencyOnly_ = {colorLabel, transparentColor_, toleranceLabel, tolerance_, toleranceSlider_};
    return box;
}

QWidget* CWorkspacePage::CreateStageGroup() {
    auto* group = new QGroupBox("Workspace settings", this);
    auto* grid = new QGridLayout(group);
    stageWidth_ = NumberField(false);
    stageHeight_ = NumberField(false);
    frameRate_ = NumberField(true);
    duration_ = NumberField(false);
    durationSeconds_ = new QLabel(group);
    const std::pair<QLineEdit*, const char*> fields[] = {{stageWidth_, "stageWidth"},
                                                         {stageHeight_, "stageHeight"},
                                                         {frameRate_, "frameRate"},
                                                         {duration_, "durationFrames"}};
    // Each stage field's tooltip comes from the schema entry of the same project field, as its
    // label does below.
    for (const auto& [control, name] : fields) {
        control->setToolTip(QString::fromStdString(FieldTip(ProjectField(name))));
    }
    grid->addWidget(LabelFor(Label(ProjectField("stageWidth")), stageWidth_), 0, 0);
    grid->addWidget(stageWidth_, 0, 1);
    grid->addWidget(LabelFor(Label(ProjectField("stageHeight")), stageHeight_), 0, 2);
    grid->addWidget(stageHeight_, 0, 3);
    grid->addWidget(LabelFor(Label(ProjectField("frameRate")), frameRate_), 1, 0);
    grid->addWidget(frameRate_, 1, 1);
    grid->addWidget(LabelFor(Label(ProjectField("durationFrames")), duration_), 2, 0);
    grid->addWidget(duration_, 2, 1);
    grid->addWidget(durationSeconds_, 2, 2, 1, 2);
    return group;
}

void CWorkspacePage::ConnectControls() {
    // The state, not the click: a screen reader checks a radio button without clicking it.
    connect(imageRadio_, &QRadioButton::toggled, this, [this](bool useImage) {
        if (useImage != Project().UsesBackgroundImage()) {
            OnBackgroundKindChosen(useImage);
        }
    });
    connect(browse_, &QPushButton::clicked, this, &CWorkspacePage::OnBrowse);
    // activated fires only on the user's choice, not on setCurrentIndex.
    connect(transparency_, &QComboBox::activated, this, &CWorkspacePage::OnTransparencyModeChosen);
    connect(toleranceSlider_, &QSlider::valueChanged, this, &CWorkspacePage::OnToleranceMoved);
    // A swatch change commits the whole page, so pending text fields are written along with the
    // colour.
    connect(flatColor_, &CColorSwatch::ColorChanged, this, &CWorkspacePage::Commit);
    connect(transparentColor_, &CColorSwatch::ColorChanged, this, &CWorkspacePage::Commit);
    EditWhileDragged(toleranceSlider_, Host());
}

void CWorkspacePage::Apply() {
    // Only while this tab is active. CWorkflowTabs calls Apply before OnDeactivate, so leaving the
    // tab still writes the fields.
    if (IsActive()) {
        ApplyStage();
        ApplyBackgroundColors();
    }
}

void CWorkspacePage::ApplyStage() {
    CEffectProject& project = Project();
    // A field whose text gives no value leaves the project's value alone. The UpdateControls that
    // follows a commit then puts the stored value back in the field.
    if (const auto width = TypedIntegerIn(stageWidth_)) {
        project.SetStageWidth(*width);
    }
    if (const auto height = TypedIntegerIn(stageHeight_)) {
        project.SetStageHeight(*height);
    }
    if (const auto rate = TypedNumberIn(frameRate_)) {
        // The text is parsed as a double and stored as a float.
        project.SetFrameRate(static_cast<float>(*rate));
    }
    if (const auto frames = TypedIntegerIn(duration_)) {
        project.SetDuration(*frames);
    }
}

void CWorkspacePage::ApplyBackgroundColors() {
    CEffectProject& project = Project();
    project.SetFlatBackgroundColor(flatColor_->Color());
    project.SetTransparentColor(transparentColor_->Color());
    if (const auto tolerance = TypedNumberIn(tolerance_)) {
        project.SetTransparencyTolerance(static_cast<float>(*tolerance));
    }
}

void CWorkspacePage::UpdateControls() {
    const CEffectProject& project = Project();
    SetText(stageWidth_, QString::number(project.StageWidth()));
    SetText(stageHeight_, QString::number(project.StageHeight()));
    SetText(frameRate_, QString::number(static_cast<double>(project.FrameRate())));
    SetText(duration_, QString::number(project.DurationFrames()));
    durationSeconds_->setText(QString("frames = %1 seconds").arg(Fixed2(project.DurationSeconds())));
    UpdateBackgroundFields();
    UpdateVisibility();
    PlaybackBar().UpdateControls();
}

void CWorkspacePage::UpdateBackgroundFields() {
    const CEffectProject& project = Project();
    flatRadio_->setChecked(!project.UsesBackgroundImage());
    imageRadio_->setChecked(project.UsesBackgroundImage());
    SetText(path_, QString::fromStdString(project.BackgroundPath()));
    flatColor_->SetColor(project.FlatBackgroundColor());
    SetText(backgroundWidth_, QString::number(project.BackgroundWidth()));
    SetText(backgroundHeight_, QString::number(project.BackgroundHeight()));
    SetText(backgroundFrameRate_, Fixed2(project.BackgroundFrameRate()));
    // With a zero frame rate the length shows 0 instead of the project's figure.
    SetText(backgroundLength_,
            project.BackgroundFrameRate() > 0.0f ? Fixed2(project.BackgroundDurationSeconds()) : Fixed2(0.0));
    SetText(backgroundFrames_, QString::number(project.BackgroundFrameCount()));
    const QSignalBlocker blockCombo(transparency_);
    // Clamped to the three combo entries, so a mode out of range still selects one.
    transparency_->setCurrentIndex(std::clamp(static_cast<int>(project.GetTransparencyMode()), 0, 2));
    transparentColor_->SetColor(project.TransparentColor());
    SetText(tolerance_, QString::number(static_cast<double>(project.TransparencyTolerance())));
    // Blocked so that setting the slider does not reach OnToleranceMoved. Otherwise a tolerance of
    // 2.5 would show as 2 and then be written back as 2.
    const QSignalBlocker blockSlider(toleranceSlider_);
    toleranceSlider_->setValue(static_cast<int>(project.TransparencyTolerance()));
}

void CWorkspacePage::UpdateVisibility() {
    const CEffectProject& project = Project();
    const bool useImage = project.UsesBackgroundImage();
    // True when a file of any kind is loaded, whether or not the image option is chosen. It
    // governs the dimension group and the transparency controls.
    const bool hasFile = project.GetBackgroundKind() != MediaKind::None;
    const bool animated = project.IsAnimatedBackground();
    path_->setEnabled(useImage);
    browse_->setEnabled(useImage);
    // While the image option is chosen the flat swatch is hidden. The path and Browse stay
    // visible, only disabled.
    flatColor_->setVisible(!useImage);
    for (QWidget* control : animationOnly_) {
        control->setVisible(animated);
    }
    PlaybackBar().SetFrameControlsVisible(animated);
    dimensionGroup_->setVisible(hasFile);
    transparencyLabel_->setVisible(hasFile);
    transparency_->setVisible(hasFile);
    const bool manual = hasFile && project.GetTransparencyMode() == TransparencyMode::Manual;
    for (QWidget* control : manualTransparencyOnly_) {
        control->setVisible(manual);
    }
}

// A background picture chosen anew is shown from its first frame.
void CWorkspacePage::OnBackgroundKindChosen(bool useImage) {
    Project().SetUseBackgroundImage(useImage);
    // Switching to an image reloads the preview, while switching to flat only changes the project.
    if (useImage) {
        Preview().LoadMedia(true);
    }
}

void CWorkspacePage::OnTransparencyModeChosen(int index) {
    Project().SetTransparencyMode(static_cast<TransparencyMode>(index));
}

void CWorkspacePage::OnToleranceMoved(int value) {
    // Ignores moves while the page fills its controls from the project.
    if (!IsShowingProject()) {
        Project().SetTransparencyTolerance(static_cast<float>(value));
    }
}

void CWorkspacePage::OnBrowse() {
    // Starts in the folder stored after the last successful read, or in DocumentsFolder() when
    // none is stored. With a current background, the start also carries that file's name.
    const std::string folder = Host().Settings().GetString("Background", "Path", DocumentsFolder());
    const std::string current = Project().BackgroundPath();
    const std::string start = current.empty() ? folder : JoinPath(folder, FileNameOf(current));
    const QString path = prompts_.ChooseBackgroundFile(QString::fromStdString(start));
    // An empty path means the chooser was cancelled, and nothing changes.
    if (!path.isEmpty()) {
        UseBackgroundFile(path);
    }
}

void CWorkspacePage::UseBackgroundFile(const QString& path) {
    // A path that is not an existing regular file is ignored without a message.
    if (!QFileInfo(path).isFile()) {
        return;
    }
    struct SRead {
        bool read = false;
        SBackgroundFile background;
    };
    // Both callbacks capture the result through a shared pointer, so what the reading callback
    // fills stays alive until the finishing callback takes it.
    auto read = std::make_shared<SRead>();
    const std::string file = path.toStdString();
    // The first callback only reads the file into the shared result. The second hands that result
    // to TakeBackgroundFile, which changes the project.
    load_->Start(
        path, [read, file] { read->read = CEffectProject::ReadBackgroundFile(file, read->background); },
        [this, read, path] { TakeBackgroundFile(path, read->read, read->background); });
}

bool CWorkspacePage::IsReadingBackground() const {
    return load_->IsBusy();
}

// The project keeps its background until the new one was read; a file that cannot be read
// leaves it as it was.
void CWorkspacePage::TakeBackgroundFile(const QString& path, bool read, const SBackgroundFile& background) {
    if (!read) {
        prompts_.ShowError(QString("The background file %1 could not be read.").arg(path));
        return;
    }
    // The path and data are stored first so that AskToFollowBackground sees the new file's size,
    // frame count and rate. Only after that do the publish sizes and the preview follow.
    Project().SetBackgroundPath(path.toStdString(), background);
    AskToFollowBackground();
    Project().SyncPublishSizes(true);
    Preview().LoadMedia(true);
    // The folder is remembered only after a successful read, so the next Browse starts there.
    Host().Settings().WriteString("Background", "Path", FolderOf(path.toStdString()));
}

void CWorkspacePage::AskToFollowBackground() {
    CEffectProject& project = Project();
    // An animated file offers its duration, rate and size, while a still picture offers only its
    // size. Answering No leaves the stage as it was.
    if (project.IsAnimatedBackground()) {
        if (prompts_.AskYesNo(
                "Do you want the current project to use the same duration, frame rate and dimension as "
                "the background animation?")) {
            project.SetDuration(project.BackgroundFrameCount());
            project.SetFrameRate(project.BackgroundFrameRate());
            project.SetStageWidth(project.BackgroundWidth());
            project.SetStageHeight(project.BackgroundHeight());
        }
    } else if (prompts_.AskYesNo(
                   "Do you want the current project to use the same dimension as the background "
                   "image?")) {
        project.SetStageWidth(project.BackgroundWidth());
        project.SetStageHeight(project.BackgroundHeight());
    }
}
