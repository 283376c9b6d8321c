#pragma once

#include "app/FormatPage.h"

// The AVI format's page: the common rows plus the compressor, shown by name, and "Change", which
// opens the compressor chooser and keeps only a compressor that can take the publish frames.
class CAviFormatPage : public CFormatPage {
    Q_OBJECT
public:
    CAviFormatPage(CDocumentHost& host, CUserPrompts& prompts, CPublishPrompts& publishPrompts,
                   const SOutputFormat& format, QWidget* parent = nullptr);

    // Runs the chooser, as "Change" does.
    void ChangeCodec();

protected:
    void UpdateFormatControls() override;

private:
    QLineEdit* codec_ = nullptr;
};
