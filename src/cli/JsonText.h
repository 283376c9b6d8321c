#pragma once

#include "cli/FieldValue.h"

#include <string>

// Parses JSON text that comes from the user, refusing before parsing what no project needs and
// what could exhaust the parser: text over kMostBytes, or nesting deeper than kMostDepth. False
// with the cause in error for such text and for text that is not JSON.
class CJsonText {
public:
    static constexpr std::size_t kMostBytes = 16 * 1024 * 1024;
    static constexpr int kMostDepth = 32;

    static bool Parse(const std::string& text, Json& value, std::string& error);
    // Reads and parses a file; the cause names the file.
    static bool ParseFile(const std::string& path, Json& value, std::string& error);
};
