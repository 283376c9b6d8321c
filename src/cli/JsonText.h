#pragma once

#include "base/IoResult.h"
#include "cli/FieldValue.h"

#include <string>

// Parses JSON text that comes from the user, refusing before parsing what no project needs and
// what could exhaust the parser: text over kMostBytes, or nesting deeper than kMostDepth. Such text
// and text that is not JSON fail with the cause as the message.
class CJsonText {
public:
    static constexpr std::size_t kMostBytes = 16 * 1024 * 1024;
    static constexpr int kMostDepth = 32;

    static SIoResult Parse(const std::string& text, Json& value);
    // Reads and parses a file; the message names the file.
    static SIoResult ParseFile(const std::string& path, Json& value);
};
