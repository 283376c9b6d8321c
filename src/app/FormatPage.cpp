/*
 * Builds one publish page for a single output format. It holds size rows, background and alpha
 * choices, any rows a format adds through AddRow, ChoiceCombo and ToggleBox, and an output file or
 * folder row at a fixed bottom row. Choices, check boxes, spin boxes and the color swatch write
 * through the project's EditPublish or Commit as soon as they change. ApplySize stores sizes and
 * the flat color when the page is applied. UpdateControls reads every control back from the
 * publish settings and remembers the shown sizes, so that Apply writes only a width or height the
 * user changed. Apply and UpdateControls do nothing while the page is inactive.
 */
#include "app/FormatPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "app/ColorSwatch.h"
#include "app/FieldText.h"
#include "app/PublishPrompts.h"
#include "app/UserPrompts.h"
#include "project/EffectProject.h"
#include "project/OutputDefaults.h"
#include "publish/OutputFormats.h"

namespace {

// An entry's index is the quality level passed to SetQuality and read back into the combo: 0 is
// Best, 5 is Poor.
const QStringList kQualityTexts = {"Best", "Very Good", "Good", "Normal", "Average", "Poor"};
// An entry's index is the PublishBackground value. Formats that carry no alpha get only the first
// two entries.
const char* const kBackgroundTexts[] = {"Flat color", "Workspace", "Transparent"};
// In the order of AlphaMode.
const char* const kAlphaTexts[] = {"Classic (as older versions wrote it)", "Straight", "Premultiplied"};
// The grid's columns: label, field, label or swatch, field, and a last one that takes the room
// left; the output row sits below any row a format adds.
constexpr int kLastColumn = 4;
// Rows 5 to 19 are free for AddRow. The stretch on the row below the output row keeps all rows
// packed at the top.
constexpr int kOutputRow = 20;
// Wider than the project's limits, so that a size typed past them shows the value it was clamped to.
constexpr int kLargestTypedSize = 99999;
// Every format page lays its rows on the same columns, so nothing moves when the format or the
// background changes: the labels' column as wide as the widest label of any page, the size fields
// of one width.
constexpr int kSizeFieldWidth = 100;
const char* const kWidestLabel = "Output folder";

void ShowValue(QSpinBox* field, int value) {
    // Blocks valueChanged so that showing a stored size does not run Commit.
    const QSignalBlocker block(field);
    field->setValue(value);
}

} // namespace

CFormatPage::CFormatPage(CDocumentHost& host, CUserPrompts& prompts, CPublishPrompts& publishPrompts,
                         const SOutputFormat& format, QWidget* parent)
    : CWorkflowPage(host, QString(format.name).toUpper(), parent), prompts_(prompts),
      publishPrompts_(publishPrompts), format_(format) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setColumnStretch(kLastColumn, 1);
    // Column 0 is at least as wide as the widest label plus the spacing, so its width is the same
    // on every format page.
    grid_->setColumnMinimumWidth(0, fontMetrics().horizontalAdvance(kWidestLabel) + grid_->spacing());
    grid_->setColumnMinimumWidth(1, kSizeFieldWidth);
    grid_->setColumnMinimumWidth(3, kSizeFieldWidth);
    grid_->setRowStretch(kOutputRow + 1, 1);
    CreateSizeRows();
    ConnectSizeControls();
    CreateOutputRow();
}

