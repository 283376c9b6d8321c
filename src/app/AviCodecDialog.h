#pragma once

#include <QDialog>
#include <vector>

#include "app/AviCodecChoice.h"

class QComboBox;
class QSpinBox;

// "Choose AVI CODEC": the compressors this system can write AVI files with (uncompressed first),
// each marked when it keeps transparency, and the quality, key-frame interval and data rate they
// are given.
class CAviCodecDialog : public QDialog {
    Q_OBJECT
public:
    CAviCodecDialog(const SAviCodecChoice& current, QWidget* parent = nullptr);

    SAviCodecChoice Choice() const;
    QComboBox* CompressorChoice() const { return compressor_; }

private:
    QSpinBox* NumberField(int minimum, int maximum, int value);

    std::vector<std::uint32_t> codes_;
    QComboBox* compressor_ = nullptr;
    QSpinBox* quality_ = nullptr;
    QSpinBox* keyFrameRate_ = nullptr;
    QSpinBox* dataRate_ = nullptr;
};
