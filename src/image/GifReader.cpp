/*
 * Decodes a GIF from memory with giflib, feeding it through ReadFromMemory. CGifDecoder walks the
 * records: a graphics control extension is kept for the next frame, each image is drawn onto a
 * sparse RGBA CGifScreen, and the screen is then stored as an RGB frame, resampled to the
 * requested size when that differs. Disposal is applied only after the frame is stored, so it
 * affects the next frame. ReadGif resets out first and, on failure, keeps nothing but the refused
 * size.
 */
#include "image/GifReader.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include <gif_lib.h>

#include "image/BicubicResampler.h"
#include "image/GifScreen.h"
#include "image/ImageFit.h"
#include "image/PictureLimits.h"

namespace {

// LZW codes are at least 3 bits (a 2-color table) and one code stands for at most 4096 pixels.
constexpr std::uint64_t kMostPixelsPerByte = 4096 * 8 / 3 + 1;

// Read position of the giflib input callback; giflib hands it back through UserData.
struct MemoryInput {
    const std::vector<std::uint8_t>* data;
    std::size_t position;

    std::size_t Remaining() const { return data->size() - position; }
};

// A negative length counts as 0, and a request past the end is cut to what remains, so a short
// read is how the end of the data reaches giflib.
int ReadFromMemory(GifFileType* gif, GifByteType* target, int length) {
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(length, 0)), input->data->size() - input->position);
    if (count == 0) {
        return 0; // an empty vector has no data pointer to copy from
    }
    std::memcpy(target, input->data->data() + input->position, count);
    input->position += count;
    return static_cast<int>(count);
}

// Row order of an interlaced frame: every 8th row from 0, every 8th from 4, every 4th from 2,
// every 2nd from 1.
std::vector<int> RowOrder(int height, bool interlaced) {
    // Example: height 10, interlaced, gives rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) {
            order.push_back(y);
        }
        return order;
    }
    constexpr int kStarts[] = {0, 4, 2, 1};
    constexpr int kSteps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStarts[pass]; y < height; y += kSteps[pass]) {
            order.push_back(y);
        }
    }
    return order;
}

// RGBA pixels as RGB of animated pictures: transparent -> (0, 0, 0), opaque pure black -> (1, 0, 0).
void ToAnimationRgb(const std::uint8_t* rgba, std::size_t count, std::uint8_t* rgb) {
    // Opaque black becomes (1, 0, 0) so it cannot be mistaken for transparent (0, 0, 0).
    for (std::size_t p = 0; p < count; ++p, rgba += 4, rgb += 3) {
        const bool opaque = rgba[3] != 0;
        const bool black = rgba[0] == 0 && rgba[1] == 0 && rgba[2] == 0;
        rgb[0] = opaque ? (black ? 1 : rgba[0]) : 0;
        rgb[1] = opaque ? rgba[1] : 0;
        rgb[2] = opaque ? rgba[2] : 0;
    }
}

class CGifDecoder {
public:
    // The screen has the logical screen size from the GIF header; frames are placed on it at their
    // own offsets.
    CGifDecoder(GifFileType* gif, const MemoryInput& input, const SLoadRequest& request, SDecodedPicture& out)
        : gif_(gif), input_(input), request_(request), out_(out), width_(gif->SWidth), height_(gif->SHeight),
          screen_(width_, height_) {}

    // The output size comes from FitByLargerRatio with the request's bounds. The loop stops at the
    // terminator, after the first frame when not all frames are wanted, or at the first error; an
    // error after a stored frame still leaves the earlier frames as the result.
    bool Decode() {
        if (!AcceptDeclaredSize(width_, height_, out_)) {
            return false;
        }
        target_ =
            FitByLargerRatio(width_, height_, request_.maxWidth, request_.maxHeight, request_.allowEnlarge);
        out_.width = target_.width;
        out_.height = target_.height;
        while (!Finished()) {
            if (!NextRecord()) {
                break;
            }
        }
        return !out_.frames.empty();
    }

private:
    bool Finished() const { return ended_ || (!request_.allFrames && !out_.frames.empty()); }

