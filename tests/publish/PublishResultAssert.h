#pragma once

#include <gtest/gtest.h>

#include "publish/PublishJob.h"

// A publish run's result as a test assertion: a run that did not complete says how it ended.
inline ::testing::AssertionResult Completed(const CPublishJob::SResult& result) {
    if (result.outcome == CPublishJob::Completed) {
        return ::testing::AssertionSuccess();
    }
    if (result.outcome == CPublishJob::Cancelled) {
        return ::testing::AssertionFailure() << "cancelled";
    }
    return ::testing::AssertionFailure() << "failed: " << result.failure.message;
}
