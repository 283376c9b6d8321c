#include "app/GifFormatPage.h"

#include <QComboBox>

#include "project/EffectProject.h"

namespace {

// The palette sizes offered, 2 to 256 colors: one entry per bit of color depth.
constexpr int kSmallestColorBits = 1;
constexpr int kLargestColorBits = 8;

QStringList ColorCountTexts() {
    QStringList texts;
    for (int bits = kSmallestColorBits; bits <= kLargestColorBits; ++bits) {
        texts << QString("%1 colors").arg(1 << bits);
    }
    return texts;
}

} // namespace

CGifFormatPage::CGifFormatPage(CDocumentHost& host, CUserPrompts& prompts, CPublishPrompts& publishPrompts,
                               const SOutputFormat& format, QWidget* parent)
    : CFormatPage(host, prompts, publishPrompts, format, parent) {
    colors_ = ChoiceCombo(ColorCountTexts(), [this](int index) {
        Project().EditPublish(
            [&](CPublishSettings& publish) { publish.SetGifColorBits(index + kSmallestColorBits); });
    });
    AddRow("Colors", colors_);
}

void CGifFormatPage::UpdateFormatControls() {
    colors_->setCurrentIndex(Project().PublishSettings().Gif().colorBits - kSmallestColorBits);
}
