#pragma once

#include <gtest/gtest.h>

#include "base/IoResult.h"

// A file operation's result as a test assertion: a failure shows its message.
inline ::testing::AssertionResult Succeeded(const SIoResult& result) {
    if (result) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "failed: " << result.message;
}
