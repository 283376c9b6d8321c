/*
 * Builds the text of a bash completion script from parsed usage commands. BashCompletionScript
 * puts fixed shell helpers first, then one case branch per command made by CommandCase. Each
 * branch first completes the value of the option before the cursor (ValueCases, which groups
 * options that share a completion), then option names for a word starting with '-', then file
 * arguments by their position among non-option words (ArgumentCases). Text inserted into the
 * script goes through Quoted, so spaces and quotes stay one shell word.
 */
#include "cli/BashCompletion.h"

#include <map>

namespace {

// The picture and movie files the program reads as a background or an emitter picture.
const char* const kPictureGlob = "'@(bmp|jpg|jif|jpeg|gif|png|tif|tiff|pcx|tga|swf)'";

// The fixed part: the position of the word being completed among the command's arguments that are
// not options, skipping the values of the options given as $1; and the choice of preset names,
// which hold spaces and so are offered quoted as the shell needs them.
const char* const kHelpers =
    R"BASH(# bash completion for vantorix-cli, generated from its usage text at build time.

# Prints the position of the current word among the command's non-option arguments; $1 lists the
# options that take a value.
_vantorix_cli_position()
{
    local i position=0
    for ((i = 2; i < cword; i++)); do
        if [[ ${words[i]} == -* ]]; then
            [[ " $1 " == *" ${words[i]} "* ]] && ((i++))
        else
            ((position++))
        fi
    done
    echo $position
}

# Offers those of the words given that begin with the current word, quoted for the shell.
_vantorix_cli_words()
{
    local word quoted
    COMPREPLY=()
    for word in "$@"; do
        quoted=$(printf '%q' "$word")
        [[ $quoted == "$cur"* ]] && COMPREPLY+=("$quoted")
    done
}

)BASH";

// Single-quoting for the shell: each ' becomes '\'' (close, escaped quote, reopen), so "Bob's"
// gives 'Bob'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The separator goes only between words; an empty list gives empty text.
std::string Joined(const std::vector<std::string>& words, const std::string& separator = " ") {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : separator) + word;
    }
    return text;
}

// What completes the value of an option, or an empty text when nothing can be offered.
std::string ValueCompletion(const SUsageOption& option, const std::vector<std::string>& presetNames) {
    // The checks run in order: a fixed word list, then --preset, then the value's kind. Words
    // {png, jpeg} give COMPREPLY=($(compgen -W 'png jpeg' -- "$cur")).
    if (!option.words.empty()) {
        return "COMPREPLY=($(compgen -W " + Quoted(Joined(option.words)) + " -- \"$cur\"))";
    }
    if (option.name == "--preset") {
        // Each preset name is quoted on its own so names with spaces stay whole;
        // _vantorix_cli_words quotes them again with printf %q to match the current word.
        std::vector<std::string> quoted;
        for (const std::string& name : presetNames) {
            quoted.push_back(Quoted(name));
        }
        return "_vantorix_cli_words " + Joined(quoted);
    }
    if (option.value == "IMAGE" || option.value == "FILE") {
        return std::string("_filedir ") + kPictureGlob;
    }
    if (option.value == "PATH") {
        return "_filedir";
    }
    // A value such as "FRAME.png" completes files ending in png; values with no dot and no rule,
    // such as N or WxH, give empty text.
    const std::size_t dot = option.value.rfind('.');
    if (dot != std::string::npos) {
        return "_filedir " + option.value.substr(dot + 1);
    }
    return "";
}

// The cases of the option just before the word being completed.
std::string ValueCases(const SUsageCommand& command, const std::vector<std::string>& presetNames) {
    // The map keyed by completion text puts options that complete alike into one case pattern and
    // orders the branches by that text. An empty completion still gets a branch that only returns,
    // so nothing is offered for that value.
    std::map<std::string, std::vector<std::string>> optionsByCompletion;
    for (const SUsageOption& option : command.options) {
        if (!option.value.empty()) {
            optionsByCompletion[ValueCompletion(option, presetNames)].push_back(option.name);
        }
    }
    if (optionsByCompletion.empty()) {
        return "";
    }
    std::string text = "        case $prev in\n";
    for (const auto& [completion, names] : optionsByCompletion) {
        // One branch reads "--a | --b)", then the completion on its own line, then "return" and
        // ";;".
        text += "        " + Joined(names, " | ") + ")\n            " + completion +
                (completion.empty() ? "" : "\n            ") + "return\n            ;;\n";
    }
    return text + "        esac\n";
}

// Only options that take a value are listed, so _vantorix_cli_position skips their values when it
// counts arguments.
std::string ValueOptionNames(const SUsageCommand& command) {
    std::vector<std::string> names;
    for (const SUsageOption& option : command.options) {
        if (!option.value.empty()) {
            names.push_back(option.name);
        }
    }
    return Joined(names);
}

// The file names of the command's arguments by their position ("OUT.pdm PROJECT.json").
std::string ArgumentCases(const SUsageCommand& command) {
    std::string cases;
    // Positions count from 0, like _vantorix_cli_position. "KEY=VALUE..." is skipped because of
    // its '=', though it has dots. Import's "OUT.pdm PROJECT.json" gives "0) _filedir pdm" and "1)
    // _filedir json".
    for (std::size_t i = 0; i < command.arguments.size(); ++i) {
        const std::string& argument = command.arguments[i];
        const std::size_t dot = argument.rfind('.');
        if (dot != std::string::npos && argument.find('=') == std::string::npos) {
            cases += "        " + std::to_string(i) + ") _filedir " + argument.substr(dot + 1) + " ;;\n";
        }
    }
    if (cases.empty()) {
        return "";
    }
    // Without any file argument there is no position case at all.
    return "        case $(_vantorix_cli_position " + Quoted(ValueOptionNames(command)) + ") in\n" + cases +
           "        esac\n";
}

std::string CommandCase(const SUsageCommand& command, const std::vector<std::string>& presetNames) {
    std::vector<std::string> names;
    for (const SUsageOption& option : command.options) {
        names.push_back(option.name);
    }
    // The value case comes first and returns, so an option's value is never completed as an option
    // name.
    std::string text = "    " + command.name + ")\n" + ValueCases(command, presetNames);
    if (!names.empty()) {
        text += "        if [[ $cur == -* ]]; then\n"
                "            COMPREPLY=($(compgen -W " +
                Quoted(Joined(names)) +
                " -- \"$cur\"))\n"
                "            return\n"
                "        fi\n";
    }
    // The argument case runs last, only when neither earlier part returned.
    return text + ArgumentCases(command) + "        ;;\n";
}

} // namespace

std::string BashCompletionScript(const std::vector<SUsageCommand>& commands,
                                 const std::vector<std::string>& presetNames) {
    std::vector<std::string> names;
    std::string cases;
    for (const SUsageCommand& command : commands) {
        names.push_back(command.name);
        cases += CommandCase(command, presetNames);
    }
    // _init_completion sets cur, prev, words and cword. At word 1 the command names, --help and
    // --version are offered; later words dispatch on words[1]. The && registers the function only
    // when its definition succeeded.
    return std::string(kHelpers) +
           "_vantorix_cli()\n"
           "{\n"
           "    local cur prev words cword\n"
           "    _init_completion || return\n"
           "\n"
           "    if ((cword == 1)); then\n"
           "        COMPREPLY=($(compgen -W " +
           Quoted(Joined(names) + " --help --version") +
           " -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    case ${words[1]} in\n" +
           cases +
           "    esac\n"
           "} &&\n"
           "    complete -F _vantorix_cli vantorix-cli\n";
}
