#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whole-file reads and writes for tests; a missing file reads as empty.
using Bytes = std::vector<std::uint8_t>;

Bytes ReadFileBytes(const std::string& path);
std::string ReadFileText(const std::string& path);
// Writes the bytes, replacing the file; false when it cannot be written.
bool WriteFileBytes(const std::string& path, const Bytes& bytes);
// The names of everything in a folder, sorted (a temporary file left behind shows here).
std::vector<std::string> FileNamesIn(const std::string& folder);
