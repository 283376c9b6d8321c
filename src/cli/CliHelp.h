#pragma once

#include <string>

// The one text of `vantorix-cli --help`, which usage errors repeat; the manual page and the bash
// completion are made from it at build time, and a test holds it to the options the commands take.
const char* CliUsageText();
// "vantorix-cli VERSION", the answer to --version.
std::string CliVersionText();
