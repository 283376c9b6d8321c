#pragma once

#include <string>

// The per-user settings: an INI file (sections in brackets, key=value lines) at
// $XDG_CONFIG_HOME/vantorix/vantorix.ini. Nothing is cached: every read opens the file and every
// write rewrites it at once (through a temporary file, so a failed write never loses the old one).
// Sections and keys compare without regard to case, as the INI convention has it.
class CSettingsStore {
public:
    CSettingsStore(); // the per-user file
    explicit CSettingsStore(std::string filePath);

    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const;
    // Return false when the file could not be written; callers that have nothing to tell the user
    // may ignore it.
    bool WriteInt(const std::string& section, const std::string& key, int value) const;
    bool WriteString(const std::string& section, const std::string& key, const std::string& value) const;

    const std::string& FilePath() const { return filePath_; }

private:
    bool Lookup(const std::string& section, const std::string& key, std::string& value) const;

    std::string filePath_;
};
