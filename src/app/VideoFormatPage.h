#pragma once

#include "app/FormatPage.h"

// The SWF and FLV pages: the common rows plus the video format ("Sorenson", or "Flash 8", which
// needs a VP6 compressor and is refused without one) and the quality; SWF also offers the web
// page written beside the movie.
class CVideoFormatPage : public CFormatPage {
    Q_OBJECT
public:
    CVideoFormatPage(CDocumentHost& host, CUserPrompts& prompts, CPublishPrompts& publishPrompts,
                     const SOutputFormat& format, QWidget* parent = nullptr);

    // Stores the video format of that index, as the "Format" combo does.
    void ChooseVideoCodec(int index);

protected:
    void UpdateFormatControls() override;

private:
    QComboBox* codec_ = nullptr;
};
