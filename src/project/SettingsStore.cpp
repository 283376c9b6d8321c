#include "project/SettingsStore.h"

#include "base/Paths.h"
#include "base/ReplacingFile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// "[Name]" gives Name; anything else gives false.
bool SectionName(const std::string& line, std::string& name) {
    const std::string trimmed = Trim(line);
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') {
        return false;
    }
    name = Trim(trimmed.substr(1, trimmed.size() - 2));
    return true;
}

bool KeyOfLine(const std::string& line, std::string& key, std::string& value) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    key = Trim(line.substr(0, equals));
    value = line.substr(equals + 1);
    return true;
}

// A value is one line of the file; line breaks inside it would start new entries.
std::string OneLine(std::string value) {
    for (char& c : value) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return value;
}

bool WriteLinesAtomically(const std::string& path, const std::vector<std::string>& lines) {
    std::error_code error;
    std::filesystem::create_directories(FolderOf(path), error);
    std::string text;
    for (const std::string& line : lines) {
        text += line + '\n';
    }
    return ReplaceFileContents(path, text.data(), text.size()).succeeded;
}

} // namespace

CSettingsStore::CSettingsStore() : filePath_(JoinPath(ConfigFolder(), "vantorix.ini")) {
}

CSettingsStore::CSettingsStore(std::string filePath) : filePath_(std::move(filePath)) {
}

bool CSettingsStore::Lookup(const std::string& section, const std::string& key, std::string& value) const {
    bool inSection = false;
    for (const std::string& line : ReadLines(filePath_)) {
        std::string name, lineKey, lineValue;
        if (SectionName(line, name)) {
            inSection = EqualsNoCase(name, section);
        } else if (inSection && KeyOfLine(line, lineKey, lineValue) && EqualsNoCase(lineKey, key)) {
            value = lineValue;
            return true;
        }
    }
    return false;
}

int CSettingsStore::GetInt(const std::string& section, const std::string& key, int defaultValue) const {
    std::string text;
    if (!Lookup(section, key, text)) {
        return defaultValue;
    }
    // Like the INI convention: leading digits count, anything unreadable gives 0.
    errno = 0;
    const long value = std::strtol(Trim(text).c_str(), nullptr, 10);
    return errno ? 0 : static_cast<int>(value);
}

std::string CSettingsStore::GetString(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) const {
    std::string value;
    return Lookup(section, key, value) ? value : defaultValue;
}

bool CSettingsStore::WriteInt(const std::string& section, const std::string& key, int value) const {
    return WriteString(section, key, std::to_string(value));
}

bool CSettingsStore::WriteString(const std::string& section, const std::string& key,
                                 const std::string& value) const {
    std::vector<std::string> lines = ReadLines(filePath_);
    const std::string entry = key + "=" + OneLine(value);
    bool inSection = false;
    std::size_t sectionEnd = std::string::npos; // where a missing key of the section goes
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string name, lineKey, lineValue;
        if (SectionName(lines[i], name)) {
            if (inSection) {
                break;
            }
            inSection = EqualsNoCase(name, section);
            if (inSection) {
                sectionEnd = i + 1;
            }
        } else if (inSection && KeyOfLine(lines[i], lineKey, lineValue)) {
            if (EqualsNoCase(lineKey, key)) {
                lines[i] = entry;
                return WriteLinesAtomically(filePath_, lines);
            }
            sectionEnd = i + 1;
        }
    }
    if (sectionEnd == std::string::npos) {
        lines.push_back("[" + section + "]");
        sectionEnd = lines.size();
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
    return WriteLinesAtomically(filePath_, lines);
}
