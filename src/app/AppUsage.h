#pragma once

#include "base/Version.h"

#include <string>

// The one text of `vantorix --help`; the manual page vantorix(1) is made from it at build time.
inline constexpr char kAppUsageText[] =
    "Usage: vantorix [PROJECT.pdm]\n"
    "The Vantorix desktop program: makes particle-effect animations from preset effects born on a\n"
    "picture's colour-keyed area, and publishes them as movies, picture sequences or Flash video.\n"
    "Opens PROJECT.pdm when given, else starts with the default project.\n"
    "\n"
    "Options:\n"
    "  --help     print this help and exit\n"
    "  --version  print the name and version and exit\n"
    "\n"
    "vantorix-cli does the same work without a display.\n";

// "vantorix VERSION", the answer to --version.
inline std::string AppVersionText() {
    return std::string("vantorix ") + kVantorixVersion;
}
