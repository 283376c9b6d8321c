/*
 * Builds the text of two web pages that show a published movie centred on the publish background
 * color, and writes text files through the replacing-file helper. The SWF page nests an EMBED
 * inside an OBJECT that carries the same movie, size and color. The video page uses a single video
 * element. File names pass through AttributeText before they go into an attribute or the title.
 */
#include "publish/HtmlPage.h"

#include "base/ReplacingFile.h"

#include <cstdio>

namespace {

const char* const kProductAddress = "https://www.vantorix.example/";
const char* const kPlayerCabinetAddress = "https://www.vantorix.example/player/player.cab";
const char* const kPlayerDownloadAddress = "https://www.vantorix.example/player/";

// File names may hold characters that would end an attribute value.
std::string AttributeText(const std::string& text) {
    // Each input character is replaced at most once, so the ampersand of an entity written here is
    // never escaped a second time.
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

std::string ColorText(ColorRef color) {
    // Packs the components as red, green, blue from the high byte down; red 255, green 128 and
    // blue 0 give the value ff8000 and the text "ff8000".
    const unsigned value = static_cast<unsigned>(RedOf(color) << 16 | GreenOf(color) << 8 | BlueOf(color));
    // The six digits and the terminating null fit the eight bytes.
    char text[8];
    std::snprintf(text, sizeof text, "%06x", value);
    return text;
}

std::string HtmlPageText(const std::string& swfFileName, int width, int height, ColorRef flatColor) {
    const std::string color = ColorText(flatColor);
    const std::string movie = AttributeText(swfFileName);
    std::string page;
    page += "<HTML>\n";
    page += "<!-- saved from url=(0013)about:internet -->\n";
    page += "<!-- Created by Vantorix. " + std::string(kProductAddress) + " -->\n";
    page += "<BODY BGCOLOR=\"#" + color + "\">\n";
    page += "<TABLE WIDTH=\"100%\" HEIGHT=\"100%\">\n";
    page += "<TR><TD>\n";
    page += "<CENTER>\n";
    page += "<OBJECT CLASSID=\"CLSID:D27CDB6E-AE6D-11cf-96B8-444553540000\"\n";
    // The size goes as plain decimal numbers into both the OBJECT and the EMBED attributes, so the
    // two players get the same box.
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    page += "CODEBASE=\"" + std::string(kPlayerCabinetAddress) + "#version=8,0,0,0\" ID=\"QZT\" Width=\"" + w +
            "\" Height=\"" + h + "\">\n";
    page += "<PARAM NAME=\"movie\" VALUE=\"" + movie + "\">\n";
    page += "<PARAM NAME=\"bgcolor\" VALUE=\"#" + color + "\">\n";
    page += "<EMBED NAME=\"QZT\" SRC=\"" + movie + "\" BGCOLOR=\"#" + color + "\"\n";
    page += "WIDTH=\"" + w + "\" HEIGHT=\"" + h + "\" TYPE=\"application/x-shockwave-flash\" pluginspage=\"" +
            std::string(kPlayerDownloadAddress) + "\">\n";
    // Closes the elements in the reverse order of their opening, one tag per line.
    for (const char* line :
         {"</EMBED>", "</OBJECT>", "</CENTER>", "</TD></TR>", "</TABLE>", "</BODY>", "</HTML>"}) {
        page += line;
        page += '\n';
    }
    return page;
}

bool WriteHtmlPage(const std::string& htmlPath, const std::string& swfFileName, int width, int height,
                   ColorRef flatColor) {
    return WriteTextFile(htmlPath, HtmlPageText(swfFileName, width, height, flatColor));
}

std::string VideoPageText(const std::string& movieFileName, const std::string& mimeType, int width,
                          int height, ColorRef flatColor) {
    const std::string color = ColorText(flatColor);
    std::string page;
    page += "<!DOCTYPE html>\n";
    page += "<!-- Created by Vantorix. " + std::string(kProductAddress) + " -->\n";
    page += "<html>\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<title>" + AttributeText(movieFileName) + "</title>\n";
    page += "</head>\n";
    // The flex layout, with a minimum height of the whole viewport, centres the video both ways on
    // the background color.
    page += "<body style=\"margin: 0; background: #" + color +
            "; display: flex; align-items: center; justify-content: center; min-height: 100vh\">\n";
    page += "<video width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
            "\" autoplay loop muted playsinline>\n";
    page += "<source src=\"" + AttributeText(movieFileName) + "\" type=\"" + mimeType + "\">\n";
    page += "</video>\n</body>\n</html>\n";
    return page;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    // Only the succeeded flag of the result reaches the caller; its message is dropped.
    return ReplaceFileContents(path, text.data(), text.size()).succeeded;
}
