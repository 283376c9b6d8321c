#pragma once

#include <string>
#include <vector>

class CEffectProject;

struct SProjectLoadResult {
    bool loaded = false;
    std::vector<std::string> messages;
    std::string error; // the file, the cause and where, when it failed
};

// Opens a project file into project only when the whole file reads: a file that fails leaves the
// open project as it was, so a bad file never costs the user their work.
SProjectLoadResult LoadProjectKeepingOnFailure(CEffectProject& project, const std::string& path);
