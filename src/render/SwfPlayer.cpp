/*
 * Plays a loaded movie into caller pictures. Open loads the movie and builds a display list over
 * its timeline. DrawFrame moves that list to a frame, paints it with a fresh CSwfPainter onto a
 * cairo ARGB32 surface under a fit-and-centre transform, and copies the surface into the picture's
 * bytes. Video decoders are made on first use for each stream and kept across frames; the painter
 * reaches them through a callback to VideoFrame.
 */
#include "render/SwfPlayer.h"

#include <cairo.h>

#include <algorithm>

#include "render/SwfPainter.h"
#include "render/SwfVideoDecoder.h"

namespace {

// The transform from movie twips to the picture's pixels: the movie scaled uniformly to fit,
// centred.
cairo_matrix_t ShowAllMatrix(const SSwfRect& frame, int width, int height) {
    const double movieWidth = static_cast<double>(frame.xMax) - frame.xMin;
    const double movieHeight = static_cast<double>(frame.yMax) - frame.yMin;
    cairo_matrix_t matrix;
    cairo_matrix_init_identity(&matrix);
    // An empty or inverted frame rectangle leaves the identity, so the movie is drawn in unscaled
    // twips.
    if (movieWidth <= 0 || movieHeight <= 0) {
        return matrix;
    }
    // Example: an 11000 × 8000 twip frame in a 600 × 400 picture gives scale min(0.0545, 0.05) =
    // 0.05, a 550 × 400 pixel movie placed 25 pixels from the left.
    const double scale = std::min(width / movieWidth, height / movieHeight);
    cairo_matrix_translate(&matrix, (width - movieWidth * scale) / 2, (height - movieHeight * scale) / 2);
    cairo_matrix_scale(&matrix, scale, scale);
    // cairo applies these to a point in reverse order: first the frame's corner moves to 0, then
    // the scale, then the centring.
    cairo_matrix_translate(&matrix, -frame.xMin, -frame.yMin);
    return matrix;
}

// Premultiplied 32-bit pixels to the picture's R, G, B(, A) bytes.
void CopyOut(cairo_surface_t* surface, CRgbImage& picture) {
    cairo_surface_flush(surface);
    const std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int channels = picture.Channels();
    std::uint8_t* out = picture.Bits();
    for (int y = 0; y < picture.Height(); ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.Width(); ++x, out += channels) {
            const std::uint32_t p = row[x];
            // Read as a native 32-bit word, ARGB32 keeps alpha in the top byte whatever the byte
            // order.
            const std::uint32_t a = p >> 24;
            if (a == 255) { // the usual case: no division
                out[0] = static_cast<std::uint8_t>(p >> 16);
                out[1] = static_cast<std::uint8_t>(p >> 8);
                out[2] = static_cast<std::uint8_t>(p);
                if (channels == 4) {
                    out[3] = 255;
                }
                continue;
            }
            // Undoes the premultiplication with rounding, clamped to 255; e.g. alpha 128 and
            // stored 64 give (16320 + 64) / 128 = 128. Fully transparent pixels become black.
            const auto straight = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(
                    a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
            };
            out[0] = straight(p >> 16 & 0xFF);
            out[1] = straight(p >> 8 & 0xFF);
            out[2] = straight(p & 0xFF);
            if (channels == 4) {
                out[3] = static_cast<std::uint8_t>(a);
            }
        }
    }
}

} // namespace

CSwfPlayer::CSwfPlayer() = default;
CSwfPlayer::~CSwfPlayer() = default;

bool CSwfPlayer::Open(const std::string& path) {
    // Decoders keep a reference to movie_ and a stream index into it, so they are dropped before
    // it loads anew.
    videoDecoders_.clear();
    list_.reset();
    open_ = movie_.Load(path);
    if (open_) {
        list_ = std::make_unique<CSwfDisplayList>(movie_.Timeline());
    }
    return open_;
}

ColorRef CSwfPlayer::MovieBackgroundColor() const {
    const SSwfColor& c = movie_.BackgroundColor();
    return MakeColorRef(c.r, c.g, c.b);
}

const SSwfBitmap* CSwfPlayer::VideoFrame(std::size_t stream, int number) {
    // operator[] inserts an empty slot on first use; the decoder made here stays for later frames,
    // so playing forward costs one decode per frame.
    std::unique_ptr<CSwfVideoDecoder>& decoder = videoDecoders_[stream];
    if (!decoder) {
        decoder = std::make_unique<CSwfVideoDecoder>(movie_, stream);
    }
    return decoder->Frame(number);
}

bool CSwfPlayer::DrawFrame(int frame, CRgbImage& picture) {
    if (!open_ || picture.IsEmpty()) {
        return false;
    }
    list_->GotoFrame(frame);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.Width(), picture.Height());
    cairo_t* cr = cairo_create(surface);
    // An RGBA picture skips the fill: a new cairo image surface starts fully transparent.
    if (!picture.HasAlpha()) {
        const ColorRef background = backgroundOverride_.value_or(MovieBackgroundColor());
        cairo_set_source_rgb(cr, RedOf(background) / 255.0, GreenOf(background) / 255.0,
                             BlueOf(background) / 255.0);
        cairo_paint(cr);
    }
    const cairo_matrix_t showAll = ShowAllMatrix(movie_.FrameRect(), picture.Width(), picture.Height());
    cairo_set_matrix(cr, &showAll);
    CSwfPainter painter(movie_,
                        [this](std::size_t stream, int number) { return VideoFrame(stream, number); });
    // A frame cut short by the painter's bounds is still copied out; the movie only records that
    // content was left out.
    if (!painter.Draw(cr, *list_)) {
        movie_.NoteLeftOut("content beyond the player's limits");
    }
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    // On a cairo error the picture is left untouched and false is returned.
    if (drawn) {
        CopyOut(surface, picture);
    }
    cairo_surface_destroy(surface);
    return drawn;
}

std::string CSwfPlayer::LeftOutNotice() const {
    if (movie_.LeftOut().empty()) {
        return {};
    }
    std::string list;
    for (const std::string& what : movie_.LeftOut()) {
        list += (list.empty() ? "" : ", ") + what;
    }
    return "Parts of the SWF movie cannot be shown and are left out: " + list + ".";
}
