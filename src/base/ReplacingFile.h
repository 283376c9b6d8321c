#pragma once

#include "base/IoResult.h"

#include <cstddef>
#include <functional>
#include <string>

// A file written under a temporary name in its target's folder and renamed over the target only
// when complete, so that a failure, a full disk or a cancelled run leaves the previous file as it
// was and no temporary file behind. Saving through a symbolic link replaces the link's target
// (the link stays); a target whose permissions forbid writing is refused, as an editor does. A
// replaced file keeps its permissions; a new one gets those the user's umask gives.
//
// Writers either write to Descriptor() or open TemporaryPath() by name (it exists, empty, from
// Create on), close what they opened, then Commit.
class CReplacingFile {
public:
    enum class Replace { Existing, NeverExisting };

    CReplacingFile() = default;
    // Removes the temporary file unless it was committed.
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // Creates the temporary file for target. Fails when the target is read-only, is not a regular
    // file, or the folder cannot take a new file. A failure's message is the cause, without the
    // file name.
    SIoResult Create(const std::string& target);
    // Flushes the temporary file to the disk and renames it over the target. With NeverExisting
    // an existing target is not replaced: a failure saying it exists. The temporary file is gone
    // afterwards, committed or not.
    SIoResult Commit(Replace mode = Replace::Existing);
    // Commit without flushing the file first, for a caller that has made its data durable
    // already (SyncFileSystemOf after writing several files, one flush for all of them).
    SIoResult CommitSynced(Replace mode = Replace::Existing);
    // Removes the temporary file, leaving the target as it was.
    void Discard();
    // Appends size bytes to the temporary file through Descriptor(). A write that stops short is a
    // failure with the system's reason (a full disk that gives no reason is ENOSPC).
    SIoResult Write(const void* data, std::size_t size);

    bool IsOpen() const { return descriptor_ >= 0; }
    int Descriptor() const { return descriptor_; }
    const std::string& TemporaryPath() const { return temporaryPath_; }
    // The file replaced: the target with symbolic links followed.
    const std::string& TargetPath() const { return targetPath_; }

private:
    SIoResult MoveIntoPlace(Replace mode);
    SIoResult CloseAndMove(Replace mode, bool flush);

    int descriptor_ = -1;
    std::string targetPath_;
    std::string temporaryPath_;
};

// Creates a CReplacingFile for path, lets write fill it and commits it when write succeeds, so a
// failure at any step leaves what was at path as it was. A failure's message is the cause.
SIoResult ReplaceFileWith(const std::string& path, const std::function<SIoResult(CReplacingFile&)>& write,
                          CReplacingFile::Replace mode = CReplacingFile::Replace::Existing);

// Writes size bytes to path through a CReplacingFile. A failure's message is the cause.
SIoResult ReplaceFileContents(const std::string& path, const void* data, std::size_t size,
                              CReplacingFile::Replace mode = CReplacingFile::Replace::Existing);

// Flushes every file written on the file system that holds path (a file or folder) to the disk:
// one flush for many files instead of one each. A failure's message is the cause.
SIoResult SyncFileSystemOf(const std::string& path);

// Follows symbolic links from path (relative ones from the link's folder) to what they name,
// which need not exist; path itself when it is no link.
std::string LinkTargetOf(const std::string& path);

// Why path, an existing file, may not be written, judged from its permission bits for the
// effective user (root included, which the system would let through); empty when it may be.
std::string WriteProtectionOf(const std::string& path);
