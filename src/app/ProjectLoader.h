#pragma once

#include <string>
#include <vector>

#include "base/IoResult.h"

class CEffectProject;

struct SProjectLoadResult {
    SIoResult read; // a failure's message names the file, the cause and where
    std::vector<std::string> messages;
};

// Opens a project file into project only when the whole file reads: a file that fails leaves the
// open project as it was, so a bad file never costs the user their work.
SProjectLoadResult LoadProjectKeepingOnFailure(CEffectProject& project, const std::string& path);
