#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "engine/PresetFactory.h"
#include "publish/AviCodecs.h"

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
    for (const AviCodecChoice& codec : ListAviCodecs())
        std::printf("%s\t%s\t%s\n", FourccText(codec.fourcc).c_str(), codec.name.c_str(),
                    codec.alpha ? "yes" : "no");
    return 0;
}
