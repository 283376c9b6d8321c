#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int exitCode = -1;  // -1 when the program could not be started or did not exit normally
    std::string output; // everything written to standard output
    std::string errors; // everything written to standard error
};

// Runs a program (looked up in PATH) with this argument vector, without a shell, and waits for it.
// arguments[0] is the program.
ProcessResult RunProcess(const std::vector<std::string>& arguments);