void CFormatPage::CreateSizeRows() {
    useProjectSize_ =
        new QCheckBox(format_.format == PublishFormat::Avi ? "Use current project dimension and frame rate"
                                                           : "Use current project dimension",
                      this);
    width_ = new QSpinBox(this);
    height_ = new QSpinBox(this);
    for (QSpinBox* field : {width_, height_}) {
        field->setRange(0, kLargestTypedSize);
        // Without keyboard tracking, valueChanged fires on Enter, on focus loss or on the arrows,
        // not on each digit. Typing 640 therefore commits once, not 6, 64 and 640.
        field->setKeyboardTracking(false);
        field->setFixedWidth(kSizeFieldWidth);
    }
    keepAspect_ = new QCheckBox("Keep aspect ratio", this);
    background_ = new QComboBox(this);
    for (int index = 0; index < (format_.carriesAlpha ? 3 : 2); ++index) {
        background_->addItem(kBackgroundTexts[index]);
    }
    flatColor_ = new CColorSwatch(this);
    flatColor_->setAccessibleName("Background color");
    grid_->addWidget(useProjectSize_, 0, 0, 1, kLastColumn + 1);
    grid_->addWidget(LabelFor("Width", width_), 1, 0);
    grid_->addWidget(width_, 1, 1);
    grid_->addWidget(LabelFor("Height", height_), 1, 2, Qt::AlignRight);
    grid_->addWidget(height_, 1, 3);
    grid_->addWidget(keepAspect_, 2, 0, 1, kLastColumn + 1);
    grid_->addWidget(LabelFor("Background", background_), 3, 0);
    grid_->addWidget(background_, 3, 1);
    grid_->addWidget(flatColor_, 3, 2, 1, 2, Qt::AlignLeft);
    alpha_ = new QComboBox(this);
    for (const char* text : kAlphaTexts) {
        alpha_->addItem(text);
    }
    alpha_->setToolTip("How the transparency is stored: straight for most programs, premultiplied for "
                       "editors told so, classic for the pixels of older versions");
    alphaLabel_ = LabelFor("Alpha", alpha_);
    grid_->addWidget(alphaLabel_, 4, 0);
    grid_->addWidget(alpha_, 4, 1, 1, 3);
    // Rows a format adds start below the alpha row.
    nextRow_ = 5;
}

void CFormatPage::CreateOutputRow() {
    output_ = new QLineEdit(this);
    MakeReadOnly(output_);
    browse_ = new QPushButton("Browse", this);
    auto* row = new QHBoxLayout;
    row->addWidget(output_, 1);
    row->addWidget(browse_);
    grid_->addWidget(LabelFor(format_.WritesFolder() ? "Output folder" : "Output file", output_), kOutputRow,
                     0);
    grid_->addLayout(row, kOutputRow, 1, 1, kLastColumn);
    connect(browse_, &QPushButton::clicked, this, &CFormatPage::BrowseOutput);
}

void CFormatPage::ConnectSizeControls() {
    FollowState(
        useProjectSize_, [this] { return SizeSettings().useProjectSize; },
        [this] { ToggleUseProjectSize(); });
    FollowState(
        keepAspect_, [this] { return SizeSettings().keepAspect; }, [this] { ToggleKeepAspect(); });
    connect(width_, &QSpinBox::valueChanged, this, &CFormatPage::Commit);
    connect(height_, &QSpinBox::valueChanged, this, &CFormatPage::Commit);
    connect(background_, &QComboBox::activated, this, &CFormatPage::StoreBackground);
    connect(flatColor_, &CColorSwatch::ColorChanged, this, &CFormatPage::Commit);
    // The combo's index is cast to AlphaMode, so kAlphaTexts must keep AlphaMode's order.
    connect(alpha_, &QComboBox::activated, this, [this](int index) {
        Project().EditPublish(
            [&](CPublishSettings& publish) { publish.SetAlpha(static_cast<AlphaMode>(index)); });
    });
}

QLabel* CFormatPage::AddRow(const QString& text, QWidget* control) {
    QLabel* label = LabelFor(text, control);
    grid_->addWidget(label, nextRow_, 0);
    // The control spans columns 1 to 3 and leaves the stretching last column empty.
    grid_->addWidget(control, nextRow_, 1, 1, 3);
    ++nextRow_;
    return label;
}

