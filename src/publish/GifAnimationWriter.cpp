/*
 * Writes an animated GIF with giflib into the temporary file of a CReplacingFile. Open checks the
 * size, creates the file and writes the screen descriptor and the looping extension. Each Write
 * turns the bottom-up frame into top-down input, comparing it with the last frame in previous_,
 * and has CGifQuantiser choose a palette for the changed rectangle. That rectangle is then stored
 * with its own palette and delay. Finish closes the giflib file and commits it over the path; Open
 * must succeed before Write or Finish is called.
 */
#include "publish/GifAnimationWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr float kDefaultFramesPerSecond = 20.0f;
constexpr std::uint16_t kLoopForever = 0;

std::size_t PixelCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// Hundredths of a second from the start to the start of frame index.
long long FrameStart(int index, float framesPerSecond) {
    // Measured from frame 0 rather than summed per frame, so rounding does not build up: at 30
    // frames per second frame 1 starts at 3 and frame 2 at 7 (6.67 rounded).
    return std::llround(index * 100.0 / framesPerSecond);
}

int PaletteSlots(std::size_t colors) {
    // A GIF colour map has a power of two entries: 5 colours need 3 bits, so 8 slots.
    return 1 << GifBitSize(static_cast<int>(std::max<std::size_t>(colors, 2)));
}

} // namespace

CGifAnimationWriter::CGifAnimationWriter(SSettings settings)
    : settings_(std::move(settings)), quantiser_(1 << std::clamp(settings_.colorBits, 1, 8)) {
}

CGifAnimationWriter::~CGifAnimationWriter() {
    // A writer destroyed without Finish, as in a cancelled run, closes the giflib handle and
    // ignores its error.
    if (file_) {
        EGifCloseFile(file_, nullptr);
    }
}

int CGifAnimationWriter::FrameDelay(int index, float framesPerSecond) {
    // A rate of zero or below falls back to 20 frames per second, that is 5 hundredths per frame.
    const float rate = framesPerSecond > 0 ? framesPerSecond : kDefaultFramesPerSecond;
    return static_cast<int>(FrameStart(index + 1, rate) - FrameStart(index, rate));
}

SIoResult CGifAnimationWriter::Open() {
    const int width = settings_.width, height = settings_.height;
    if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension) {
        return Fail("a GIF animation can be 1 to " + std::to_string(kMaxDimension) +
                    " pixels wide and high, not " + std::to_string(width) + " x " + std::to_string(height));
    }
    if (const SIoResult created = replacing_.Create(settings_.path); !created) {
        return Fail(created.message);
    }
    // giflib creates its files readable by the owner only; this one already has the mode it keeps.
    int status = 0;
    file_ = EGifOpenFileName(replacing_.TemporaryPath().c_str(), false, &status);
    if (!file_) {
        return Fail(std::strerror(errno));
    }
    // True selects GIF89, which the graphics control and application extensions need.
    EGifSetGifVersion(file_, true);
    // No global palette: every frame brings its own.
    const int colorResolution = 8;
    if (EGifPutScreenDesc(file_, width, height, colorResolution, 0, nullptr) == GIF_ERROR ||
        !WriteLoopExtension()) {
        return Fail("the file could not be written (is the disk full?)");
    }
    // previous_ starts at zero, but hasPrevious_ makes every pixel of the first frame count as
    // drawn.
    previous_.assign(PixelCount(width, height) * 4, 0);
    input_.assign(PixelCount(width, height) * 4, 0);
    return SIoResult::Success();
}

