#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "engine/PresetFactory.h"
#include "project/FormatTable.h"
#include "publish/AviCodecs.h"
#include "publish/MovieFormats.h"

#include <cstdio>

int RunPresetsCommand(const CommandArguments& arguments) {
    CCommandLine line(arguments, {}, {});
    if (!line.Positional().empty()) {
        throw CUsageError("presets takes no arguments");
    }
    for (const std::string& name : PresetGalleryNames()) {
        std::printf("%s\n", name.c_str());
    }
    return 0;
}

int RunCodecsCommand(const CommandArguments& arguments) {
    CCommandLine line(arguments, {}, {});
    if (!line.Positional().empty()) {
        throw CUsageError("codecs takes no arguments");
    }
    for (const SAvailableAviCodec& codec : ListAviCodecs()) {
        std::printf("%s\t%s\t%s\n", FourccText(codec.fourcc).c_str(), codec.name.c_str(),
                    codec.alpha ? "yes" : "no");
    }
    return 0;
}

namespace {

// One line of the formats listing: what to pass to publish, the format, whether it keeps alpha,
// and for a movie format whose encoder this machine lacks, why it is not available.
void PrintFormatLine(const std::string& options, const char* description, bool alpha, PublishFormat format) {
    const SMovieFormat* movie = FindMovieFormat(format);
    const std::string missing =
        movie && !HasMovieEncoder(*movie) ? std::string("\tnot available: no ") + movie->encoder + " encoder" : "";
    std::printf("%s\t%s\t%s%s\n", options.c_str(), description, alpha ? "yes" : "no", missing.c_str());
}

} // namespace

int RunFormatsCommand(const CommandArguments& arguments) {
    CCommandLine line(arguments, {}, {});
    if (!line.Positional().empty()) {
        throw CUsageError("formats takes no arguments");
    }
    // A folder of pictures is listed once for each kind of picture.
    for (const SOutputFormat& format : OutputFormats()) {
        if (!format.WritesFolder()) {
            PrintFormatLine(format.name, format.description, format.carriesAlpha, format.format);
            continue;
        }
        for (const SImageFileFormat& picture : ImageFileFormats()) {
            PrintFormatLine(std::string(format.name) + " --image-format " + picture.name, picture.description,
                            picture.carriesAlpha, format.format);
        }
    }
    return 0;
}
