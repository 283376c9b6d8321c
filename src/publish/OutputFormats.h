#pragma once

#include "project/FormatTable.h"
#include "publish/FrameSink.h"

#include <memory>
#include <span>
#include <string>

class CEffectProject;

// The writer of one publish format, keyed by the PublishFormat of its entry in OutputFormats()
// (project/FormatTable.h), which holds every other fact about it.
struct SFormatWriter {
    PublishFormat format;
    int largestSide; // the largest width or height it can hold; 0 when only memory limits it
    // The writer of a run, with the project's settings for this format.
    std::unique_ptr<CFrameSink> (*makeSink)(const CEffectProject& project);
};

// The writer of every format of OutputFormats(), in the same order.
std::span<const SFormatWriter> FormatWriters();
// The writer of a format, or null when it cannot be published.
const SFormatWriter* FindFormatWriter(PublishFormat format);

// The output file of a format that writes one file: the project's output path with its extension
// replaced.
std::string OutputFilePath(const CEffectProject& project, const SOutputFormat& format);
