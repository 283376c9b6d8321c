#pragma once

#include <string>

// Identities of files the project refers to, so that a changed file can be told from the one that
// was loaded. Both are empty when the file cannot be examined.

// "size-year-month-day-hour-minute-second" of the last-write time in local time.
std::string FileSignature(const std::string& path);

// "size-second-minute-hour-day-month-year" of the file's time as the file system keeps it (UTC).
// Linux keeps no portable creation time, so the last-write time stands in for it.
std::string BackgroundFileStamp(const std::string& path);
