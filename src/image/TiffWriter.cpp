/*
 * Writes an 8-bit RGB or RGBA TIFF to the temporary path of a CReplacingFile with libtiff;
 * committing the file is left to the caller. WriteTiff opens the file with libtiff's messages
 * silenced, then sets every tag through SetFields before any data. WriteRows packs each row into a
 * contiguous buffer and writes it as one scanline, and a flush ends the write. The result is fixed
 * before the handle is closed.
 */
#include "image/TiffWriter.h"

#include "base/ReplacingFile.h"
#include "image/PictureWriteFailure.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include <tiffio.h>

namespace {

// Fast deflate with the horizontal predictor: frames are mostly flat or smoothly shaded.
constexpr int kDeflateLevel = 2;

int IgnoreMessage(TIFF*, void*, const char*, const char*, va_list) {
    return 1; // handled: the caller reports the failure itself
}

// Lets the unique_ptr run TIFFClose on every return path once the file is open.
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// The tags are set before the first scanline, since libtiff fixes the layout once data is written.
void SetFields(TIFF* tiff, const SPixelView& picture, int channels, bool associatedAlpha) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(picture.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(picture.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, kDeflateLevel);
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // A requested size of 0 lets libtiff pick the rows per strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    // The fourth sample is declared as alpha, associated or unassociated as asked.
    if (channels == 4) {
        const std::uint16_t extra[] = {associatedAlpha ? std::uint16_t{EXTRASAMPLE_ASSOCALPHA}
                                                       : std::uint16_t{EXTRASAMPLE_UNASSALPHA}};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
}

// Copies only the first channels bytes of each pixel, so a 4-channel view written with 3 channels
// drops its alpha.
bool WriteRows(TIFF* tiff, const SPixelView& picture, int channels) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) *
                                  static_cast<std::size_t>(channels));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                row[static_cast<std::size_t>(x * channels + c)] = picture.Pixel(x, y)[c];
            }
        }
        if (TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) < 0) {
            return false;
        }
    }
    return true;
}

} // namespace

SIoResult WriteTiff(CReplacingFile& file, const SPixelView& picture, bool withAlpha, bool associatedAlpha) {
    // errno is cleared so that any errno seen after a failure comes from this write.
    errno = 0;
    if (picture.bits == nullptr || picture.width < 1 || picture.height < 1) {
        return PictureWriteFailure();
    }
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, IgnoreMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreMessage, nullptr);
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpenExt(file.TemporaryPath().c_str(), "w", options));
    TIFFOpenOptionsFree(options);
    if (!tiff) {
        return PictureWriteFailure();
    }
    // For example, withAlpha on a 3-channel picture still writes RGB; only withAlpha and 4
    // channels give RGBA.
    const int channels = withAlpha && picture.channels == 4 ? 4 : 3;
    SetFields(tiff.get(), picture, channels, associatedAlpha);
    // The flush runs only when every row was written.
    const bool written = WriteRows(tiff.get(), picture, channels) && TIFFFlush(tiff.get()) == 1;
    const SIoResult result = written ? SIoResult::Success() : PictureWriteFailure();
    // TIFFClose reports nothing, so a failing flush above is the last word on the file.
    tiff.reset();
    return result;
}
