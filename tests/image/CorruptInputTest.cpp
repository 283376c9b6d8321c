/*
 * Feeds damaged and lying files of every format to CRgbImage::Load and expects each one to fail,
 * leaving the picture empty, not loaded and with no frames. ValidFiles first makes a valid 24 x 16
 * file of each format (BMP, PNG, JPEG, GIF, TIFF, PCX and run-length TGA); the first test shows
 * they load, so a later failure comes from the damage alone. DamagedFiles truncates each base or
 * swaps it for noise, while LyingFiles patches header fields to zero, huge or inconsistent values
 * or builds small headers by hand. LyingFiles finds its bases by position, so ValidFiles must keep
 * BMP, PNG, JPEG and GIF first, in that order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <zlib.h>

#include "image/RgbImage.h"
#include "support/FileContents.h"
#include "support/ImageTestSupport.h"

namespace {

// The extension becomes the file's suffix, so Load sees the format that name implies; name only
// labels failures.
struct BadFile {
    std::string name;
    std::string extension;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::size_t offset,
                                  const std::vector<std::uint8_t>& values) {
    // offset plus values.size() must stay within bytes; there is no bounds check.
    std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

std::vector<std::uint8_t> BigEndian16(unsigned value) {
    // Only the low 16 bits are kept: 65000 gives {0xFD, 0xE8}.
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// A PNG whose header claims another size, with a valid checksum so that only the size is wrong.
std::vector<std::uint8_t> PngClaiming(std::vector<std::uint8_t> png, std::uint32_t width,
                                      std::uint32_t height) {
    // IHDR stores width at bytes 16 to 19 and height at 20 to 23, big-endian.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    // The CRC covers the 4-byte chunk type and 13 data bytes (offsets 12 to 28) and is stored
    // right after, at 29 to 32.
    const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)); // chunk type and data
    for (int i = 0; i < 4; ++i) {
        png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    return png;
}

// A JPEG whose frame header claims another size.
std::vector<std::uint8_t> JpegClaiming(std::vector<std::uint8_t> jpeg, unsigned width, unsigned height) {
    // Looks for the first baseline frame marker; after the marker, its 2-byte length and 1-byte
    // precision come height at +5 and width at +7. Without that marker the bytes come back
    // unchanged.
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg = Patched(jpeg, i + 5, BigEndian16(height));
            return Patched(jpeg, i + 7, BigEndian16(width));
        }
    }
    return jpeg;
}

std::vector<std::uint8_t> SavedWith(const CTempFolder& folder, const std::string& name,
                                    SIoResult (*save)(const CRgbImage&, const std::string&)) {
    // Each base is a 24 x 16 gradient, the size ValidBasesLoad checks.
    EXPECT_TRUE(save(MakeGradient(24, 16), folder.File(name)));
    return ReadFileBytes(folder.File(name));
}

// Valid small files of every format, each checked to load before it is damaged.
std::vector<BadFile> ValidFiles(const CTempFolder& folder) {
    std::vector<BadFile> files;
    files.push_back({"bmp", "bmp", SavedWith(folder, "v.bmp", [](const CRgbImage& p, const std::string& f) {
                         return p.SaveBmp(f);
                     })});
    files.push_back({"png", "png", SavedWith(folder, "v.png", [](const CRgbImage& p, const std::string& f) {
                         return p.SavePng(f, false);
                     })});
    files.push_back({"jpeg", "jpg", SavedWith(folder, "v.jpg", [](const CRgbImage& p, const std::string& f) {
                         return p.SaveJpeg(f, 90);
                     })});
    std::vector<GifPixelType> indices(24 * 16);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // Indices i * 7 % 4 use palette entries 0 to 3 only.
        indices[i] = static_cast<GifPixelType>(i * 7 % 4);
    }
    EXPECT_TRUE(WriteGif(folder.File("v.gif"), 24, 16, {{0, 0, 24, 16, indices}}));
    files.push_back({"gif", "gif", ReadFileBytes(folder.File("v.gif"))});
    EXPECT_TRUE(WriteTiff(folder.File("v.tif"), 24, 16, {MakeColorRef(1, 2, 3)}));
    files.push_back({"tiff", "tif", ReadFileBytes(folder.File("v.tif"))});
    // The header is followed by 24 * 3 * 16 = 1152 bytes of a single value.
    files.push_back({"pcx", "pcx", SPcxHeader(8, 3, 24, 16, 24).Repeat(0x41, 24 * 3 * 16).Data()});
    ByteBuilder tga = STgaHeader(10, 24, 24, 16, 0);
    for (int row = 0; row < 16; ++row) {
        tga.Bytes({0x80 + 23, 1, 2, 3}); // one run of 24 pixels per row
    }
    files.push_back({"tga rle", "tga", tga.Data()});
    return files;
}

std::vector<BadFile> DamagedFiles(const std::vector<BadFile>& valid) {
    std::vector<BadFile> bad;
    for (const BadFile& file : valid) {
        for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{8}, std::size_t{17},
                                   file.bytes.size() / 2, file.bytes.size() * 9 / 10}) {
            bad.push_back(
                {file.name + " cut to " + std::to_string(length), file.extension,
                 std::vector<std::uint8_t>(file.bytes.begin(),
                                           file.bytes.begin() + static_cast<std::ptrdiff_t>(length))});
        }
        // 300 bytes of one repeated value, with the same extension.
        bad.push_back({file.name + " of noise", file.extension, std::vector<std::uint8_t>(300, 0xA5)});
    }
    return bad;
}

// Where the frame size sits in the GIF of ValidFiles: header and screen (13 bytes), four palette
// entries (12), the control extension (8), then the frame's separator, left and top.
constexpr std::size_t kGifFrameSize = 13 + 12 + 8 + 5;

std::vector<BadFile> LyingFiles(const std::vector<BadFile>& valid) {
    const auto& bmp = valid[0].bytes;
    const auto& png = valid[1].bytes;
    const auto& jpeg = valid[2].bytes;
    const auto& gif = valid[3].bytes;
    // Confirms that kGifFrameSize points just past the separator, so the patches below land on the
    // frame's width and height.
    EXPECT_EQ(gif[kGifFrameSize - 5], 0x2C);                           // image separator
    const std::vector<std::uint8_t> huge32 = {0xA0, 0x86, 0x01, 0x00}; // 100000
    // Sets bits per pixel (offset 28) to 8 and compression (offset 30) to 1, leaving byte 54, just
    // past the 14- and 40-byte headers, for the run codes patched in below.
    const std::vector<std::uint8_t> rle8Header = Patched(Patched(bmp, 28, {8, 0}), 30, {1, 0, 0, 0});
    // BMP fields are little-endian: width sits at 18, height at 22 and the pixel offset at 10, so
    // {0, 4, 0, 0} is a width of 1024 and {0, 0, 0, 0x80} the most negative int. The GIF screen
    // size sits at 6, and {0xE8, 0x03, 0xE8, 0x03} declares a 1000 x 1000 frame.
    return {
        {"bmp 100000 x 100000", "bmp", Patched(Patched(bmp, 18, huge32), 22, huge32)},
        {"bmp width beyond data", "bmp", Patched(bmp, 18, {0, 4, 0, 0})},
        {"bmp height of most negative int", "bmp", Patched(bmp, 22, {0, 0, 0, 0x80})},
        {"bmp zero width", "bmp", Patched(bmp, 18, {0, 0, 0, 0})},
        {"bmp 7 bits per pixel", "bmp", Patched(bmp, 28, {7, 0})},
        {"bmp pixel offset past the end", "bmp", Patched(bmp, 10, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"bmp rle8 run past the row", "bmp", Patched(rle8Header, 54, {200, 1})},
        {"bmp rle8 delta past the picture", "bmp", Patched(rle8Header, 54, {0, 2, 0, 200})},
        {"png 100000 x 100000", "png", PngClaiming(png, 100000, 100000)},
        {"png larger than its data", "png", PngClaiming(png, 3000, 3000)},
        {"png zero width", "png", PngClaiming(png, 0, 16)},
        {"jpeg 65000 x 65000", "jpg", JpegClaiming(jpeg, 65000, 65000)},
        {"jpeg larger than its data", "jpg", JpegClaiming(jpeg, 4000, 4000)},
        {"jpeg zero height", "jpg", JpegClaiming(jpeg, 24, 0)},
        {"gif screen 65535 x 65535", "gif", Patched(gif, 6, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"gif frame 65535 x 65535", "gif", Patched(gif, kGifFrameSize, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"gif frame larger than its data", "gif", Patched(gif, kGifFrameSize, {0xE8, 0x03, 0xE8, 0x03})},
        {"tiff directory count huge", "tif",
         ByteBuilder().Bytes({'I', 'I', 42, 0}).U32(8).U16(0xFFFF).Repeat(0, 40).Data()},
        {"pcx 60000 x 60000", "pcx", SPcxHeader(8, 3, 60000, 60000, 60000).Repeat(0x41, 200).Data()},
        {"pcx zero bytes per line", "pcx", SPcxHeader(8, 3, 24, 16, 0).Repeat(0x41, 200).Data()},
        {"tga zero width", "tga", STgaHeader(2, 24, 0, 16, 0).Repeat(1, 300).Data()},
        {"tga 65535 x 65535 uncompressed", "tga", STgaHeader(2, 24, 65535, 65535, 0).Repeat(1, 300).Data()},
        {"tga rle run past the end", "tga", STgaHeader(10, 24, 2, 2, 0).Bytes({0xFF, 1, 2, 3}).Data()},
        {"tga colour map beyond the data", "tga", STgaHeader(1, 8, 2, 2, 0, 65535, 24).Repeat(1, 30).Data()},
        {"tga 12 bits per pixel", "tga", STgaHeader(2, 12, 2, 2, 0).Repeat(1, 30).Data()},
    };
}

TEST(ImageCorruptInput, ValidBasesLoad) {
    CTempFolder folder;
    for (const BadFile& file : ValidFiles(folder)) {
        CRgbImage picture;
        EXPECT_TRUE(picture.Load(folder.Write("ok." + file.extension, file.bytes))) << file.name;
        EXPECT_EQ(picture.Width(), 24) << file.name;
        EXPECT_EQ(picture.Height(), 16) << file.name;
    }
}

TEST(ImageCorruptInput, DamagedAndLyingFilesFailCleanly) {
    CTempFolder folder;
    const auto valid = ValidFiles(folder);
    auto bad = DamagedFiles(valid);
    const auto lying = LyingFiles(valid);
    bad.insert(bad.end(), lying.begin(), lying.end());
    for (const BadFile& file : bad) {
        // Starts from a loaded 3 x 3 picture so a failed Load has to clear it.
        CRgbImage picture = MakeGradient(3, 3);
        EXPECT_FALSE(picture.Load(folder.Write("bad." + file.extension, file.bytes))) << file.name;
        EXPECT_TRUE(picture.IsEmpty()) << file.name;
        EXPECT_FALSE(picture.IsLoaded()) << file.name;
        EXPECT_EQ(picture.FrameCount(), 0) << file.name;
    }
}

} // namespace
