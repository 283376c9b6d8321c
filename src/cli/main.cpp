/*
 * Entry point of the command-line tool: the first argument picks a command from a fixed table and
 * the remaining arguments go to its run function. A usage error prints the message with the full
 * usage text and exits 2; any other std::exception prints the message alone and exits 1. --help,
 * -h, help and --version are checked only after no command name matched.
 */
#include "cli/CliHelp.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

namespace {

struct SCommand {
    const char* name;
    int (*run)(const CommandArguments&);
};

const SCommand kCommands[] = {
    {"presets", RunPresetsCommand}, {"codecs", RunCodecsCommand},   {"formats", RunFormatsCommand},
    {"new", RunNewCommand},         {"info", RunInfoCommand},       {"simulate", RunSimulateCommand},
    {"render", RunRenderCommand},   {"publish", RunPublishCommand}, {"set", RunSetCommand},
    {"import", RunImportCommand},
};

int UsageError(const std::string& message) {
    std::fprintf(stderr, "vantorix-cli: %s\n%s", message.c_str(), CliUsageText());
    // Exit code 2 marks usage mistakes, apart from command failures, which return 1.
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // A write past a file-size limit then fails like a full disk, with a message, instead of
    // killing the tool half-way through a file.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc < 2) {
        return UsageError("no command given");
    }
    const std::string name = argv[1];
    const CommandArguments arguments(argv + 2, argv + argc);
    for (const SCommand& command : kCommands) {
        if (name != command.name) {
            continue;
        }
        try {
            // The command's own return value becomes the exit code; exceptions not derived from
            // std::exception are not caught here.
            return command.run(arguments);
        } catch (const CUsageError& error) {
            return UsageError(error.what());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "vantorix-cli: %s\n", error.what());
            return 1;
        }
    }
    if (name == "--help" || name == "-h" || name == "help") {
        std::fputs(CliUsageText(), stdout);
        return 0;
    }
    if (name == "--version") {
        std::printf("%s\n", CliVersionText().c_str());
        return 0;
    }
    return UsageError("unknown command " + name);
}
