#pragma once

#include <string>

// A manual page (roff, section 1) made from a program's --help text, so that the page says what
// the program says. The text's "Usage: " line gives the synopsis; its paragraphs the description;
// a line "Heading:" followed by indented lines a section of that name whose lines are kept as
// they are laid out; the paragraphs after such a block belong to it. extraSections (roff) follow.
std::string ManualPage(const std::string& program, const std::string& summary, const std::string& version,
                       const std::string& helpText, const std::string& extraSections);