void CFormatPage::AddRow(QWidget* control) {
    // A control without a label spans every column.
    grid_->addWidget(control, nextRow_++, 0, 1, kLastColumn + 1);
}

QComboBox* CFormatPage::ChoiceCombo(const QStringList& entries, const std::function<void(int)>& store) {
    auto* combo = new QComboBox(this);
    combo->addItems(entries);
    // The combo shows what the project kept, also when it refused the choice.
    connect(combo, &QComboBox::activated, this, [this, store](int index) {
        store(index);
        ShowProject();
    });
    return combo;
}

void CFormatPage::AddQualityRow() {
    quality_ = ChoiceCombo(kQualityTexts, [this](int level) {
        Project().EditPublish([&](CPublishSettings& publish) { publish.SetQuality(format_.format, level); });
    });
    AddRow("Quality", quality_);
}

void CFormatPage::AddCreateHtmlRow() {
    const auto create = [this] { return Project().PublishSettings().Video(format_.format).createHtml; };
    // The toggle stores the negation of the stored flag, not the box's state. FollowState calls it
    // only when the two differ, so afterwards they agree.
    createHtml_ = ToggleBox("Create HTML file", create, [this, create] {
        Project().EditPublish(
            [&](CPublishSettings& publish) { publish.SetCreateHtml(format_.format, !create()); });
    });
    AddRow(createHtml_);
}

QCheckBox* CFormatPage::ToggleBox(const QString& text, const std::function<bool()>& isOn,
                                  const std::function<void()>& toggle) {
    auto* box = new QCheckBox(text, this);
    FollowState(box, isOn, toggle);
    return box;
}

// The state, not the click: a screen reader toggles a check box without clicking it. The page
// checking a box to show the project changes nothing.
void CFormatPage::FollowState(QCheckBox* box, const std::function<bool()>& isOn,
                              const std::function<void()>& toggle) {
    connect(box, &QCheckBox::toggled, this, [isOn, toggle](bool checked) {
        // Reading isOn at signal time compares against the project, not against the box's previous
        // state.
        if (checked != isOn()) {
            toggle();
        }
    });
}

void CFormatPage::Apply() {
    // Only the page that is active writes its controls into the project.
    if (!IsActive()) {
        return;
    }
    ApplySize();
    ApplyFormatControls();
}

void CFormatPage::ApplySize() {
    const SPublishSize& size = SizeSettings();
    Project().EditPublish([&](CPublishSettings& publish) {
        // While the project size is used, the size fields are disabled and their values are
        // ignored.
        if (!size.useProjectSize) {
            // Only a value that differs from the one last shown is stored. An AVI size shown as
            // the rounded publish size is therefore not written back as a typed size: shown 640
            // and still 640 stores nothing.
            if (width_->value() != shownWidth_) {
                publish.SetWidth(format_.format, width_->value());
            }
            // While the aspect is kept, height is not stored from the field, which is disabled
            // then.
            if (!size.keepAspect && height_->value() != shownHeight_) {
                publish.SetHeight(format_.format, height_->value());
            }
        }
        // The swatch color is stored only when this format's background is a flat color. The color
        // itself is one setting shared by every format.
        if (publish.Background(format_.format) == PublishBackground::FlatColor) {
            publish.SetFlatColor(flatColor_->Color());
        }
    });
}

void CFormatPage::UpdateControls() {
    if (!IsActive()) {
        return;
    }
    UpdateSizeControls();
    UpdateVideoRows();
    output_->setText(OutputText());
    UpdateFormatControls();
}

