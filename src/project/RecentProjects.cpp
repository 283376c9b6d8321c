#include "project/RecentProjects.h"

#include "base/Paths.h"

namespace {
const char* const kRecentSection = "RecentProject";
}

std::array<std::string, CRecentProjects::kSlotCount> CRecentProjects::Slots() const {
    std::array<std::string, kSlotCount> slots;
    for (int i = 0; i < kSlotCount; ++i) {
        slots[i] = store_.GetString(kRecentSection, SlotKey(i + 1), "");
    }
    return slots;
}

std::string CRecentProjects::RecentPath(int commandId) const {
    const int slot = commandId - kFirstCommandId;
    if (slot < 0 || slot >= kSlotCount) {
        return "";
    }
    return store_.GetString(kRecentSection, SlotKey(slot + 1), "");
}

bool CRecentProjects::AddRecent(const std::string& path) const {
    std::array<std::string, kSlotCount> slots = Slots();
    int match = -1;
    for (int i = 0; i < kSlotCount && match < 0; ++i) {
        if (EqualsNoCase(slots[i], path)) {
            match = i;
        }
    }
    if (match == 0) {
        return false;
    }
    if (match > 0) { // close the gap; the last slot keeps its value
        for (int i = match; i < kSlotCount - 1; ++i) {
            slots[i] = slots[i + 1];
        }
    }
    for (int i = kSlotCount - 1; i > 0; --i) {
        slots[i] = slots[i - 1];
    }
    slots[0] = path;
    for (int i = 0; i < kSlotCount; ++i) {
        store_.WriteString(kRecentSection, SlotKey(i + 1), slots[i]);
    }
    return true;
}

std::string CRecentProjects::ShortenedPath(const std::string& path, std::size_t limit) {
    if (path.size() <= limit) {
        return path;
    }
    const std::size_t split = path.find_last_of("/\\");
    if (split == std::string::npos) {
        return path;
    }
    const char separator = path[split];
    const std::string fileName = path.substr(split + 1);
    std::string folder = path.substr(0, split);
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) {
        folder.pop_back();
    }
    for (;;) {
        const std::size_t cut = folder.find_last_of("/\\");
        if (cut == std::string::npos) {
            return fileName;
        }
        folder.erase(cut);
        if (folder.size() + fileName.size() + 5 <= limit) {
            return folder + separator + "..." + separator + fileName;
        }
    }
}
