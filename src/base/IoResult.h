#pragma once

#include <string>
#include <utility>

// The outcome of reading or writing a file, the one way a failed file operation is reported.
// A failure carries the message for the user (naming the file and the cause) when the reader or
// writer knows one; an empty message means the file failed for no reason it could state.
struct SIoResult {
    bool succeeded = true;
    std::string message;

    static SIoResult Success() { return {}; }
    static SIoResult Failure(std::string why = {}) { return {false, std::move(why)}; }
    explicit operator bool() const { return succeeded; }
};
