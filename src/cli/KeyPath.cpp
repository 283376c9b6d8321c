#include "cli/KeyPath.h"

#include "cli/CommandLine.h"

#include <cctype>

namespace {

// List positions beyond this are refused while parsing; the lists themselves are far shorter.
constexpr long kHighestIndex = 1000000;

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

CKeyPath::CKeyPath(const std::string& text) : text_(text) {
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        ParseSegment(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
}

void CKeyPath::ParseSegment(const std::string& part) {
    const auto bad = [&](const std::string& why) { return CUsageError("key " + text_ + ": " + why); };
    std::size_t end = 0;
    while (end < part.size() && IsNameCharacter(part[end])) {
        ++end;
    }
    if (end == 0) {
        throw bad(part.empty() ? "empty name between dots" : "a name must come before \"" + part + "\"");
    }
    SKeySegment segment{part.substr(0, end)};
    if (end < part.size()) {
        const std::size_t close = part.find(']', end);
        const std::string digits = part.substr(end + 1, close == std::string::npos ? 0 : close - end - 1);
        if (part[end] != '[' || close != part.size() - 1 || digits.empty() || digits.size() > 7 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            throw bad("\"" + part + "\" is not a name or a name with a list position such as effects[0]");
        }
        const long index = std::stol(digits);
        if (index > kHighestIndex) {
            throw bad("list position " + digits + " is too large");
        }
        segment.index = static_cast<int>(index);
    }
    segments_.push_back(segment);
}

std::string CKeyPath::Prefix(std::size_t count) const {
    std::string text;
    for (std::size_t i = 0; i < count && i < segments_.size(); ++i) {
        text += (i == 0 ? "" : ".") + segments_[i].name;
        if (segments_[i].HasIndex()) {
            text += "[" + std::to_string(segments_[i].index) + "]";
        }
    }
    return text;
}
