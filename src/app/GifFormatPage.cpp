#include "app/GifFormatPage.h"

#include <QComboBox>

#include "project/EffectProject.h"

namespace {

// The palette sizes offered, 2 to 256 colours: one entry per bit of colour depth.
constexpr int kSmallestColourBits = 1;
constexpr int kLargestColourBits = 8;

QStringList ColourCountTexts() {
    QStringList texts;
    for (int bits = kSmallestColourBits; bits <= kLargestColourBits; ++bits) {
        texts << QString("%1 colors").arg(1 << bits);
    }
    return texts;
}

} // namespace

CGifFormatPage::CGifFormatPage(CDocumentHost& host, CUserPrompts& prompts, CPublishPrompts& publishPrompts,
                               const SOutputFormat& format, QWidget* parent)
    : CFormatPage(host, prompts, publishPrompts, format, parent) {
    colours_ = ChoiceCombo(ColourCountTexts(),
                           [this](int index) { Project().SetGifColorBits(index + kSmallestColourBits); });
    AddRow("Colors", colours_);
}

void CGifFormatPage::UpdateFormatControls() {
    colours_->setCurrentIndex(Project().PublishSettings().Gif().colorBits - kSmallestColourBits);
}
