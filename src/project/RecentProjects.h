#pragma once

#include "project/SettingsStore.h"

#include <array>
#include <string>

// The five most recently used project paths, newest first, kept in the settings store under
// "RecentProject" / "Recent_1".."Recent_5". The File menu shows them as commands 1186..1190.
class CRecentProjects {
public:
    static constexpr int kSlotCount = 5;
    static constexpr int kFirstCommandId = 1186;
    static constexpr std::size_t kMenuPathLimit = 80;

    explicit CRecentProjects(const CSettingsStore& store) : store_(store) {}

    std::array<std::string, kSlotCount> Slots() const;
    // The path of command 1186 + i (i = 0..4); any other id gives an empty text.
    std::string RecentPath(int commandId) const;
    // Moves path to slot 1 (matching without regard to case). Returns false when it already was
    // the newest entry, in which case nothing is written.
    bool AddRecent(const std::string& path) const;
    // The menu text of a path: unchanged up to the limit, otherwise leading folders, "/.../" and
    // the file name (or the file name alone).
    static std::string ShortenedPath(const std::string& path, std::size_t limit = kMenuPathLimit);

private:
    static std::string SlotKey(int slot) { return "Recent_" + std::to_string(slot); }

    const CSettingsStore& store_;
};