bool CGifAnimationWriter::WriteLoopExtension() {
    static const char application[] = "NETSCAPE2.0";
    // The repeat count is little-endian, and 0 means loop forever.
    const unsigned char loop[] = {1, kLoopForever & 0xFF, kLoopForever >> 8}; // sub-block id, count
    return EGifPutExtensionLeader(file_, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
           EGifPutExtensionBlock(file_, 11, application) != GIF_ERROR &&
           EGifPutExtensionBlock(file_, sizeof loop, loop) != GIF_ERROR &&
           EGifPutExtensionTrailer(file_) != GIF_ERROR;
}

// Fills input_ from the frame (top row first) and returns the rectangle of the pixels to draw:
// with an opaque background those that differ from the last frame, with a transparent one those
// at least half opaque. Every other pixel gets alpha 0.
CGifAnimationWriter::SRectangle CGifAnimationWriter::PrepareInput(const CRgbImage& rgbaBottomUp) {
    const int width = settings_.width, height = settings_.height;
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        // Output row y comes from source row height - 1 - y, since frames arrive bottom row first.
        const std::uint8_t* source = rgbaBottomUp.Bits() + PixelCount(width, height - 1 - y) * 4;
        std::uint8_t* previous = previous_.data() + PixelCount(width, y) * 4;
        std::uint8_t* input = input_.data() + PixelCount(width, y) * 4;
        for (int x = 0; x < width; ++x, source += 4, previous += 4, input += 4) {
            const bool drawn = settings_.transparent ? source[3] >= CGifQuantiser::kOpaqueFrom
                                                     : !hasPrevious_ || std::memcmp(source, previous, 3) != 0;
            // Every pixel is copied, drawn or not, so the next frame is compared with the true
            // last frame.
            std::memcpy(previous, source, 4);
            if (!drawn) {
                std::memset(input, 0, 4);
                continue;
            }
            std::memcpy(input, source, 3);
            input[3] = 255;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    hasPrevious_ = true;
    if (right < 0) {
        return {0, 0, 1, 1}; // nothing to draw: one transparent pixel keeps the frame's time
    }
    // For example, changes only at x 3..5 on row 10 give {3, 10, 3, 1}.
    return {left, top, right - left + 1, bottom - top + 1};
}

SIoResult CGifAnimationWriter::Write(int index, const CRgbImage& rgbaBottomUp) {
    // PrepareInput indexes the frame with the settings' size, so any other size or channel count
    // is refused first.
    if (rgbaBottomUp.Channels() != 4 || rgbaBottomUp.Width() != settings_.width ||
        rgbaBottomUp.Height() != settings_.height) {
        return Fail("frame " + std::to_string(index) + " does not have the output size");
    }
    const SRectangle area = PrepareInput(rgbaBottomUp);
    std::vector<const std::uint8_t*> rows;
    // Each row pointer starts at the rectangle's left edge inside the full-width input_, so the
    // quantiser sees only the rectangle.
    for (int y = area.top; y < area.top + area.height; ++y) {
        rows.push_back(input_.data() +
                       (PixelCount(settings_.width, y) + static_cast<std::size_t>(area.left)) * 4);
    }
    CGifQuantiser::SResult quantised;
    if (!quantiser_.Quantise(rows.data(), area.width, area.height, quantised)) {
        return Fail("frame " + std::to_string(index) + " could not be reduced to a palette");
    }
    if (!WriteFrame(index, area, quantised)) {
        return Fail("frame " + std::to_string(index) + " could not be written (is the disk full?)");
    }
    return SIoResult::Success();
}

bool CGifAnimationWriter::WriteFrame(int index, const SRectangle& area,
                                     const CGifQuantiser::SResult& quantised) {
    GraphicsControlBlock control{};
    // On an opaque background the previous frame stays under the new rectangle, which lets
    // unchanged pixels be transparent; on a transparent one the frame's area is cleared before the
    // next.
    control.DisposalMode = settings_.transparent ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = FrameDelay(index, settings_.framesPerSecond);
    control.TransparentColor =
        quantised.transparentIndex >= 0 ? quantised.transparentIndex : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t extensionSize = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(file_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionSize), extension) ==
        GIF_ERROR) {
        return false;
    }

    // Only the first quantised.palette.size() slots are filled below.
    ColorMapObject* palette = GifMakeMapObject(PaletteSlots(quantised.palette.size()), nullptr);
    if (!palette) {
        return false;
    }
    for (std::size_t i = 0; i < quantised.palette.size(); ++i) {
        // Alpha is dropped; transparency is carried only by TransparentColor.
        palette->Colors[i] = {quantised.palette[i].red, quantised.palette[i].green,
                              quantised.palette[i].blue};
    }
    const bool described =
        EGifPutImageDesc(file_, area.left, area.top, area.width, area.height, false, palette) != GIF_ERROR;
    GifFreeMapObject(palette);
    if (!described) {
        return false;
    }
    auto* pixels = const_cast<GifPixelType*>(quantised.indices.data());
    // Indices cover the whole rectangle, row by row with the top row first, as one non-interlaced
    // run.
    return EGifPutLine(file_, pixels, area.width * area.height) != GIF_ERROR;
}

SIoResult CGifAnimationWriter::Finish() {
    // file_ is cleared first, so the destructor never closes the handle a second time.
    GifFileType* file = file_;
    file_ = nullptr;
    int status = 0;
    if (EGifCloseFile(file, &status) == GIF_ERROR) {
        // A file that could not be closed is discarded, so the path keeps what it held before.
        replacing_.Discard();
        return Fail("the file could not be finished (is the disk full?)");
    }
    const SIoResult committed = replacing_.Commit();
    return committed ? committed : Fail(committed.message);
}

SIoResult CGifAnimationWriter::Fail(const std::string& cause) const {
    return SIoResult::Failure("Cannot write the GIF animation " + settings_.path + ": " + cause);
}
