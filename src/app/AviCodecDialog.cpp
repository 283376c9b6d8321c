#include "app/AviCodecDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>

#include "publish/AviCodecs.h"

namespace {

// The stored quality runs from 0 to 10000; the dialog shows it in hundredths.
constexpr int kQualityStep = 100;
constexpr int kLargestKeyFrameInterval = 10000;
constexpr int kLargestDataRate = 1000000;

QString ChoiceText(const SAvailableAviCodec& choice) {
    const QString name = QString::fromStdString(choice.name);
    return choice.alpha ? QString("%1 (keeps transparency)").arg(name) : name;
}

} // namespace

CAviCodecDialog::CAviCodecDialog(const SAviCodecChoice& current, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Choose AVI CODEC");
    compressor_ = new QComboBox(this);
    for (const SAvailableAviCodec& choice : ListAviCodecs()) {
        compressor_->addItem(ChoiceText(choice));
        codes_.push_back(choice.fourcc);
    }
    const auto found = std::find(codes_.begin(), codes_.end(),
                                 IsCompressor(current.fourcc) ? current.fourcc : kUncompressedFourcc);
    compressor_->setCurrentIndex(found == codes_.end() ? 0 : static_cast<int>(found - codes_.begin()));
    quality_ = NumberField(0, 10000 / kQualityStep, current.quality / kQualityStep);
    keyFrameRate_ = NumberField(0, kLargestKeyFrameInterval, current.keyFrameRate);
    dataRate_ = NumberField(0, kLargestDataRate, current.dataRate);
    keyFrameRate_->setSuffix(" frames");
    dataRate_->setSuffix(" KB/s");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    const std::pair<const char*, QWidget*> rows[] = {{"Compressor", compressor_},
                                                     {"Quality", quality_},
                                                     {"Key frame every", keyFrameRate_},
                                                     {"Data rate", dataRate_}};
    for (const auto& [text, field] : rows) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        field->setAccessibleName(text);
        layout->addRow(label, field);
    }
    layout->addRow(buttons);
}

QSpinBox* CAviCodecDialog::NumberField(int minimum, int maximum, int value) {
    auto* field = new QSpinBox(this);
    field->setRange(minimum, maximum);
    field->setValue(std::clamp(value, minimum, maximum));
    return field;
}

SAviCodecChoice CAviCodecDialog::Choice() const {
    const int index = std::max(compressor_->currentIndex(), 0);
    return {codes_.at(static_cast<std::size_t>(index)), quality_->value() * kQualityStep,
            keyFrameRate_->value(), dataRate_->value()};
}
