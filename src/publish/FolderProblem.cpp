/*
 * Checks the folder that would hold path, treating a bare file name as the current folder, and
 * words the first problem found.
 */
#include "publish/FolderProblem.h"

#include "base/Paths.h"

#include <unistd.h>

std::string FolderProblem(const std::string& path) {
    const std::string folder = FolderOf(path).empty() ? "." : FolderOf(path);
    if (!FolderExists(folder)) {
        return "the folder " + folder + " does not exist";
    }
    if (access(folder.c_str(), W_OK) != 0) {
        return "the folder " + folder + " cannot be written";
    }
    return "";
}
