#pragma once

#include "app/FormatPage.h"

// The GIF animation page: the common rows plus the number of colors each frame's palette holds.
class CGifFormatPage : public CFormatPage {
    Q_OBJECT
public:
    CGifFormatPage(CDocumentHost& host, CUserPrompts& prompts, CPublishPrompts& publishPrompts,
                   const SOutputFormat& format, QWidget* parent = nullptr);

protected:
    void UpdateFormatControls() override;

private:
    QComboBox* colors_ = nullptr;
};
