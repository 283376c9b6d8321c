#include "app/MovieFormatPage.h"

#include <QCheckBox>
#include <QComboBox>

#include "project/EffectProject.h"
#include "publish/MovieFormats.h"
#include "publish/OutputFormats.h"

CMovieFormatPage::CMovieFormatPage(CDocumentHost& host, CUserPrompts& prompts,
                                   CPublishPrompts& publishPrompts, const SOutputFormat& format,
                                   QWidget* parent)
    : CFormatPage(host, prompts, publishPrompts, format, parent) {
    const PublishFormat movie = format.format;
    quality_ =
        ChoiceCombo(QualityTexts(), [this, movie](int level) { Project().SetMovieQuality(movie, level); });
    AddRow("Quality", quality_);
    // Only a movie a browser plays gets a web page beside it.
    const SMovieFormat* written = FindMovieFormat(movie);
    if (written != nullptr && written->mimeType != nullptr) {
        createHtml_ = ToggleBox("Create HTML file", [this, movie] {
            Project().SetMovieCreateHtml(movie, !Project().MovieSettings(movie).createHtml);
        });
        AddRow(createHtml_);
    }
}

void CMovieFormatPage::UpdateFormatControls() {
    const SMovieSettings& settings = Project().MovieSettings(Format().format);
    quality_->setCurrentIndex(settings.quality);
    if (createHtml_ != nullptr) {
        createHtml_->setChecked(settings.createHtml);
    }
}
