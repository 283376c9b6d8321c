#include "cli/JsonText.h"

#include <fstream>
#include <iterator>

namespace {

// The deepest nesting of brackets and braces outside strings.
int NestingDepth(const std::string& text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

SIoResult CJsonText::Parse(const std::string& text, Json& value) {
    if (text.size() > kMostBytes) {
        return SIoResult::Failure("larger than " + std::to_string(kMostBytes / (1024 * 1024)) + " MiB");
    }
    if (NestingDepth(text) > kMostDepth) {
        return SIoResult::Failure("nested more than " + std::to_string(kMostDepth) + " levels deep");
    }
    try {
        value = Json::parse(text);
    } catch (const Json::exception& parseError) {
        // A syntax error, or a number too large for a double (1e999).
        return SIoResult::Failure(std::string("not valid JSON (") + parseError.what() + ")");
    }
    return SIoResult::Success();
}

SIoResult CJsonText::ParseFile(const std::string& path, Json& value) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return SIoResult::Failure("cannot open the JSON file " + path);
    }
    std::string text;
    char buffer[65536];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(file.gcount()));
        if (text.size() > kMostBytes) {
            break;
        }
    }
    if (file.bad()) {
        return SIoResult::Failure("cannot read the JSON file " + path);
    }
    if (const SIoResult parsed = Parse(text, value); !parsed) {
        return SIoResult::Failure("the JSON file " + path + " is " + parsed.message);
    }
    return SIoResult::Success();
}
