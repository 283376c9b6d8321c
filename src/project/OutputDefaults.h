#pragma once

#include <string>

class CSettingsStore;

// Where a new project publishes: the folder of picture files and the path of a movie file. The
// program reads them from the user's settings once and hands them to the document, which never
// reads or writes the settings itself (the command line then cannot change the program's choice).
struct SOutputDefaults {
    std::string folder;
    std::string path;

    // The user's documents folder, and "Movie" in it: what a user who never chose gets.
    static SOutputDefaults InDocuments();
};

// The remembered choices, or InDocuments() for those never made.
SOutputDefaults ReadOutputDefaults(const CSettingsStore& settings);
// Remember the user's choice for the projects made after it.
void RememberOutputFolder(const CSettingsStore& settings, const std::string& folder);
void RememberOutputPath(const CSettingsStore& settings, const std::string& path);
