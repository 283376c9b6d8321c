/*
 * Checks the usage text against the behavior of the CLI: ParseUsageCommands turns the text printed
 * by --help into commands with their arguments and options, and each test runs the tool to see
 * that it accepts and names exactly those. Unknown options and unknown option words must exit 2,
 * with a first error line listing what the usage text lists. The fixture makes a 4-frame intro
 * project so commands that read one have something to open.
 */
#include "base/Version.h"
#include "cli/CliHelp.h"
#include "cli/CliTestSupport.h"
#include "cli/UsageSyntax.h"
#include "publish/OutputFormats.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

// Splits on the separator and drops empty pieces, so doubled or trailing separators add nothing; a
// set makes the comparison ignore order and duplicates.
std::set<std::string> WordsOf(const std::string& text, char separator) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string word; std::getline(in, word, separator);) {
        if (!word.empty()) {
            words.insert(word);
        }
    }
    return words;
}

std::string FirstLine(const std::string& text) {
    // Without a newline find gives npos, and substr then returns the whole text.
    return text.substr(0, text.find('\n'));
}

// What follows `marker` on the first line of a usage error.
std::string AfterMarker(const ProcessResult& result, const std::string& marker) {
    const std::string line = FirstLine(result.errors);
    const std::size_t at = line.find(marker);
    // When the marker is missing, the result quotes the line so the failing comparison shows what
    // the tool wrote.
    return at == std::string::npos ? "(no \"" + marker + "\" in: " + line + ")"
                                   : line.substr(at + marker.size());
}

class UsageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunCli({"new", project, "--stage", "32x24", "--frames", "4", "--mode", "intro"}).exitCode,
                  0);
        // Parsed from the same text --help prints, so the tests follow that text as it changes.
        commands = ParseUsageCommands(CliUsageText(), "vantorix-cli");
    }

    // The command's arguments without options, then its required options, with values that pass.
    std::vector<std::string> Arguments(const SUsageCommand& command) const {
        // Positional "PROJECT.pdm" becomes the fixture's project and any other name with a dot a
        // file with its extension in the folder, e.g. "X.swf" to other.swf; names without a dot
        // add nothing.
        std::vector<std::string> arguments = {command.name};
        for (const std::string& argument : command.arguments) {
            if (argument == "PROJECT.pdm") {
                arguments.push_back(project);
            } else if (argument.find('.') != std::string::npos) {
                arguments.push_back(folder.File("other." + argument.substr(argument.rfind('.') + 1)));
            }
        }
        for (const SUsageOption& option : command.options) {
            if (!option.required) {
                continue;
            }
            // Required options get a file named out with the value's extension, e.g. FRAME.png to
            // out.png, or "0" when the value has no dot, so the line is otherwise accepted.
            arguments.push_back(option.name);
            const std::size_t dot = option.value.rfind('.');
            arguments.push_back(dot == std::string::npos ? "0"
                                                         : folder.File("out" + option.value.substr(dot)));
        }
        return arguments;
    }

    CTempFolder folder;
    const std::string project = folder.File("p.pdm");
    std::vector<SUsageCommand> commands;
};

TEST_F(UsageTest, HelpAndVersionAnswerOnStandardOutput) {
    for (const char* help : {"--help", "-h"}) {
        const ProcessResult result = RunCli({help});
        // Both -h and --help print the usage text exactly on stdout with nothing on stderr.
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.output, CliUsageText());
        EXPECT_EQ(result.errors, "");
    }
    const ProcessResult version = RunCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, std::string("vantorix-cli ") + kVantorixVersion + "\n");
    // Also guards against an empty version, which would let the line above pass with "vantorix-cli
    // \n".
    EXPECT_NE(std::string(kVantorixVersion), "");
}

TEST_F(UsageTest, TheUsageTextReadsAsATableOfCommands) {
    std::vector<std::string> names;
    for (const SUsageCommand& command : commands) {
        names.push_back(command.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"presets", "codecs", "formats", "new", "info", "set", "import",
                                               "simulate", "render", "publish"}));
    // Indices 8 and 9 hold because the order was just checked.
    const SUsageCommand& render = commands[8];
    EXPECT_EQ(render.arguments, std::vector<std::string>{"PROJECT.pdm"});
    ASSERT_NE(render.FindOption("-o"), nullptr);
    EXPECT_TRUE(render.FindOption("-o")->required);
    EXPECT_EQ(render.FindOption("-o")->value, "FRAME.png");
    EXPECT_FALSE(render.FindOption("--size")->required);
    const SUsageCommand& publish = commands[9];
    EXPECT_EQ(publish.FindOption("--html")->value, "");
    EXPECT_NE(publish.FindOption("--no-html"), nullptr);
    // --quality must list six words.
    EXPECT_EQ(publish.FindOption("--quality")->words.size(), 6u);
    // The publish formats are the table's.
    std::vector<std::string> formats;
    for (const SOutputFormat& format : OutputFormats()) {
        formats.emplace_back(format.name);
    }
    // The --format words must be the format table's names, in its order.
    EXPECT_EQ(publish.FindOption("--format")->words, formats);
}

// The usage text, and so the manual page and the completion made from it, says what each command
// takes: the same options, and for each option with choices the same words.
TEST_F(UsageTest, EachCommandTakesTheOptionsAndWordsItsUsageNames) {
    ASSERT_FALSE(commands.empty());
    for (const SUsageCommand& command : commands) {
        SCOPED_TRACE(command.name);
        // Every command, even one without options, must reject an unknown option with exit 2.
        const ProcessResult unknown = RunCli({command.name, "--no-such-option"});
        EXPECT_EQ(unknown.exitCode, 2);
        std::set<std::string> listed;
        for (const SUsageOption& option : command.options) {
            listed.insert(option.name);
        }
        if (listed.empty()) {
            EXPECT_EQ(FirstLine(unknown.errors),
                      "vantorix-cli: unknown option --no-such-option; this command takes no options");
        } else {
            // The first error line lists the command's options after the marker, separated by
            // spaces, and must equal the usage text's set.
            EXPECT_EQ(WordsOf(AfterMarker(unknown, "the options of this command are "), ' '), listed);
        }

        for (const SUsageOption& option : command.options) {
            if (option.words.empty()) {
                continue;
            }
            // The rest of the command line is valid, so the error can only come from the wrong
            // word.
            std::vector<std::string> arguments = Arguments(command);
            arguments.insert(arguments.end(), {option.name, "no-such-word"});
            const ProcessResult wrong = RunCli(arguments);
            EXPECT_EQ(wrong.exitCode, 2) << option.name;
            // Words are listed separated by "|".
            EXPECT_EQ(WordsOf(AfterMarker(wrong, option.name + " takes one of "), '|'),
                      std::set<std::string>(option.words.begin(), option.words.end()))
                << option.name;
        }
    }
}

} // namespace
