#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "project/ProjectTypes.h"

// The quality levels of SWF, FLV and the movie formats.
constexpr int kBestQuality = 0;
constexpr int kPoorestQuality = 5;

// The rules a format's settings keep, in the setters and for loaded files.
struct SFormatRules {
    // Stored sizes are rounded up to these steps (AVI frames: a multiple of 4 wide, even high).
    int storedWidthStep = 1;
    int storedHeightStep = 1;
    // Published sizes are rounded up to these (H.264 in 4:2:0 takes even sizes only).
    int publishedWidthStep = 1;
    int publishedHeightStep = 1;
    // A format that follows the stage publishes the stage height even where the aspect is not
    // kept, instead of its stored height (AVI).
    bool followsStageHeight = false;
    int minQuality = 0;
    int maxQuality = 0;
    // The quality is a level, kBestQuality .. kPoorestQuality.
    bool qualityLevels = false;
    // The setting takes a transparent background. SWF and FLV take it though their files keep no
    // alpha (SOutputFormat::carriesAlpha); MP4 refuses it.
    bool takesTransparent = true;
    // The SWF size and rate are those the effect caches were built for: changing them clears the
    // caches.
    bool sizeClearsCaches = false;
};

// One way of publishing: every fact about it but its writer, which the publish layer keeps keyed
// by the same PublishFormat (publish/OutputFormats.h). A new output format is one more entry of
// OutputFormats() and one of the writers.
struct SOutputFormat {
    PublishFormat format;
    const char* name;        // the word the command line takes ("avi")
    const char* extension;   // of the output file (".avi"); empty for a folder of pictures
    const char* description; // what `vantorix-cli formats` lists
    const char* choiceText;  // the Publish page's choice
    const char* fileFilter;  // the file chooser's filter; empty for a folder
    int pagePlace;           // where the Publish page offers it, the first 0
    bool carriesAlpha;       // its files keep alpha
    bool movie;              // written through libavformat; kept in the newer project record
    SFormatRules rules;

    bool WritesFolder() const { return *extension == '\0'; }
};

constexpr std::size_t kOutputFormatCount = 8;

// Every format that can be published, in the order of PublishFormat.
std::span<const SOutputFormat> OutputFormats();
// The entry of a format, or null when it cannot be published.
const SOutputFormat* FindOutputFormat(PublishFormat format);
const SOutputFormat* FindOutputFormat(std::string_view name);
// The words of the publish formats, the word of value n at n.
std::vector<std::string> PublishFormatWords();

// One kind of picture a folder of pictures holds.
struct SImageFileFormat {
    ImageFormat format;
    const char* name;        // the word the command line takes ("png")
    const char* extension;   // of each picture (".png")
    const char* description; // what `vantorix-cli formats` lists
    const char* choiceText;  // the pictures page's choice
    bool carriesAlpha;       // in the picture itself; the others write it as separate pictures
};

// Every kind of picture, in the order they are listed: those that keep alpha first.
std::span<const SImageFileFormat> ImageFileFormats();
// The entry of a kind of picture, or null for a value outside ImageFormat.
const SImageFileFormat* FindImageFileFormat(ImageFormat format);
// The words of the kinds of picture, the word of value n at n.
std::vector<std::string> ImageFormatWords();
