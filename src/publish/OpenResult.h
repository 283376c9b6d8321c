#pragma once

#include <string>

// The outcome of opening a writer: why it did not open, in the words the user is shown after the
// file's path ("the folder /out does not exist"); no cause when it opened.
struct SOpenResult {
    std::string cause;

    bool Opened() const { return cause.empty(); }
    explicit operator bool() const { return Opened(); }
};

// Why no file can be created at path because of its folder (missing, not writable); empty when
// the folder does not stand in the way.
std::string FolderProblem(const std::string& path);
