#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

// The outcome of reading or writing a file, the one way a failed file operation is reported.
// A failure carries the message for the user when the reader or writer knows one: the whole
// sentence (the file and the cause) from a layer that knows what the file is for, the cause alone
// from a plain reader or writer of bytes or pictures, which its caller puts in its sentence. An
// empty message means the file failed for no reason it could state.
struct SIoResult {
    bool succeeded = true;
    std::string message;

    static SIoResult Success() { return {}; }
    static SIoResult Failure(std::string why = {}) { return {false, std::move(why)}; }
    // A failure whose message is the system's reason for the call that just failed (errno), or
    // otherwise when the system gave none.
    static SIoResult SystemFailure(const char* otherwise = "") {
        return Failure(errno != 0 ? std::strerror(errno) : otherwise);
    }
    explicit operator bool() const { return succeeded; }
};
