#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads a whole file into memory. Fails for missing, unreadable or oversized files.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out);

// Writes bytes to a file, replacing it. A write that fails part-way removes the file.
bool WriteFileBytes(const std::string& path, const std::uint8_t* data, std::size_t size);