void CFormatPage::UpdateSizeControls() {
    const CEffectProject& project = Project();
    const SPublishSize& size = SizeSettings();
    // The AVI frame is rounded to even sizes when published, so it shows what will be published.
    const bool avi = format_.format == PublishFormat::Avi;
    const int width = avi ? project.PublishWidth() : size.width;
    const int height = avi ? project.PublishHeight() : size.height;
    ShowValue(width_, width);
    ShowValue(height_, height);
    // The shown values are recorded, not the settings, because ApplySize compares the fields
    // against them.
    shownWidth_ = width;
    shownHeight_ = height;
    useProjectSize_->setChecked(size.useProjectSize);
    keepAspect_->setChecked(size.keepAspect);
    width_->setEnabled(!size.useProjectSize);
    keepAspect_->setEnabled(!size.useProjectSize);
    height_->setEnabled(!size.useProjectSize && !size.keepAspect);
    const PublishBackground background = project.PublishSettings().Background(format_.format);
    // The combo index is the PublishBackground value, as StoreBackground casts it back.
    background_->setCurrentIndex(static_cast<int>(background));
    flatColor_->setVisible(background == PublishBackground::FlatColor);
    flatColor_->SetColor(project.PublishSettings().FlatColor());
    // One choice for every format, shown where the background is transparent.
    alpha_->setCurrentIndex(static_cast<int>(project.PublishSettings().Alpha()));
    // The alpha choice and its label are hidden unless the background is transparent.
    alpha_->setVisible(background == PublishBackground::Transparent);
    alphaLabel_->setVisible(background == PublishBackground::Transparent);
}

void CFormatPage::UpdateVideoRows() {
    const SVideoSettings& video = Project().PublishSettings().Video(format_.format);
    // Only formats that added a quality or HTML row have these controls; for the others they stay
    // null.
    if (quality_ != nullptr) {
        quality_->setCurrentIndex(video.quality);
    }
    if (createHtml_ != nullptr) {
        createHtml_->setChecked(video.createHtml);
    }
}

const SPublishSize& CFormatPage::SizeSettings() const {
    return Project().PublishSettings().Find(format_.format)->size;
}

void CFormatPage::ToggleUseProjectSize() {
    Project().EditPublish([&](CPublishSettings& publish) {
        publish.SetUseProjectSize(format_.format, !SizeSettings().useProjectSize);
    });
}

void CFormatPage::ToggleKeepAspect() {
    Project().EditPublish([&](CPublishSettings& publish) {
        publish.SetKeepAspect(format_.format, !SizeSettings().keepAspect);
    });
}

void CFormatPage::StoreBackground(int index) {
    Project().EditPublish([&](CPublishSettings& publish) {
        publish.SetBackground(format_.format, static_cast<PublishBackground>(index));
    });
}

QString CFormatPage::OutputText() const {
    const CEffectProject& project = Project();
    if (format_.WritesFolder()) {
        // Formats that write a folder show the output folder. The others show the file path that
        // OutputFilePath builds from the project and the format.
        return QString::fromStdString(project.PublishSettings().OutputFolder());
    }
    return QString::fromStdString(OutputFilePath(project, format_));
}

void CFormatPage::BrowseOutput() {
    if (format_.WritesFolder()) {
        ChooseOutputFolder();
    } else {
        ChooseOutputFile();
    }
}

void CFormatPage::ChooseOutputFile() {
    const QString path = publishPrompts_.ChooseOutputFile(format_.fileFilter, OutputText());
    // An empty path leaves the settings untouched.
    if (!path.isEmpty()) {
        Project().EditPublish([&](CPublishSettings& publish) { publish.SetOutputPath(path.toStdString()); });
        // What is remembered is the path read back from the settings after the edit, not the
        // chosen text.
        RememberOutputPath(Host().Settings(), Project().PublishSettings().OutputPath());
    }
}

void CFormatPage::ChooseOutputFolder() {
    const QString folder = publishPrompts_.ChooseOutputFolder(OutputText());
    // A folder is stored only when it is non-empty and names an existing directory.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        Project().EditPublish(
            [&](CPublishSettings& publish) { publish.SetOutputFolder(folder.toStdString()); });
        RememberOutputFolder(Host().Settings(), Project().PublishSettings().OutputFolder());
    }
}
