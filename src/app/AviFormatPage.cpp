#include "app/AviFormatPage.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/FieldText.h"
#include "app/PublishPrompts.h"
#include "app/UserPrompts.h"
#include "project/EffectProject.h"
#include "publish/AviCodecs.h"

namespace {

const char* const kIncompatibleWithAlphaText =
    "The choosen CODEC is not compatible to publish settings. It either does not support the publish "
    "dimension or it does not support alpha/transparency";
const char* const kIncompatibleSizeText =
    "The choosen CODEC is not compatible to publish settings. It does not support the publish dimension.";

} // namespace

CAviFormatPage::CAviFormatPage(CDocumentHost& host, CUserPrompts& prompts, CPublishPrompts& publishPrompts,
                               const SOutputFormat& format, QWidget* parent)
    : CFormatPage(host, prompts, publishPrompts, format, parent) {
    codec_ = new QLineEdit(this);
    MakeReadOnly(codec_);
    auto* change = new QPushButton("Change", this);
    change->setToolTip("Choose the AVI compressor");
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(codec_, 1);
    layout->addWidget(change);
    AddRow("Codec", row);
    codec_->setAccessibleName("Codec");
    connect(change, &QPushButton::clicked, this, &CAviFormatPage::ChangeCodec);
}

void CAviFormatPage::UpdateFormatControls() {
    codec_->setText(QString::fromStdString(CodecDisplayName(Project().PublishSettings().Avi().codec)));
}

void CAviFormatPage::ChangeCodec() {
    CEffectProject& project = Project();
    const SAviSettings& avi = project.PublishSettings().Avi();
    const SAviCodecChoice current{avi.codec, avi.quality, avi.keyFrameRate, avi.dataRate};
    const std::optional<SAviCodecChoice> chosen = PublishPrompts().ChooseAviCodec(current);
    if (chosen) {
        const bool transparent = avi.background == PublishBackground::Transparent;
        const SDibHeader input =
            MakeDibHeader(project.PublishWidth(), project.PublishHeight(), transparent ? 32 : 24);
        if (IsCodecCompatible(chosen->fourcc, input)) {
            project.EditPublish([&](CPublishSettings& publish) {
                publish.SetAviCodec(chosen->fourcc);
                publish.SetQuality(PublishFormat::Avi, chosen->quality);
                publish.SetAviKeyFrameRate(chosen->keyFrameRate);
                publish.SetAviDataRate(chosen->dataRate);
            });
        } else {
            Prompts().ShowError(transparent ? kIncompatibleWithAlphaText : kIncompatibleSizeText);
        }
    }
}
