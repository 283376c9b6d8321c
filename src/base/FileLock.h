#pragma once

#include "base/IoResult.h"

#include <chrono>
#include <string>

// An advisory lock (flock) held on a file while a program reads, changes and writes it back, so
// that two writers of one project take turns instead of one losing the other's change. Every
// writer of project files takes it; a second one waits a little, then gives up.
//
// The file is replaced on every save, so the lock is taken on the file the path names at the
// moment it is granted: a holder that finds the path renamed over meanwhile locks the new file.
// Within one process a lock on a file already locked is granted at once (a command that holds
// the lock for its whole run saves through the project, which locks too).
class CFileLock {
public:
    static constexpr std::chrono::milliseconds kDefaultWait{3000};

    CFileLock() = default;
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    // Locks the file path names (links followed). A file that does not exist yet needs no lock,
    // and one on a file system without locks (or unreadable) cannot have one: success. Fails,
    // with the cause as the message, when another program keeps it locked longer than wait or it
    // cannot be opened.
    SIoResult Lock(const std::string& path, std::chrono::milliseconds wait = kDefaultWait);
    void Unlock();

private:
    enum class Attempt { Locked, Busy, Replaced, Failed };

    // A failed attempt leaves its cause in failure.
    Attempt TryOnce(const std::string& path, SIoResult& failure);

    int descriptor_ = -1;
};
