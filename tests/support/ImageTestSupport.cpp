#include "support/ImageTestSupport.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <tiffio.h>

ByteBuilder& ByteBuilder::U8(unsigned value) {
    data_.push_back(static_cast<std::uint8_t>(value));
    return *this;
}

ByteBuilder& ByteBuilder::U16(unsigned value) {
    return U8(value).U8(value >> 8);
}

ByteBuilder& ByteBuilder::U32(std::uint32_t value) {
    return U16(value & 0xFFFF).U16(value >> 16);
}

ByteBuilder& ByteBuilder::Bytes(const std::vector<std::uint8_t>& bytes) {
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteBuilder& ByteBuilder::Repeat(unsigned value, std::size_t count) {
    data_.insert(data_.end(), count, static_cast<std::uint8_t>(value));
    return *this;
}

CRgbImage MakeGradient(int width, int height, bool withAlpha) {
    CRgbImage picture;
    picture.Create(width, height, withAlpha);
    const int channels = picture.Channels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.Bits() + (static_cast<std::size_t>(y) * width + x) * channels;
            p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
            p[2] = static_cast<std::uint8_t>((x + y) * 7);
            if (withAlpha) {
                p[3] = static_cast<std::uint8_t>(x * 13 + 1);
            }
        }
    }
    return picture;
}

std::vector<int> PixelBytes(const CRgbImage& picture, int x, int y) {
    const std::uint8_t* p = picture.Bits() + (static_cast<std::size_t>(y) * picture.Width() + x) *
                                                 static_cast<std::size_t>(picture.Channels());
    return std::vector<int>(p, p + picture.Channels());
}

ColorRef PixelAt(const CRgbImage& picture, int x, int y) {
    const auto bytes = PixelBytes(picture, x, y);
    return MakeColorRef(bytes[0], bytes[1], bytes[2]);
}

bool WriteGif(const std::string& path, int width, int height, const std::vector<GifFrame>& frames) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (gif == nullptr) {
        return false;
    }
    const GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* palette = GifMakeMapObject(4, colors);
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, palette) == GIF_OK;
    for (const GifFrame& frame : frames) {
        if (frame.hasControl) {
            GraphicsControlBlock control{frame.disposal, false, frame.delay, frame.transparent};
            GifByteType extension[4];
            const std::size_t length = EGifGCBToExtension(&control, extension);
            ok = ok &&
                 EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
        }
        ok = ok && EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                                    nullptr) == GIF_OK;
        std::vector<GifPixelType> indices = frame.indices;
        for (int row = 0; ok && row < frame.height; ++row) {
            ok = EGifPutLine(gif, indices.data() + row * frame.width, frame.width) == GIF_OK;
        }
    }
    GifFreeMapObject(palette);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

bool WriteTiff(const std::string& path, int width, int height, const std::vector<ColorRef>& pages) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) {
        return false;
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    bool ok = true;
    for (ColorRef color : pages) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 64);
        for (int x = 0; x < width; ++x) {
            row[x * 3] = static_cast<std::uint8_t>(RedOf(color));
            row[x * 3 + 1] = static_cast<std::uint8_t>(GreenOf(color));
            row[x * 3 + 2] = static_cast<std::uint8_t>(BlueOf(color) ^ (x & 1)); // columns tell apart
        }
        for (int y = 0; ok && y < height; ++y) {
            ok = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
        }
        ok = ok && TIFFWriteDirectory(tiff) == 1;
    }
    TIFFClose(tiff);
    return ok;
}

ByteBuilder SPcxHeader(int bitsPerPixel, int planes, int width, int height, int bytesPerLine,
                      const std::vector<ColorRef>& egaPalette) {
    ByteBuilder pcx;
    pcx.U8(0x0A).U8(5).U8(1).U8(bitsPerPixel);        // maker, version, run-length coding, depth
    pcx.U16(0).U16(0).U16(width - 1).U16(height - 1); // window
    pcx.U16(72).U16(72);                              // resolution
    for (std::size_t i = 0; i < 16; ++i) {            // 16-color palette
        const ColorRef c = i < egaPalette.size() ? egaPalette[i] : 0;
        pcx.U8(RedOf(c)).U8(GreenOf(c)).U8(BlueOf(c));
    }
    pcx.U8(0).U8(planes).U16(bytesPerLine).U16(1).Repeat(0, 58); // reserved, planes, line, palette info,
                                                                 // filler
    return pcx;
}

ByteBuilder STgaHeader(int type, int bits, int width, int height, int descriptor, int mapLength, int mapBits) {
    ByteBuilder tga;
    tga.U8(0).U8(mapLength > 0 ? 1 : 0).U8(type); // id length, color map present, image type
    tga.U16(0).U16(mapLength).U8(mapBits);        // color map first entry, length, entry size
    tga.U16(0).U16(0).U16(width).U16(height);     // origin, size
    return tga.U8(bits).U8(descriptor);           // depth, descriptor
}

double PicturePsnr(const CRgbImage& expected, const CRgbImage& actual) {
    if (expected.Width() != actual.Width() || expected.Height() != actual.Height() || expected.IsEmpty()) {
        return 0;
    }
    double squares = 0;
    for (int y = 0; y < expected.Height(); ++y) {
        for (int x = 0; x < expected.Width(); ++x) {
            const auto a = PixelBytes(expected, x, y);
            const auto b = PixelBytes(actual, x, y);
            for (int c = 0; c < 3; ++c) {
                squares += (a[c] - b[c]) * (a[c] - b[c]);
            }
        }
    }
    const double mean = squares / (3.0 * expected.Width() * expected.Height());
    return mean == 0 ? 1000 : 10 * std::log10(255.0 * 255.0 / mean);
}

void WriteMovie(const std::string& path, int width, int height) {
    // The frame rectangle in twips: a 5-bit field size of 16, then Xmin, Xmax, Ymin, Ymax.
    std::string bits = "10000";
    for (const int twips : {0, width * 20, 0, height * 20}) {
        for (int i = 15; i >= 0; --i) {
            bits += ((twips >> i) & 1) ? '1' : '0';
        }
    }
    bits.resize((bits.size() + 7) / 8 * 8, '0');
    std::vector<char> bytes = {'F', 'W', 'S', 6, 100, 0, 0, 0};
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        bytes.push_back(static_cast<char>(std::stoi(bits.substr(i, 8), nullptr, 2)));
    }
    const char rateAndCount[] = {0, 12, 24, 0}; // 12 frames per second, 24 frames
    bytes.insert(bytes.end(), rateAndCount, rateAndCount + 4);
    bytes.resize(100, 0);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
