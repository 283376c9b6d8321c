#pragma once

#include "app/FormatPage.h"

// The image-files page: the common rows plus the picture format, the JPEG quality (shown only for
// JPEG), the name the files start with, and the separate alpha picture per frame.
class CImageFormatPage : public CFormatPage {
    Q_OBJECT
public:
    CImageFormatPage(CDocumentHost& host, CUserPrompts& prompts, CPublishPrompts& publishPrompts,
                     const SOutputFormat& format, QWidget* parent = nullptr);

protected:
    void UpdateFormatControls() override;
    void ApplyFormatControls() override;

private:
    QComboBox* pictureFormat_ = nullptr;
    QSpinBox* jpegQuality_ = nullptr;
    QWidget* jpegQualityLabel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QCheckBox* alphaSeparately_ = nullptr;
};
