#include "cli/CommandLine.h"
#include "cli/Commands.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

namespace {

const char* const Usage =
    "usage:\n"
    "  vantorix-cli presets\n"
    "  vantorix-cli codecs\n"
    "  vantorix-cli formats\n"
    "  vantorix-cli new OUT.pdm [--preset NAME] [--stage WxH] [--fps F] [--frames N]\n"
    "          [--mode intro|ending|intro-ending|looping] [--mask IMAGE] [--background FILE]\n"
    "          [--background-color RRGGBB] [--seed N] [--fit] [--force]\n"
    "  vantorix-cli info PROJECT.pdm\n"
    "  vantorix-cli set PROJECT.pdm KEY=VALUE... [--fit]\n"
    "  vantorix-cli import OUT.pdm PROJECT.json [--force]\n"
    "  vantorix-cli simulate PROJECT.pdm [--from A] [--to B] [--prebuild] [--passes K]\n"
    "  vantorix-cli render PROJECT.pdm --frame N -o FRAME.png [--size WxH]\n"
    "          [--background flat|workspace|transparent] [--alpha classic|straight|premultiplied]\n"
    "          [--renderer cpu|gl]\n"
    "  vantorix-cli publish PROJECT.pdm [--format avi|swf|flv|images|gif|webm|mp4|mov]\n"
    "          [--image-format png|jpeg|bmp|tiff] [-o PATH] [--size WxH]\n"
    "          [--quality best|very-good|good|normal|average|poor]\n"
    "          [--background flat|workspace|transparent] [--alpha classic|straight|premultiplied]\n"
    "          [--codec FOURCC] [--alpha-separate]\n"
    "          [--html|--no-html] [--renderer cpu|gl] [--yes]\n";

struct SCommand {
    const char* name;
    int (*run)(const CommandArguments&);
};

const SCommand Commands[] = {
    {"presets", RunPresetsCommand}, {"codecs", RunCodecsCommand},   {"formats", RunFormatsCommand},
    {"new", RunNewCommand},         {"info", RunInfoCommand},       {"simulate", RunSimulateCommand},
    {"render", RunRenderCommand},   {"publish", RunPublishCommand}, {"set", RunSetCommand},
    {"import", RunImportCommand},
};

int UsageError(const std::string& message) {
    std::fprintf(stderr, "vantorix-cli: %s\n%s", message.c_str(), Usage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // A write past a file-size limit then fails like a full disk, with a message, instead of
    // killing the tool half-way through a file.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc < 2)
        return UsageError("no command given");
    const std::string name = argv[1];
    const CommandArguments arguments(argv + 2, argv + argc);
    for (const SCommand& command : Commands) {
        if (name != command.name)
            continue;
        try {
            return command.run(arguments);
        } catch (const CUsageError& error) {
            return UsageError(error.what());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "vantorix-cli: %s\n", error.what());
            return 1;
        }
    }
    if (name == "--help" || name == "-h" || name == "help") {
        std::fputs(Usage, stdout);
        return 0;
    }
    return UsageError("unknown command " + name);
}
