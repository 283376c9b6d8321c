#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads a whole file into memory. Fails for missing, unreadable or oversized files.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out);
