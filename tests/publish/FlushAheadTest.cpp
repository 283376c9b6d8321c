#include "publish/FlushAhead.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

// A pipe cannot be flushed (EINVAL), which shows whether a flush was tried and that its failure
// reaches the writer, who must then keep the file from replacing its target.
TEST(FlushAheadTest, FlushesOnlyAfterAStepAndReportsAFailedFlush) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    {
        CFlushAhead belowAStep(pipeEnds[1], 4);
        belowAStep.Written(3);
        EXPECT_TRUE(belowAStep.Stop()) << "a flush was tried before a step was written";
    }
    {
        CFlushAhead oneStep(pipeEnds[1], 4);
        oneStep.Written(3);
        oneStep.Written(4);
        errno = 0;
        EXPECT_FALSE(oneStep.Stop());
        EXPECT_EQ(errno, EINVAL);
        oneStep.Written(100); // after Stop: nothing more is flushed
        EXPECT_FALSE(oneStep.Stop());
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}