    bool NextRecord() {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif_, &record) == GIF_ERROR) {
            return false;
        }
        switch (record) {
        case EXTENSION_RECORD_TYPE:
            return ReadExtension();
        case IMAGE_DESC_RECORD_TYPE:
            return ReadFrame();
        case TERMINATE_RECORD_TYPE:
            ended_ = true;
            return true;
        default:
            return false;
        }
    }

    // A graphics control block needs at least 4 data bytes (block[0] is its length). The remaining
    // sub-blocks are read to the end so that giflib is positioned at the next record.
    bool ReadExtension() {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) {
            return false;
        }
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
            hasControl_ = DGifExtensionToGCB(block[0], block + 1, &control_) == GIF_OK;
        }
        while (block != nullptr) {
            if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) {
                return false;
            }
        }
        return true;
    }

    // Every limit is checked before any pixel is decoded: a color map must exist, the frame size
    // must be accepted, the data left must be able to code it, and the frame count and total
    // output size with one more frame must stay within limits.
    bool ReadFrame() {
        if (DGifGetImageDesc(gif_) == GIF_ERROR) {
            return false;
        }
        const GifImageDesc& frame = gif_->Image;
        const ColorMapObject* colors = frame.ColorMap != nullptr ? frame.ColorMap : gif_->SColorMap;
        if (colors == nullptr || !IsAcceptedPictureSize(frame.Width, frame.Height, 1) || !CanFill(frame) ||
            out_.frames.size() >= kMaxPictureFrames ||
            !IsAcceptedPictureSize(target_.width, target_.height, out_.frames.size() + 1)) {
            return false;
        }
        const int disposal = hasControl_ ? control_.DisposalMode : DISPOSAL_UNSPECIFIED;
        const int transparent = hasControl_ ? control_.TransparentColor : NO_TRANSPARENT_COLOR;
        std::optional<CGifScreen> saved;
        // For restore-to-previous disposal, the screen is copied before drawing and put back once
        // the frame is stored.
        if (disposal == DISPOSE_PREVIOUS) {
            saved = screen_;
        }
        if (!DrawFrame(frame, *colors, transparent)) {
            return false;
        }
        out_.frames.push_back(CurrentFrame());
        out_.delays.push_back(hasControl_ ? control_.DelayTime : -1);
        // A control block applies to one frame only; a frame without one gets delay -1.
        hasControl_ = false;
        Dispose(frame, disposal, saved);
        return true;
    }

    // Whether the data left can code the frame's pixels at all.
    bool CanFill(const GifImageDesc& frame) const {
        // Example: with 10 bytes left at most 10 * 10923 = 109230 pixels can be coded, so a 1000 x
        // 1000 frame is refused up front.
        const auto pixels =
            static_cast<std::uint64_t>(frame.Width) * static_cast<std::uint64_t>(frame.Height);
        return pixels <= kMostPixelsPerByte * input_.Remaining();
    }

    bool DrawFrame(const GifImageDesc& frame, const ColorMapObject& colors, int transparent) {
        // Tiles under the frame are allocated before drawing, because Pixel writes into them.
        screen_.Include(frame.Left, frame.Top, frame.Width, frame.Height);
        std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
        for (int row : RowOrder(frame.Height, frame.Interlace)) {
            // Every line is decoded even when off the screen, to keep giflib in step with the
            // data.
            if (DGifGetLine(gif_, line.data(), frame.Width) == GIF_ERROR) {
                return false;
            }
            const int y = frame.Top + row;
            if (y < 0 || y >= height_) {
                continue;
            }
            for (int i = 0; i < frame.Width; ++i) {
                const int x = frame.Left + i;
                const int index = line[static_cast<std::size_t>(i)];
                if (x < 0 || x >= width_ || index == transparent || index >= colors.ColorCount) {
                    continue; // out-of-map indices show through like transparent ones
                }
                std::uint8_t* pixel = screen_.Pixel(x, y);
                const GifColorType& color = colors.Colors[index];
                pixel[0] = color.Red;
                pixel[1] = color.Green;
                pixel[2] = color.Blue;
                pixel[3] = 255;
            }
        }
        return true;
    }

    void Dispose(const GifImageDesc& frame, int disposal, std::optional<CGifScreen>& saved) {
        if (disposal == DISPOSE_PREVIOUS) {
            // Background disposal returns the frame's area to transparent zeros.
            screen_ = std::move(*saved);
        } else if (disposal == DISPOSE_BACKGROUND) {
            screen_.Clear(frame.Left, frame.Top, frame.Width, frame.Height);
        }
    }

    // The screen at the output size with the transparency convention applied. Unfitted, only the
    // tiles frames were placed on are converted: the rest is transparent, (0, 0, 0) already.
    std::vector<std::uint8_t> CurrentFrame() const {
        if (target_.width != width_ || target_.height != height_) {
            // The RGBA screen is resampled and then converted, so edge pixels carry the
            // alpha-weighted blend of ResampleBicubic.
            const std::vector<std::uint8_t> rgba = ResampleBicubic(screen_, target_.width, target_.height);
            std::vector<std::uint8_t> rgb(rgba.size() / 4 * 3);
            ToAnimationRgb(rgba.data(), rgba.size() / 4, rgb.data());
            return rgb;
        }
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
                                      3);
        std::vector<SPixelRun> runs;
        // Only allocated tiles yield runs; the rest of rgb stays zero, which is transparent.
        for (int y = 0; y < height_; ++y) {
            screen_.RowRuns(y, runs);
            for (const SPixelRun& run : runs) {
                const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                static_cast<std::size_t>(run.left);
                ToAnimationRgb(run.bits, static_cast<std::size_t>(run.width), rgb.data() + at * 3);
            }
        }
        return rgb;
    }

    GifFileType* gif_;
    const MemoryInput& input_;
    const SLoadRequest& request_;
    SDecodedPicture& out_;
    int width_;
    int height_;
    SFitSize target_;
    CGifScreen screen_;
    GraphicsControlBlock control_{};
    bool hasControl_ = false;
    bool ended_ = false;
};

} // namespace

bool ReadGif(const std::vector<std::uint8_t>& data, const SLoadRequest& request, SDecodedPicture& out) {
    MemoryInput input{&data, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&input, ReadFromMemory, &error);
    if (gif == nullptr) {
        return false;
    }
    // out is reset so that no field of a previous picture survives.
    out = SDecodedPicture{};
    const bool decoded = CGifDecoder(gif, input, request, out).Decode();
    // The file is closed whether or not decoding succeeded.
    DGifCloseFile(gif, &error);
    if (!decoded) {
        SDecodedPicture refused;
        refused.refusedWidth = out.refusedWidth;
        refused.refusedHeight = out.refusedHeight;
        out = std::move(refused);
    }
    return decoded;
}
