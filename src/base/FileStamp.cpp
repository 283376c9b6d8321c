#include "base/FileStamp.h"

#include <ctime>
#include <sys/stat.h>
#include <vector>

namespace {

using TimeParts = std::vector<int> (*)(const std::tm& time);

// The size of a regular file, then the parts of its last-write time, broken down in UTC or in
// local time, joined by "-"; empty when the file cannot be examined.
std::string Stamp(const std::string& path, bool utc, TimeParts parts) {
    struct stat status {};
    std::tm time{};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        !(utc ? gmtime_r(&status.st_mtime, &time) : localtime_r(&status.st_mtime, &time))) {
        return "";
    }
    std::string text = std::to_string(static_cast<long long>(status.st_size));
    for (int part : parts(time)) {
        text += "-" + std::to_string(part);
    }
    return text;
}

} // namespace

std::string FileSignature(const std::string& path) {
    return Stamp(path, false, [](const std::tm& t) {
        return std::vector<int>{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
    });
}

std::string BackgroundFileStamp(const std::string& path) {
    return Stamp(path, true, [](const std::tm& t) {
        return std::vector<int>{t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon + 1, t.tm_year + 1900};
    });
}
