/*
 * Turns a regular file's size and modification time into short text stamps; both are empty when
 * the path is empty, missing or not a regular file, or its time cannot be converted. FileSignature
 * uses local time from year down to second, BackgroundFileStamp uses UTC from second up to year,
 * so the two forms are not interchangeable.
 */
#include "base/FileStamp.h"

#include <ctime>
#include <sys/stat.h>

namespace {

bool StatFile(const std::string& path, struct stat& status) {
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Example: size 1234 with parts {5, 7} gives "1234-5-7"; parts carry no zero padding.
std::string Join(long long size, std::initializer_list<int> parts) {
    std::string text = std::to_string(size);
    for (int part : parts) {
        text += "-" + std::to_string(part);
    }
    return text;
}

} // namespace

std::string FileSignature(const std::string& path) {
    struct stat status {};
    std::tm local{};
    if (!StatFile(path, status) || !localtime_r(&status.st_mtime, &local)) {
        return "";
    }
    return Join(
        static_cast<long long>(status.st_size),
        {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

std::string BackgroundFileStamp(const std::string& path) {
    struct stat status {};
    std::tm utc{};
    if (!StatFile(path, status) || !gmtime_r(&status.st_mtime, &utc)) {
        return "";
    }
    return Join(static_cast<long long>(status.st_size),
                {utc.tm_sec, utc.tm_min, utc.tm_hour, utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900});
}
