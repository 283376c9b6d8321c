#include "app/MovieFormatPage.h"

#include "publish/MovieFormats.h"
#include "publish/OutputFormats.h"

CMovieFormatPage::CMovieFormatPage(CDocumentHost& host, CUserPrompts& prompts,
                                   CPublishPrompts& publishPrompts, const SOutputFormat& format,
                                   QWidget* parent)
    : CFormatPage(host, prompts, publishPrompts, format, parent) {
    AddQualityRow();
    // Only a movie a browser plays gets a web page beside it.
    const SMovieFormat* written = FindMovieFormat(format.format);
    if (written != nullptr && written->mimeType != nullptr) {
        AddCreateHtmlRow();
    }
}
