/*
 * Renders manual pages for both programs from their help texts, checks the page's roff layout and
 * a sample help line, then lets groff parse each page written to a temporary file.
 */
#include "cli/ManualPage.h"
#include "app/AppUsage.h"
#include "cli/CliHelp.h"
#include "support/FileContents.h"
#include "support/ProcessRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// groff reads the page without a warning, and the page shows the --help text's lines as they are.
TEST(ManualPageTest, ThePagesHoldTheHelpTextsAndReadCleanly) {
    const struct {
        const char* program;
        std::string help;
        const char* section;
        const char* line;
    } cases[] = {
        {"vantorix-cli", CliUsageText(), ".SH COMMANDS\n.nf\n  vantorix\\-cli presets\n",
         "          [\\-\\-html|\\-\\-no\\-html] [\\-\\-renderer cpu|gl] [\\-\\-yes] [\\-\\-frames A\\-B]\n"},
        {"vantorix", kAppUsageText, ".SH OPTIONS\n.nf\n",
         "  \\-\\-version  print the name and version and exit\n"},
    };
    CTempFolder folder;
    for (const auto& test : cases) {
        const std::string page = ManualPage(test.program, "a summary", "1.2", test.help, ".SH SEE ALSO\nx\n");
        // The page must begin with the .TH title line.
        EXPECT_EQ(page.rfind(".TH ", 0), 0u);
        EXPECT_NE(page.find(test.section), std::string::npos) << page;
        // In the expected lines every hyphen from the help text appears as the roff escape \-.
        EXPECT_NE(page.find(test.line), std::string::npos) << page;
        EXPECT_NE(page.find(".fi\n"), std::string::npos);
        const std::string path = folder.File(std::string(test.program) + ".1");
        ASSERT_TRUE(WriteFileBytes(path, Bytes(page.begin(), page.end())));
        // -ww turns on all warnings and -z discards the output, so any message in errors is a
        // warning or error.
        const ProcessResult groff = RunProcess({"groff", "-man", "-Tutf8", "-ww", "-z", path});
        EXPECT_EQ(groff.exitCode, 0);
        EXPECT_EQ(groff.errors, "") << test.program;
    }
}

} // namespace
