#pragma once

#include <string>

// Why no file can be created at path because of its folder (missing, not writable), in the words
// the user is shown after the file's path ("the folder /out does not exist"); empty when the folder
// does not stand in the way.
std::string FolderProblem(const std::string& path);
