#pragma once

#include "base/ReplacingFile.h"

#include <cstdint>
#include <string>
#include <vector>

// The largest project file that is read; real projects are a few kilobytes.
constexpr std::uint64_t kMaxProjectFileBytes = std::uint64_t{256} << 20;

// Reads a whole project file into memory. On failure error says why.
bool ReadProjectFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

// Writes the bytes to a new file beside path, flushes it to the disk and renames it over path, so
// a failure at any step leaves the previous file untouched (see CReplacingFile: links are followed,
// a read-only file is refused). On failure error says why.
bool WriteProjectFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error,
                      CReplacingFile::Replace mode = CReplacingFile::Replace::Existing);
