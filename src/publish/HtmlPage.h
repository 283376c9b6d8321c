#pragma once

#include "base/ColorRef.h"

#include <string>

// The web pages written beside a published SWF, WebM or MP4 movie: the movie centred on a page
// of the publish background color.

// A color as six lowercase hexadecimal digits red, green, blue (black 000000, red ff0000).
std::string ColorText(ColorRef color);
// The page's text for the movie file swfFileName (without folder) of width × height pixels.
std::string HtmlPageText(const std::string& swfFileName, int width, int height, ColorRef flatColor);
// Writes the page to htmlPath, replacing an existing file. False when it cannot be written.
bool WriteHtmlPage(const std::string& htmlPath, const std::string& swfFileName, int width, int height,
                   ColorRef flatColor);

// The page for a WebM or MP4 movie (mimeType "video/webm", "video/mp4"): a <video> element that
// starts by itself, muted as browsers require for that, and loops.
std::string VideoPageText(const std::string& movieFileName, const std::string& mimeType, int width,
                          int height, ColorRef flatColor);
// Writes text to path, replacing an existing file only once the new one is complete. False when it
// cannot be written whole.
bool WriteTextFile(const std::string& path, const std::string& text);
