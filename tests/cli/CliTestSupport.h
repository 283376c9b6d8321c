#pragma once

#include "support/ProcessRunner.h"

#include <string>
#include <vector>

// Runs vantorix-cli (built beside the test program) with these arguments.
ProcessResult RunCli(const std::vector<std::string>& arguments);
