#pragma once

#include <cstddef>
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

    // Creates the temporary file for target. False with ErrorText() when the target is read-only,
    // is not a regular file, or the folder cannot take a new file.
    bool Create(const std::string& target);
    // Flushes the temporary file to the disk and renames it over the target. With NeverExisting
    // an existing target is not replaced: false, with ErrorText() saying it exists. The temporary
    // file is gone afterwards, committed or not.
    bool Commit(Replace mode = Replace::Existing);
    // Commit without flushing the file first, for a caller that has made its data durable
    // already (SyncFileSystemOf after writing several files, one flush for all of them).
    bool CommitSynced(Replace mode = Replace::Existing);
    // Removes the temporary file, leaving the target as it was.
    void Discard();
    // Appends size bytes to the temporary file through Descriptor(). A write that stops short is a
    // failure (errno says why; a full disk that gives no reason is ENOSPC).
    bool Write(const void* data, std::size_t size);

    bool IsOpen() const { return descriptor_ >= 0; }
    int Descriptor() const { return descriptor_; }
    const std::string& TemporaryPath() const { return temporaryPath_; }
    // The file replaced: the target with symbolic links followed.
    const std::string& TargetPath() const { return targetPath_; }
    // The cause of the last failure, without the file name.
    const std::string& ErrorText() const { return error_; }

private:
    bool Fail(const std::string& cause);
    bool FailWithErrno();
    bool MoveIntoPlace(Replace mode);
    bool CloseAndMove(Replace mode, bool flush);

    int descriptor_ = -1;
    std::string targetPath_;
    std::string temporaryPath_;
    std::string error_;
};

// Writes size bytes to path through a CReplacingFile. On failure error gives the cause.
bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size, std::string& error,
                         CReplacingFile::Replace mode = CReplacingFile::Replace::Existing);

// Flushes every file written on the file system that holds path (a file or folder) to the disk:
// one flush for many files instead of one each. On failure error gives the cause.
bool SyncFileSystemOf(const std::string& path, std::string& error);

// Follows symbolic links from path (relative ones from the link's folder) to what they name,
// which need not exist; path itself when it is no link.
std::string LinkTargetOf(const std::string& path);

// Why path, an existing file, may not be written, judged from its permission bits for the
// effective user (root included, which the system would let through); empty when it may be.
std::string WriteProtectionOf(const std::string& path);
