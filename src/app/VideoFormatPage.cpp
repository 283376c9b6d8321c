/*
 * Video-format page built on CFormatPage. It adds a codec combo and the quality row, plus the
 * web-page row for SWF output. The combo writes the choice into the project's publish settings,
 * and UpdateFormatControls reads it back into the combo.
 */
#include "app/VideoFormatPage.h"

#include <QCheckBox>
#include <QComboBox>

#include "app/PublishPrompts.h"
#include "app/UserPrompts.h"
#include "project/EffectProject.h"
#include "publish/OutputFormats.h"
#include "publish/Vp6Codec.h"

CVideoFormatPage::CVideoFormatPage(CDocumentHost& host, CUserPrompts& prompts,
                                   CPublishPrompts& publishPrompts, const SOutputFormat& format,
                                   QWidget* parent)
    : CFormatPage(host, prompts, publishPrompts, format, parent) {
    codec_ = ChoiceCombo({"Sorenson", "Flash 8"}, [this](int index) { ChooseVideoCodec(index); });
    AddRow("Format", codec_);
    AddQualityRow();
    if (Format().format == PublishFormat::Swf) {
        AddCreateHtmlRow();
    }
}

void CVideoFormatPage::ChooseVideoCodec(int index) {
    // The combo's index is cast straight to VideoCodec, so the entries must stay in enum order.
    const auto codec = static_cast<VideoCodec>(index);
    // Without the compressor the choice is not stored. The user sees the error, and then the page
    // where the plugin can be had.
    if (codec == VideoCodec::Flash8 && !IsVp6Available()) {
        Prompts().ShowError(kVp6PluginMissingText);
        PublishPrompts().OpenWebAddress(kVp6PluginPageAddress);
    } else {
        Project().EditPublish([&](CPublishSettings& publish) { publish.SetVideoCodec(codec); });
    }
}

void CVideoFormatPage::UpdateFormatControls() {
    codec_->setCurrentIndex(static_cast<int>(Project().PublishSettings().GetVideoCodec()));
}
