/*
 * Holds the program's usage and version texts. CliUsageText returns one literal built from
 * adjacent string literals, in the layout that the usage reader expects. CliVersionText puts the
 * program name before kVantorixVersion.
 */
#include "cli/CliHelp.h"

#include "base/Version.h"

// Each command is a line starting "  vantorix-cli NAME"; its options may continue on lines indented
// further. Keep to that shape: UsageSyntax.cpp reads it.
const char* CliUsageText() {
    // The literal has static storage, so the returned pointer stays valid for the whole run and is
    // not freed. Each command line begins with two spaces and the program name. Its continuation
    // lines are indented ten spaces, deeper than that, so the reader joins them to the command
    // above. The exit-status sentence states the 0, 1 and 2 codes.
    return "Usage: vantorix-cli COMMAND [ARGUMENTS]\n"
           "Creates, inspects, simulates, renders and publishes Vantorix particle-effect projects\n"
           "(.pdm files) without a display.\n"
           "\n"
           "Commands:\n"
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
           "          [--html|--no-html] [--renderer cpu|gl] [--yes] [--frames A-B]\n"
           "  vantorix-cli --version | --help\n"
           "\n"
           "presets, codecs and formats list the preset names, the AVI compressors and the publish\n"
           "formats. Options not given keep the project's stored settings. --frames publishes\n"
           "frames A to B of an image sequence, the same files a whole publish writes for them.\n"
           "Exit status: 0 on success, 1 on a failure, 2 on a usage error.\n";
}

std::string CliVersionText() {
    // Starting from std::string makes + join texts whether kVantorixVersion is a character array
    // or a string.
    return std::string("vantorix-cli ") + kVantorixVersion;
}
