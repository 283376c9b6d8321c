/*
 * Checks the offscreen GL context in two ways. A cleared frame must read back as RGBA bytes with
 * alpha kept and the bottom row first. Resizing must keep a working context while refusing a zero
 * or oversized size.
 */
#include "render/EglContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(EglContextTest, ClearsAndReadsBackRgbaWithAlphaBottomRowFirst) {
    CEglContext context;
    ASSERT_TRUE(context.Create(2, 2)) << context.ErrorText();
    glViewport(0, 0, 2, 2);
    glClearColor(1.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Paint the top row blue with a scissor so that row order shows in the read-back.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 1, 2, 1);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    // Filled with 7 so that any byte glReadPixels leaves unwritten makes the comparison fail.
    std::vector<unsigned char> pixels(16, 7);
    glReadPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The bottom row (y 0) comes first: two red pixels with alpha 0, then the scissored blue row
    // with alpha 255.
    const std::vector<unsigned char> expected = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255};
    EXPECT_EQ(pixels, expected);
}

TEST(EglContextTest, ResizeKeepsTheContextAndRefusesEmptySizes) {
    CEglContext context;
    ASSERT_TRUE(context.Create(4, 4));
    EXPECT_TRUE(context.Resize(640, 480));
    EXPECT_EQ(context.Width(), 640);
    EXPECT_FALSE(context.Resize(0, 10));
    // After these two refusals, the resize to 3 x 5 shows that the context still accepts a valid
    // size.
    EXPECT_FALSE(context.Resize(100000, 10));
    EXPECT_TRUE(context.Resize(3, 5));
}

} // namespace
