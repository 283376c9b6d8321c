#include "cli/BashCompletion.h"
#include "cli/CliHelp.h"
#include "cli/UsageSyntax.h"
#include "engine/PresetFactory.h"
#include "support/FileContents.h"
#include "support/ProcessRunner.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Completes a command line in bash, with the bash-completion package's helpers and the script the
// build installs, in a folder holding a project, a picture, a JSON file, a text file and a folder.
class BashCompletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string script =
            BashCompletionScript(ParseUsageCommands(CliUsageText(), "vantorix-cli"), PresetGalleryNames());
        ASSERT_TRUE(WriteFileBytes(completion, Bytes(script.begin(), script.end())));
        for (const char* name : {"c.pdm", "a.png", "d.json", "notes.txt"}) {
            ASSERT_TRUE(WriteFileBytes(files.File(name), {}));
        }
        std::filesystem::create_directory(files.File("sub"));
    }

    // The sorted completions of the line's last word, one a line.
    std::string Complete(const std::string& line) const {
        const std::string program = R"(
            source /usr/share/bash-completion/bash_completion || exit 3
            source "$1" || exit 4
            cd "$2"
            COMP_LINE=$3
            COMP_POINT=${#COMP_LINE}
            read -ra COMP_WORDS <<< "$COMP_LINE"
            [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
            _vantorix_cli
            if ((${#COMPREPLY[@]})); then printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort; fi)";
        const ProcessResult result =
            RunProcess({"bash", "-c", program, "bash", completion, files.Path(), line});
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        return result.output;
    }

    CTempFolder folder;
    CTempFolder files;
    const std::string completion = folder.File("vantorix-cli");
};

TEST_F(BashCompletionTest, CompletesCommandsOptionsWordsAndFiles) {
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"vantorix-cli ", "--help\n--version\ncodecs\nformats\nimport\ninfo\nnew\npresets\npublish\n"
                          "render\nset\nsimulate\n"},
        {"vantorix-cli pu", "publish\n"},
        {"vantorix-cli publish c.pdm --format ", "avi\nflv\ngif\nimages\nmov\nmp4\nswf\nwebm\n"},
        {"vantorix-cli publish c.pdm --fr", "--frames\n"},
        {"vantorix-cli publish c.pdm -o ", "a.png\nc.pdm\nd.json\nnotes.txt\nsub\n"},
        {"vantorix-cli new x.pdm --mode intro", "intro\nintro-ending\n"},
        {"vantorix-cli new x.pdm --preset Fa", "Fairy\\ Dust\n"},
        {"vantorix-cli new x.pdm --preset Ho", "Hot\\ Metal\n"},
        {"vantorix-cli new x.pdm --stage ", ""},
        // The same option takes a picture in new and a word in render.
        {"vantorix-cli new x.pdm --background ", "a.png\nsub\n"},
        {"vantorix-cli render c.pdm --background ", "flat\ntransparent\nworkspace\n"},
        {"vantorix-cli render c.pdm -o ", "a.png\nsub\n"},
        {"vantorix-cli info ", "c.pdm\nsub\n"},
        // A value of an option is not taken for the project.
        {"vantorix-cli publish --size 10x10 ", "c.pdm\nsub\n"},
        {"vantorix-cli import ", "c.pdm\nsub\n"},
        {"vantorix-cli import out.pdm ", "d.json\nsub\n"},
        {"vantorix-cli presets --", ""},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(Complete(test.line), test.expected) << test.line;
    }
}

} // namespace
