#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "engine/PresetFactory.h"
#include "publish/AviCodecs.h"
#include "publish/MovieFormats.h"

#include <cstdio>

int RunPresetsCommand(const CommandArguments& arguments) {
    CCommandLine line(arguments, {}, {});
    if (!line.Positional().empty())
        throw CUsageError("presets takes no arguments");
    for (const std::string& name : PresetGalleryNames())
        std::printf("%s\n", name.c_str());
    return 0;
}

int RunCodecsCommand(const CommandArguments& arguments) {
    CCommandLine line(arguments, {}, {});
    if (!line.Positional().empty())
        throw CUsageError("codecs takes no arguments");
    for (const SAvailableAviCodec& codec : ListAviCodecs())
        std::printf("%s\t%s\t%s\n", FourccText(codec.fourcc).c_str(), codec.name.c_str(),
                    codec.alpha ? "yes" : "no");
    return 0;
}

namespace {

// One line of the formats listing: what to pass to publish, the format, whether it keeps alpha.
struct SFormatLine {
    const char* options;
    const char* name;
    bool alpha;          // for the formats that are not movies
    PublishFormat movie; // the movie format whose encoder it needs; Avi for none
};

const SFormatLine FormatLines[] = {
    {"avi", "AVI (alpha uncompressed and with the compressors that keep it)", true, PublishFormat::Avi},
    {"swf", "SWF (Sorenson Spark or VP6)", false, PublishFormat::Avi},
    {"flv", "FLV (Sorenson Spark or VP6)", false, PublishFormat::Avi},
    {"images --image-format png", "PNG sequence", true, PublishFormat::Avi},
    {"images --image-format tiff", "TIFF sequence", true, PublishFormat::Avi},
    {"images --image-format jpeg", "JPEG sequence (alpha as separate pictures)", false, PublishFormat::Avi},
    {"images --image-format bmp", "BMP sequence (alpha as separate pictures)", false, PublishFormat::Avi},
    {"gif", "GIF animation (each pixel drawn or transparent)", true, PublishFormat::Avi},
    {"webm", MovieFormats::WebM.name, true, PublishFormat::WebM},
    {"mp4", MovieFormats::Mp4.name, false, PublishFormat::Mp4},
    {"mov", MovieFormats::Mov.name, true, PublishFormat::Mov},
};

} // namespace

int RunFormatsCommand(const CommandArguments& arguments) {
    CCommandLine line(arguments, {}, {});
    if (!line.Positional().empty())
        throw CUsageError("formats takes no arguments");
    for (const SFormatLine& format : FormatLines) {
        const SMovieFormat* movie = FindMovieFormat(format.movie);
        const bool alpha = movie ? movie->alphaPixelFormat != nullptr : format.alpha;
        const std::string missing = movie && !HasMovieEncoder(*movie)
                                        ? std::string("\tnot available: no ") + movie->encoder + " encoder"
                                        : "";
        std::printf("%s\t%s\t%s%s\n", format.options, format.name, alpha ? "yes" : "no", missing.c_str());
    }
    return 0;
}
