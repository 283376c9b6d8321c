#include "cli/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool ParseLong(const std::string& text, long& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// "unknown option --x", with the options the command does take, so a misspelling is easy to mend.
std::string UnknownOptionText(const std::string& word, const std::set<std::string>& valueOptions,
                              const std::set<std::string>& flagOptions) {
    std::set<std::string> all = valueOptions;
    all.insert(flagOptions.begin(), flagOptions.end());
    if (all.empty()) {
        return "unknown option " + word + "; this command takes no options";
    }
    std::string list;
    for (const std::string& option : all) {
        list += " " + option;
    }
    return "unknown option " + word + "; the options of this command are" + list;
}

} // namespace

CCommandLine::CCommandLine(const std::vector<std::string>& arguments,
                           const std::set<std::string>& valueOptions,
                           const std::set<std::string>& flagOptions) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word.size() < 2 || word[0] != '-') {
            positional_.push_back(word);
        } else if (valueOptions.count(word)) {
            if (i + 1 >= arguments.size()) {
                throw CUsageError(word + " needs a value");
            }
            values_[word] = arguments[++i];
        } else if (flagOptions.count(word)) {
            flags_.insert(word);
        } else {
            throw CUsageError(UnknownOptionText(word, valueOptions, flagOptions));
        }
    }
}

const std::string& CCommandLine::RequiredPath(const char* what) const {
    if (positional_.size() != 1) {
        throw CUsageError(std::string("expected one ") + what);
    }
    return positional_.front();
}

bool CCommandLine::Has(const std::string& option) const {
    return values_.count(option) || flags_.count(option);
}

std::string CCommandLine::Text(const std::string& option, const std::string& fallback) const {
    const auto found = values_.find(option);
    return found == values_.end() ? fallback : found->second;
}

int CCommandLine::Int(const std::string& option, int fallback, int minimum, int maximum) const {
    if (!values_.count(option)) {
        return fallback;
    }
    long value = 0;
    if (!ParseLong(Text(option), value) || value < minimum || value > maximum) {
        throw CUsageError(option + " takes a whole number from " + std::to_string(minimum) + " to " +
                          std::to_string(maximum));
    }
    return static_cast<int>(value);
}

float CCommandLine::Float(const std::string& option, float fallback) const {
    if (!values_.count(option)) {
        return fallback;
    }
    const std::string text = Text(option);
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value)) {
        throw CUsageError(option + " takes a number");
    }
    return value;
}

bool CCommandLine::Size(const std::string& option, int& width, int& height) const {
    if (!values_.count(option)) {
        return false;
    }
    const std::string text = Text(option);
    const std::size_t x = text.find_first_of("xX");
    long w = 0, h = 0;
    if (x == std::string::npos || !ParseLong(text.substr(0, x), w) || !ParseLong(text.substr(x + 1), h) ||
        w < 1 || h < 1 || w > 100000 || h > 100000) {
        throw CUsageError(option + " takes a size such as 640x480");
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

int CCommandLine::Choice(const std::string& option, const std::vector<std::string>& words,
                         int fallback) const {
    if (!values_.count(option)) {
        return fallback;
    }
    const std::string text = Text(option);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == text) {
            return static_cast<int>(i);
        }
    }
    std::string list;
    for (const std::string& word : words) {
        list += (list.empty() ? "" : "|") + word;
    }
    throw CUsageError(option + " takes one of " + list);
}
