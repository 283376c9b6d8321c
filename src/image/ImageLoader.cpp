/*
 * Loads a picture file into RGB frames. The extension picks a table entry, the whole file is read
 * into memory, that format's reader decodes it, and the result is fitted into the request's box.
 * JPEG is checked by signature and resampled bicubic. TIFF pages pass a memory check before and
 * after fitting and are scaled one by one. Other stills share a read-then-fit path, and GIF is
 * handed to its reader with the request. On failure the output is reset, and the message is the
 * TIFF text or a size refusal built from what a reader recorded.
 */
#include "image/ImageLoader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "image/BicubicResampler.h"
#include "image/BmpReader.h"
#include "image/FileBytes.h"
#include "image/GifReader.h"
#include "image/ImageFit.h"
#include "image/JpegReader.h"
#include "image/PcxReader.h"
#include "image/PictureLimits.h"
#include "image/PngReader.h"
#include "image/TgaReader.h"
#include "image/TiffReader.h"

namespace {

// Multi-frame pictures are refused above this many megabytes of decoded RGB.
constexpr long long kMaxEditMegabytes = 100;

// Used when the declared size fails the check. The next text is used when the fitted size fails
// it; both take the megabytes as %d.
const char* const kTooBigBeforeFit =
    "The picture is too big for editting.\nMemory required to edit this picture is "
    "%d!\nYou can increase the maximum limit of memory for editing picture in "
    "View-Prefference menu";
const char* const kTooBigAfterFit =
    "The picture is too big for editting. Memory required to edit this picture is "
    "%d! You can increase the maximum limit of memory for editing picture in "
    "View-Prefference menu";

using StillReader = bool (*)(const std::vector<std::uint8_t>&, SDecodedPicture&);

// Returns empty when there is no dot or the last dot is in a directory name: "dir.v2/picture"
// gives "". The unsigned char cast keeps tolower defined for bytes above 127.
std::string LowerExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool HasLimit(const SLoadRequest& request) {
    return request.maxWidth > 0 || request.maxHeight > 0;
}

// Whole megabytes of 3-byte RGB for all frames, computed in 64 bits and truncated. Example: 4000 x
// 3000 x 3 pages is 108.
long long MegabytesNeeded(int width, int height, std::size_t frames) {
    return static_cast<long long>(width) * static_cast<long long>(frames) * height * 3 / 1000000;
}

std::string FormatMessage(const char* format, long long megabytes) {
    char text[256];
    // Clamps to the int range that %d expects; snprintf cuts a longer text at 255 characters.
    std::snprintf(text, sizeof text, format, static_cast<int>(std::min<long long>(megabytes, 2147483647)));
    return text;
}

// Each frame is scaled from the old size, so width and height may only be updated after the loop.
void FitNearest(SDecodedPicture& picture, const SFitSize& size) {
    for (auto& frame : picture.frames) {
        frame = ScaleNearestFromBottom(frame, picture.width, picture.height, size.width, size.height);
    }
    picture.width = size.width;
    picture.height = size.height;
}

// Formats read by the reader their extension names, then fitted nearest-neighbour.
bool LoadStill(const std::vector<std::uint8_t>& data, StillReader reader, const SLoadRequest& request,
               SDecodedPicture& out) {
    // Fitting happens only when some limit is set; otherwise the decoded size is kept.
    if (!reader(data, out)) {
        return false;
    }
    if (HasLimit(request)) {
        FitNearest(out, FitByLargerRatio(out.width, out.height, request.maxWidth, request.maxHeight,
                                         request.allowEnlarge));
    }
    return true;
}

// A file named .jpg may hold another format; it is read by its content then.
StillReader ReaderBySignature(const std::vector<std::uint8_t>& data) {
    // A file too short for the signature never matches. Anything not PNG or BMP goes to the JPEG
    // reader.
    const auto startsWith = [&](const char* magic) {
        const std::size_t length = std::strlen(magic);
        return data.size() >= length && std::memcmp(data.data(), magic, length) == 0;
    };
    if (startsWith("\x89PNG")) {
        return ReadPng;
    }
    if (startsWith("BM")) {
        return ReadBmp;
    }
    return ReadJpeg;
}

bool LoadJpeg(const std::vector<std::uint8_t>& data, const SLoadRequest& request, SDecodedPicture& out) {
    if (!ReaderBySignature(data)(data, out)) {
        return false;
    }
    // Runs even with no limit, because the ratio is then 0, raised to 1, and the size is
    // unchanged. Only the first frame is resampled, and only when the size differs.
    const SFitSize size = FitRoundedNoEnlarge(out.width, out.height, request.maxWidth, request.maxHeight);
    if (size.width != out.width || size.height != out.height) {
        out.frames[0] = ResampleBicubic(SPixelView{out.frames[0].data(), out.width, out.height, 3}, size.width,
                                        size.height);
        out.width = size.width;
        out.height = size.height;
    }
    return true;
}

bool LoadTiff(const std::vector<std::uint8_t>& data, const SLoadRequest& request, SDecodedPicture& out,
              std::string& error) {
    CTiffReader reader(data);
    // Copied before the open check so that a picture refused while opening still has its size
    // reported by LoadPicture.
    out.refusedWidth = reader.RefusedWidth();
    out.refusedHeight = reader.RefusedHeight();
    if (!reader.IsOpen()) {
        return false;
    }
    // With allFrames off only page 0 is read, and neither memory check applies.
    const std::size_t frames = request.allFrames ? static_cast<std::size_t>(reader.PageCount()) : 1;
    // The declared size is refused first, whatever the fit. The second check catches enlarging: 4
    // pages of 2000 x 2000 need 48 MB and pass, but fitted into a 4000 x 4000 box they need 192 MB
    // and are refused.
    if (request.allFrames && MegabytesNeeded(reader.Width(), reader.Height(), frames) > kMaxEditMegabytes) {
        error = FormatMessage(kTooBigBeforeFit, MegabytesNeeded(reader.Width(), reader.Height(), frames));
        return false;
    }
    const SFitSize size = HasLimit(request)
                             ? FitByLargerRatio(reader.Width(), reader.Height(), request.maxWidth,
                                                request.maxHeight, request.allowEnlarge)
                             : SFitSize{reader.Width(), reader.Height()};
    if (request.allFrames && MegabytesNeeded(size.width, size.height, frames) > kMaxEditMegabytes) {
        error = FormatMessage(kTooBigAfterFit, MegabytesNeeded(size.width, size.height, frames));
        return false;
    }
    // Every page is scaled to this one size, because pages may differ in size from the first.
    out.width = size.width;
    out.height = size.height;
    for (std::size_t page = 0; page < frames; ++page) {
        std::vector<std::uint8_t> rgb;
        int width = 0;
        int height = 0;
        if (!reader.ReadPage(static_cast<int>(page), rgb, width, height)) {
            // Refreshed because a later page can be refused for its own size.
            out.refusedWidth = reader.RefusedWidth();
            out.refusedHeight = reader.RefusedHeight();
            return false;
        }
        if (width != size.width || height != size.height) {
            rgb = ScaleNearestFromBottom(rgb, width, height, size.width, size.height);
        }
        out.frames.push_back(std::move(rgb));
    }
    return true;
}

enum class PictureKind { Jpeg, Still, Tiff, Gif };

struct SPictureFormat {
    const char* extension;
    PictureKind kind;
    StillReader reader;
};

// Entries whose kind has its own loader carry no reader.
constexpr SPictureFormat kFormats[] = {
    {"jpg", PictureKind::Jpeg, nullptr},  {"jif", PictureKind::Jpeg, nullptr},
    {"jpeg", PictureKind::Jpeg, nullptr}, {"png", PictureKind::Still, ReadPng},
    {"pcx", PictureKind::Still, ReadPcx}, {"tga", PictureKind::Still, ReadTga},
    {"bmp", PictureKind::Still, ReadBmp}, {"tif", PictureKind::Tiff, nullptr},
    {"tiff", PictureKind::Tiff, nullptr}, {"gif", PictureKind::Gif, nullptr},
};

// Returns null for an unknown extension, which LoadPicture reports as a failure with an empty
// message.
const SPictureFormat* FormatOf(const std::string& path) {
    const std::string extension = LowerExtension(path);
    const auto found =
        std::find_if(std::begin(kFormats), std::end(kFormats),
                     [&](const SPictureFormat& format) { return extension == format.extension; });
    return found == std::end(kFormats) ? nullptr : found;
}

bool LoadFormat(const SPictureFormat& format, const std::vector<std::uint8_t>& data,
                const SLoadRequest& request, SDecodedPicture& out, std::string& error) {
    switch (format.kind) {
    case PictureKind::Jpeg:
        return LoadJpeg(data, request, out);
    case PictureKind::Still:
        return LoadStill(data, format.reader, request, out);
    case PictureKind::Tiff:
        return LoadTiff(data, request, out, error);
    case PictureKind::Gif:
        return ReadGif(data, request, out);
    }
    // Reached only for a kind value outside the enumeration.
    return false;
}

} // namespace

SIoResult LoadPicture(const std::string& path, const SLoadRequest& request, SDecodedPicture& out) {
    std::string error;
    // Reset so that readers start from an empty result. It is reset again on failure so that no
    // partial frames are handed back.
    out = SDecodedPicture{};
    const SPictureFormat* format = FormatOf(path);
    std::vector<std::uint8_t> data;
    if (format == nullptr || !ReadFileBytes(path, data) || !LoadFormat(*format, data, request, out, error)) {
        // A size refusal is built only when a reader recorded a refused width and no TIFF memory
        // message was set; that message takes precedence.
        if (out.refusedWidth > 0 && error.empty()) {
            error = PictureSizeRefusal(path, out.refusedWidth, out.refusedHeight);
        }
        out = SDecodedPicture{};
        return SIoResult::Failure(error);
    }
    return SIoResult::Success();
}
