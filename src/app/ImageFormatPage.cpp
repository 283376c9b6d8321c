#include "app/ImageFormatPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include "app/UserPrompts.h"
#include "project/EffectProject.h"
#include "project/FormatTable.h"

namespace {

// The spin goes below the lowest quality the project keeps, which then shows what was stored.
constexpr int kLowestTypedJpegQuality = 40;
constexpr int kHighestJpegQuality = 100;
const char* const kNameWithSeparatorText = "The name of the picture files cannot contain \"/\" or \"\\\"; "
                                           "the files are written into the output folder.";

// The kinds of picture, each at its value, as the combo's index stores it.
QStringList PictureChoiceTexts() {
    QStringList texts;
    for (std::size_t value = 0; value < ImageFileFormats().size(); ++value) {
        texts.append(FindImageFileFormat(static_cast<ImageFormat>(value))->choiceText);
    }
    return texts;
}

} // namespace

CImageFormatPage::CImageFormatPage(CDocumentHost& host, CUserPrompts& prompts,
                                   CPublishPrompts& publishPrompts, const SOutputFormat& format,
                                   QWidget* parent)
    : CFormatPage(host, prompts, publishPrompts, format, parent) {
    pictureFormat_ = ChoiceCombo(PictureChoiceTexts(), [this](int index) {
        Project().EditPublish(
            [&](CPublishSettings& publish) { publish.SetImageFormat(static_cast<ImageFormat>(index)); });
    });
    jpegQuality_ = new QSpinBox(this);
    jpegQuality_->setRange(kLowestTypedJpegQuality, kHighestJpegQuality);
    jpegQuality_->setKeyboardTracking(false);
    name_ = new QLineEdit(this);
    const auto separately = [this] { return Project().PublishSettings().Image().saveAlphaSeparately; };
    alphaSeparately_ = ToggleBox("Save alpha as a seperate BMP file", separately, [this, separately] {
        Project().EditPublish(
            [&](CPublishSettings& publish) { publish.SetSaveAlphaSeparately(!separately()); });
    });
    AddRow("Format", pictureFormat_);
    jpegQualityLabel_ = AddRow("Quality", jpegQuality_);
    AddRow("Name", name_);
    AddRow(alphaSeparately_);
    connect(jpegQuality_, &QSpinBox::valueChanged, this, [this](int quality) {
        Project().EditPublish(
            [&](CPublishSettings& publish) { publish.SetQuality(PublishFormat::ImageFiles, quality); });
    });
    CommitOnEditingFinished(name_);
}

void CImageFormatPage::ApplyFormatControls() {
    const QString name = name_->text().trimmed();
    if (name.isEmpty() || name == Project().PublishSettings().MovieName().c_str()) {
        return;
    }
    // The name starts file names inside the output folder; a separator would put them elsewhere.
    if (name.contains('/') || name.contains('\\')) {
        Prompts().ShowError(kNameWithSeparatorText);
        return;
    }
    Project().EditPublish([&](CPublishSettings& publish) { publish.SetMovieName(name.toStdString()); });
}

void CImageFormatPage::UpdateFormatControls() {
    const CEffectProject& project = Project();
    const SImageSettings& image = project.PublishSettings().Image();
    pictureFormat_->setCurrentIndex(static_cast<int>(image.imageFormat));
    const bool jpeg = image.imageFormat == ImageFormat::Jpeg;
    jpegQuality_->setVisible(jpeg);
    jpegQualityLabel_->setVisible(jpeg);
    const QSignalBlocker block(jpegQuality_);
    jpegQuality_->setValue(image.quality);
    const QString name = QString::fromStdString(project.PublishSettings().MovieName());
    if (name_->text() != name) {
        name_->setText(name);
    }
    alphaSeparately_->setChecked(image.saveAlphaSeparately);
}
