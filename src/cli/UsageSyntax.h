#pragma once

#include <string>
#include <vector>

// The commands of a usage text as a table: what the bash completion is generated from and what a
// test holds against the options the commands really take.
struct SUsageOption {
    std::string name;               // "--format", "-o"
    std::string value;              // what it takes ("WxH", "PATH", "a|b"); empty for a flag
    std::vector<std::string> words; // the value's choices when it is "a|b|c"
    bool required = false;          // written outside brackets
};

struct SUsageCommand {
    std::string name;
    std::vector<std::string> arguments; // the words that are not options ("PROJECT.pdm")
    std::vector<SUsageOption> options;

    const SUsageOption* FindOption(const std::string& option) const;
};

// Reads the commands of a usage text: each begins on a line "  PROGRAM NAME ..." and goes on over
// the lines indented further (three spaces or more). In "[--format a|b]" the option takes one of the words;
// in
// "[--html|--no-html]" each side is a flag of its own. Lines of PROGRAM's own options
// ("  PROGRAM --version | --help") are not commands.
std::vector<SUsageCommand> ParseUsageCommands(const std::string& usage, const std::string& program);
