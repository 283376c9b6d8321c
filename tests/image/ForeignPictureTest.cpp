#include <gtest/gtest.h>

#include "image/ImageLoader.h"
#include "image/PictureLimits.h"
#include "image/RgbImage.h"

namespace {

const std::string kForeign = std::string(VANTORIX_SOURCE_DIR) + "/tests/image/foreign/";
const std::string kFuzzCorpus = std::string(VANTORIX_SOURCE_DIR) + "/fuzz/corpus/";

std::vector<std::uint8_t> PixelsOf(const std::string& path) {
    CRgbImage picture;
    EXPECT_TRUE(picture.Load(path)) << path;
    return {picture.Bits(), picture.Bits() + picture.ByteSize()};
}

// Variants other programs write by default, each against a PNG of the same pixels.
TEST(ForeignPictures, VariantsOtherProgramsWriteAreReadExactly) {
    const struct {
        const char* file;
        const char* reference;
    } cases[] = {
        {"imagemagick-rle8.bmp", "four.png"},    // runs cover the row's padding
        {"netpbm-1bit-2planes.pcx", "four.png"}, // 16-color header palette
        {"netpbm-1bit-3planes.pcx", "eight.png"}, {"netpbm-2bit-packed.pcx", "four.png"},
        {"imagemagick-tiled.tif", "four.png"}, // uncompressed tiles
        {"tiffcp-tiled.tif", "four.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<std::uint8_t> reference = PixelsOf(kForeign + c.reference);
        ASSERT_EQ(reference.size(), 7u * 5u * 3u);
        EXPECT_EQ(PixelsOf(kForeign + c.file), reference);
    }
}

// Every reader refuses a size beyond the picture limit before allocating for it, and the message
// names the file and the size the file declares.
TEST(ForeignPictures, EveryReaderRefusesOversizedPicturesNamingFileAndSize) {
    const struct {
        const char* file;
        std::int64_t width;
        std::int64_t height;
    } cases[] = {
        {"bmp/rle8-13x16777223.bmp", 13, 16777223},   {"gif/screen-17993x14648.gif", 17993, 14648},
        {"jpeg/sof-14600x14600.jpg", 14600, 14600},   {"png/ihdr-9000x9000.png", 9000, 9000},
        {"pcx/header-9000x9000.pcx", 9000, 9000},     {"tga/header-9000x9000.tga", 9000, 9000},
        {"tiff/page2-16384x16383.tif", 16384, 16383}, // the second page; all pages are read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = kFuzzCorpus + c.file;
        SDecodedPicture picture;
        const SIoResult read = LoadPicture(path, SLoadRequest{}, picture);
        EXPECT_FALSE(read);
        const std::string& error = read.message;
        EXPECT_EQ(error, PictureSizeRefusal(path, c.width, c.height));
        EXPECT_NE(error.find(path), std::string::npos);
        EXPECT_NE(error.find(std::to_string(c.width) + " x " + std::to_string(c.height)), std::string::npos);
    }
}

} // namespace
