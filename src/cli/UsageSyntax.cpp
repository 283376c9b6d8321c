/*
 * Turns a usage text into a table of commands with their arguments and options. ParseUsageCommands
 * gathers each command's text over its continuation lines, then ParseCommand splits it into words
 * tagged with their bracket group, so an option takes its value only from its own group. Options
 * outside any bracket are marked required, and words joined by '|' are split into flags or value
 * choices.
 */
#include "cli/UsageSyntax.h"

#include <sstream>

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    // A trailing separator adds no empty last part, but two separators in a row give an empty one:
    // "a||b" yields "a", "" and "b".
    for (std::string part; std::getline(in, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

bool IsOption(const std::string& word) {
    // A lone "-" counts as an argument, not an option.
    return word.size() > 1 && word[0] == '-';
}

// The words of a command's text after its name, each with the bracket group it stands in (0 for
// none): an option's value is the next word of the same group.
struct SWord {
    std::string text;
    int group;
};

std::vector<SWord> GroupedWords(const std::string& text) {
    std::vector<SWord> words;
    int group = 0;
    int groups = 0;
    std::string current;
    const auto flush = [&] {
        if (!current.empty()) {
            words.push_back({current, group});
        }
        current.clear();
    };
    for (const char c : text) {
        if (c == '[' || c == ']' || c == ' ' || c == '\n') {
            flush();
            if (c == '[') {
                // Each '[' opens a new group numbered from 1, so two bracket pairs never share
                // one; ']' returns to 0, and nesting is not tracked. In "[--format a|b] PATH" the
                // first two words are group 1 and PATH group 0.
                group = ++groups;
            } else if (c == ']') {
                group = 0;
            }
        } else {
            current += c;
        }
    }
    flush();
    return words;
}

SUsageCommand ParseCommand(const std::string& name, const std::string& rest) {
    SUsageCommand command{name, {}, {}};
    const std::vector<SWord> words = GroupedWords(rest);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const SWord& word = words[i];
        if (!IsOption(word.text)) {
            command.arguments.push_back(word.text);
            continue;
        }
        // A word such as "--html|--no-html" gives one flag per side, none taking a value.
        if (word.text.find('|') != std::string::npos) {
            for (const std::string& flag : Split(word.text, '|')) {
                command.options.push_back({flag, "", {}, word.group == 0});
            }
            continue;
        }
        SUsageOption option{word.text, "", {}, word.group == 0};
        const bool valueFollows =
            i + 1 < words.size() && !IsOption(words[i + 1].text) && words[i + 1].group == word.group;
        if (valueFollows) {
            option.value = words[++i].text;
            if (option.value.find('|') != std::string::npos) {
                option.words = Split(option.value, '|');
            }
        }
        command.options.push_back(option);
    }
    return command;
}

} // namespace

const SUsageOption* SUsageCommand::FindOption(const std::string& option) const {
    for (const SUsageOption& candidate : options) {
        if (candidate.name == option) {
            return &candidate;
        }
    }
    return nullptr;
}

std::vector<SUsageCommand> ParseUsageCommands(const std::string& usage, const std::string& program) {
    const std::string head = "  " + program + " ";
    std::vector<std::pair<std::string, std::string>> texts; // name, the text after it
    for (const std::string& line : Split(usage, '\n')) {
        // A line starting with the two-space program head opens a command whose name runs to the
        // first space.
        if (line.rfind(head, 0) == 0) {
            const std::string rest = line.substr(head.size());
            const std::size_t space = rest.find(' ');
            texts.emplace_back(rest.substr(0, space), space == std::string::npos ? "" : rest.substr(space));
        } else if (!texts.empty() && line.rfind("   ", 0) == 0) {
            texts.back().second += "\n" + line;
        } else if (!line.empty() && line[0] != ' ') {
            // A paragraph after the commands ends the last one.
            texts.emplace_back("", "");
        }
    }
    std::vector<SUsageCommand> commands;
    for (const auto& [name, rest] : texts) {
        // Paragraph markers have empty names and lines like "--version | --help" have option
        // names; both are dropped.
        if (!name.empty() && !IsOption(name)) {
            commands.push_back(ParseCommand(name, rest));
        }
    }
    return commands;
}
