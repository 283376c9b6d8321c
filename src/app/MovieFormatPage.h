#pragma once

#include "app/FormatPage.h"

// The WebM, MP4 and MOV pages: the common rows plus the quality and, for the movies a browser
// plays, the web page written beside the movie.
class CMovieFormatPage : public CFormatPage {
    Q_OBJECT
public:
    CMovieFormatPage(CDocumentHost& host, CUserPrompts& prompts, CPublishPrompts& publishPrompts,
                     const SOutputFormat& format, QWidget* parent = nullptr);
};
