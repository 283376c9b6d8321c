/*
 * Turns a program's help text into a roff manual page for section 1. ManualPage splits the text
 * into lines and takes the synopsis from the first line after "Usage: <program>". Body turns the
 * remaining lines into .PP paragraphs, and turns each heading that has indented lines under it
 * into an .SH section kept unfilled between .nf and .fi. Every piece of help text passes through
 * Escaped before it goes into the page.
 */
#include "cli/ManualPage.h"

#include <sstream>
#include <vector>

namespace {

// Text for roff: backslashes and hyphens escaped, and a line never starting a request.
std::string Escaped(const std::string& line) {
    std::string text;
    for (const char c : line) {
        if (c == '\\') {
            text += "\\e";
        } else if (c == '-') {
            text += "\\-";
        } else {
            text += c;
        }
    }
    // Checked after escaping: a leading dot or apostrophe would make roff read the line as a
    // request, and the zero-width \& in front keeps it as text.
    if (!text.empty() && (text[0] == '.' || text[0] == '\'')) {
        text.insert(0, "\\&");
    }
    return text;
}

std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool IsIndented(const std::string& line) {
    // Only two leading spaces mark a line as part of a headed block; one space or a tab does not.
    return line.rfind("  ", 0) == 0;
}

bool IsHeading(const std::vector<std::string>& lines, std::size_t i) {
    const std::string& line = lines[i];
    // A heading needs its colon last and an indented line right after it, so "Options:" followed
    // by a blank line stays a paragraph line.
    return !line.empty() && !IsIndented(line) && line.back() == ':' && i + 1 < lines.size() &&
           IsIndented(lines[i + 1]);
}

// The body after the usage line: paragraphs, and headed blocks kept as laid out.
std::string Body(const std::vector<std::string>& lines) {
    std::string page = ".SH DESCRIPTION\n";
    bool verbatim = false;
    bool paragraphOpen = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Any line that is not indented ends a verbatim block, a blank line included; the
        // paragraphs after it stay under the same .SH.
        if (verbatim && !IsIndented(line)) {
            page += ".fi\n";
            verbatim = false;
        }
        if (line.empty()) {
            paragraphOpen = false;
        } else if (IsHeading(lines, i)) {
            page += ".SH " + Escaped(Upper(line.substr(0, line.size() - 1))) + "\n.nf\n";
            verbatim = true;
            paragraphOpen = false;
        } else if (verbatim) {
            page += Escaped(line) + "\n";
        } else {
            if (!paragraphOpen) {
                page += ".PP\n";
            }
            page += Escaped(line) + "\n";
            paragraphOpen = true;
        }
    }
    return verbatim ? page + ".fi\n" : page;
}

} // namespace

std::string ManualPage(const std::string& program, const std::string& summary, const std::string& version,
                       const std::string& helpText, const std::string& extraSections) {
    const std::vector<std::string> lines = Lines(helpText);
    const std::string usagePrefix = "Usage: " + program;
    std::string synopsis = lines.empty() ? "" : lines[0];
    if (synopsis.rfind(usagePrefix, 0) == 0) {
        // Example: with program "fx", the line "Usage: fx new PATH" leaves " new PATH", and
        // substr(1) below drops its leading space to give "new PATH" after the bold program name.
        synopsis = synopsis.substr(usagePrefix.size());
    }
    return ".TH " + Escaped(Upper(program)) + " 1 \"\" \"" + Escaped(version) + "\" \"User Commands\"\n" +
           ".SH NAME\n" + Escaped(program) + " \\- " + Escaped(summary) + "\n" + ".SH SYNOPSIS\n.B " +
           Escaped(program) + "\n" + Escaped(synopsis.empty() ? "" : synopsis.substr(1)) + "\n" +
           Body(lines) + extraSections;
}
