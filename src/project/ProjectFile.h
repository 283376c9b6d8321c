#pragma once

#include "base/ReplacingFile.h"

#include <cstdint>
#include <string>
#include <vector>

// The largest project file that is read; real projects are a few kilobytes.
constexpr std::uint64_t kMaxProjectFileBytes = std::uint64_t{256} << 20;

// Reads a whole project file into memory. A failure's message is the cause.
SIoResult ReadProjectFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// Writes the bytes to a new file beside path, flushes it to the disk and renames it over path, so
// a failure at any step leaves the previous file untouched (see CReplacingFile: links are followed,
// a read-only file is refused). A failure's message is the cause.
SIoResult WriteProjectFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           CReplacingFile::Replace mode = CReplacingFile::Replace::Existing);
