#pragma once

#include "project/ProjectTypes.h"
#include "publish/FrameSink.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

class CEffectProject;

// One way of publishing: how it is named, where its output goes, what it can carry and which
// writer makes it. A new output format is one more entry of OutputFormats().
struct SOutputFormat {
    PublishFormat format;
    const char* name;      // the word the command line takes ("avi")
    const char* extension; // of the output file (".avi"); empty for a folder of pictures
    bool carriesAlpha;     // can keep a transparent background
    int largestSide;       // the largest width or height it can hold; 0 when only memory limits it
    // The writer of a run, with the project's settings for this format.
    std::unique_ptr<CFrameSink> (*makeSink)(const CEffectProject& project);

    bool WritesFolder() const { return *extension == '\0'; }
};

// Every format that can be published, in the order they are offered.
std::span<const SOutputFormat> OutputFormats();
// The entry of a format, or null when it cannot be published.
const SOutputFormat* FindOutputFormat(PublishFormat format);
const SOutputFormat* FindOutputFormat(std::string_view name);

// The output file of a format that writes one file: the project's output path with its extension
// replaced.
std::string OutputFilePath(const CEffectProject& project, const SOutputFormat& format);
