/*
 * Writes greyscale frames to an animated GIF through giflib. AddFrame only checks and stores
 * frames. Write leaves all file work to WriteFrames and, on any failure, deletes the file and
 * throws again with the path added. WriteFrames writes the screen descriptor with a 256-entry grey
 * palette and a loop extension, then, for each frame, a graphics control block, an image
 * descriptor and its rows. The file and the gif handle are held by unique_ptr, so an early throw
 * closes them. On success both are released and closed by hand so their errors can be reported.
 */
#include "GifAnimationWriter.h"

#include <gif_lib.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kPaletteSize = 256;
constexpr int kColourResolutionBits = 8;

// The file is opened here rather than by the library, so it gets the usual permissions and its
// final flush is checked.
struct FileCloser {
    // This deleter runs only while an exception is leaving WriteFrames; the result of fclose is
    // ignored there.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// giflib's output callback. The FILE arrives through UserData, set by EGifOpen. It returns the
// number of bytes actually written, so a short write is visible to the library.
int WriteToFile(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* file = static_cast<std::FILE*>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), file));
}

struct GifCloser {
    // Reached only when the handle still owns the gif, on the error path; close errors are ignored
    // there.
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

struct MapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMapHandle = std::unique_ptr<ColorMapObject, MapFreer>;

std::string GifFailure(int code) {
    const char* text = GifErrorString(code);
    // Falls back to fixed text when the library has no message for the code.
    return text != nullptr ? text : "unknown GIF error";
}

void Check(int result, const GifFileType* gif, const char* step) {
    if (result == GIF_ERROR) {
        throw std::runtime_error(std::string(step) + ": " + GifFailure(gif->Error));
    }
}

ColourMapHandle GreyPalette() {
    std::array<GifColorType, kPaletteSize> levels{};
    // Palette index equals grey level, so a frame's grey bytes can be written directly as colour
    // indices.
    for (int level = 0; level < kPaletteSize; ++level) {
        const auto byte = static_cast<GifByteType>(level);
        levels[static_cast<std::size_t>(level)] = {byte, byte, byte};
    }
    ColourMapHandle map(GifMakeMapObject(kPaletteSize, levels.data()));
    if (!map) {
        throw std::runtime_error("out of memory for the palette");
    }
    return map;
}

// The application extension that makes viewers repeat the animation.
void PutLoopForever(GifFileType* gif) {
    static const char kApplication[] = "NETSCAPE2.0";
    // Sub-block 1 followed by a 16-bit loop count.
    const std::array<GifByteType, 3> loop{
        1,    // sub-block id: loop count
        0, 0, // loop count, little-endian: 0 = forever
    };
    Check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif, "loop extension");
    // Only the first 11 bytes of the identifier are written, which leaves out the string's
    // terminating null.
    Check(EGifPutExtensionBlock(gif, 11, kApplication), gif, "loop extension"); // application id + code
    Check(EGifPutExtensionBlock(gif, static_cast<int>(loop.size()), loop.data()), gif, "loop extension");
    Check(EGifPutExtensionTrailer(gif), gif, "loop extension");
}

void PutFrameControl(GifFileType* gif, int delay) {
    GraphicsControlBlock control{};
    // Every frame covers the whole screen, so the previous frame never shows through.
    control.DisposalMode = DISPOSE_DO_NOT;           // disposal: leave the frame in place
    control.UserInputFlag = false;                   // user input: not awaited
    control.DelayTime = delay;                       // delay, hundredths of a second
    control.TransparentColor = NO_TRANSPARENT_COLOR; // transparency: none
    std::array<GifByteType, 4> extension{};
    // Four bytes is the body size of a graphics control extension; the call returns the length
    // actually filled in.
    const auto length = static_cast<int>(EGifGCBToExtension(&control, extension.data()));
    Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, length, extension.data()), gif, "frame control");
}

} // namespace

void CGifAnimationWriter::AddFrame(std::vector<std::uint8_t> grey, int delay) {
    // Checked when the frame is added, so Write never reads past a short frame. The product is
    // computed in size_t to avoid int overflow.
    if (grey.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
        throw std::invalid_argument("GIF frame size does not match the animation");
    }
    // grey is taken by value and moved in, so a caller passing a temporary avoids a copy.
    frames_.push_back({std::move(grey), delay});
}

void CGifAnimationWriter::Write(const std::string& path) const {
    try {
        WriteFrames(path);
    } catch (const std::exception& failure) {
        // The result of remove is ignored; if fopen failed, there is nothing to remove.
        std::remove(path.c_str());
        throw std::runtime_error("cannot write " + path + ": " + failure.what());
    }
}

void CGifAnimationWriter::WriteFrames(const std::string& path) const {
    FileHandle file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        // errno still holds fopen's failure because nothing runs in between.
        throw std::runtime_error(std::strerror(errno));
    }
    int openError = 0;
    GifHandle gif(EGifOpen(file.get(), WriteToFile, &openError));
    if (!gif) {
        throw std::runtime_error(GifFailure(openError));
    }
    EGifSetGifVersion(gif.get(), true); // GIF89a: needed for delays and the loop extension
    const ColourMapHandle palette = GreyPalette();
    Check(EGifPutScreenDesc(gif.get(), width_, height_, // logical screen size
                            kColourResolutionBits,      // colour resolution
                            0,                          // background colour index: black
                            palette.get()),             // global colour table
          gif.get(), "screen descriptor");
    PutLoopForever(gif.get());
    // One row buffer is reused for every line of every frame.
    std::vector<GifPixelType> row(static_cast<std::size_t>(width_));
    for (const Frame& frame : frames_) {
        PutFrameControl(gif.get(), frame.delay);
        Check(EGifPutImageDesc(gif.get(), 0, 0, width_, height_, // frame position and size
                               false,                            // interlace: no
                               nullptr),                         // local colour table: none
              gif.get(), "image descriptor");
        for (int y = 0; y < height_; ++y) {
            // Row y starts y × width bytes into the frame.
            const auto start = frame.grey.begin() + static_cast<std::ptrdiff_t>(y) * width_;
            std::copy(start, start + width_, row.begin());
            Check(EGifPutLine(gif.get(), row.data(), width_), gif.get(), "image data");
        }
    }
    int closeError = 0;
    // The gif is released before closing so its deleter cannot close it a second time.
    if (EGifCloseFile(gif.release(), &closeError) == GIF_ERROR) {
        throw std::runtime_error(GifFailure(closeError));
    }
    // The final flush happens in fclose, which is why the file is owned here and its result
    // checked.
    if (std::fclose(file.release()) != 0) {
        throw std::runtime_error(std::strerror(errno));
    }
}
