/*
 * Tests CRgbImage's writers and Load through files in a temporary folder. BMP and PNG must give
 * back identical pixels, JPEG must come within 8 per channel, and Load is checked for its choice
 * of reader by file name, for fitting into a box, for nearest-pixel shrinking and for leaving the
 * image empty on failure. LargestDifference measures the largest channel gap, Smooth makes gentle
 * gradients that JPEG keeps well, and WriteProgressiveJpeg drives libjpeg directly to get a kind
 * of file the writers do not produce. The last test caps the file size so each writer fails
 * part-way and must leave the earlier file in place.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <jpeglib.h>

#include "image/RgbImage.h"
#include "support/FileContents.h"
#include "support/FileSizeLimit.h"
#include "support/ImageTestSupport.h"
#include "support/TempFolder.h"

namespace {

// Walks a's size only, so b must be at least as large; two empty pictures give 0.
int LargestDifference(const CRgbImage& a, const CRgbImage& b) {
    int largest = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const auto pa = PixelBytes(a, x, y);
            const auto pb = PixelBytes(b, x, y);
            for (int c = 0; c < 3; ++c) {
                largest = std::max(largest, std::abs(pa[c] - pb[c]));
            }
        }
    }
    return largest;
}

// Packed three bytes per pixel with no row padding. Channel 0 rises by 2 per column and wraps
// through the cast once x passes 107, as it does in the 2000-pixel picture.
CRgbImage Smooth(int width, int height) {
    CRgbImage picture;
    picture.Create(width, height, false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.Bits() + (y * width + x) * 3;
            p[0] = static_cast<std::uint8_t>(40 + x * 2);
            p[1] = static_cast<std::uint8_t>(60 + y * 2);
            p[2] = 128;
        }
    }
    return picture;
}

TEST(ImageCodecs, LosslessWritersRoundTrip) {
    CTempFolder folder;
    struct Case {
        const char* name;
        SIoResult (*save)(const CRgbImage&, const std::string&);
    };
    // The upper-case extension checks that the PNG writer and reader do not depend on the case of
    // the name.
    const Case cases[] = {
        {"odd.bmp", [](const CRgbImage& p, const std::string& f) { return p.SaveBmp(f); }},
        {"odd.png", [](const CRgbImage& p, const std::string& f) { return p.SavePng(f, false); }},
        {"odd.PNG", [](const CRgbImage& p, const std::string& f) { return p.SavePng(f, true); }},
    };
    for (bool withAlpha : {false, true}) {
        // Seven pixels of 3 bytes make 21-byte rows, which BMP must pad to 24.
        const CRgbImage original = MakeGradient(7, 5, withAlpha); // 7 * 3 bytes: padded BMP rows
        for (const Case& c : cases) {
            ASSERT_TRUE(c.save(original, folder.File(c.name))) << c.name;
            CRgbImage loaded;
            ASSERT_TRUE(loaded.Load(folder.File(c.name))) << c.name;
            EXPECT_TRUE(loaded.IsLoaded());
            ASSERT_EQ(loaded.Width(), 7);
            ASSERT_EQ(loaded.Height(), 5);
            // Three channels are expected even when the saved gradient had alpha.
            EXPECT_EQ(loaded.Channels(), 3);
            EXPECT_EQ(LargestDifference(original, loaded), 0) << c.name;
        }
    }
}

TEST(ImageCodecs, PngKeepsAlphaOnlyWhenAsked) {
    CTempFolder folder;
    const CRgbImage original = MakeGradient(6, 4, true);
    for (bool withAlpha : {false, true}) {
        const std::string path = folder.File(withAlpha ? "rgba.png" : "rgb.png");
        ASSERT_TRUE(original.SavePng(path, withAlpha));
        // The file size only appears in the failure message.
        const auto size = std::filesystem::file_size(path);
        // Byte 25 of a PNG is the color type: 2 RGB, 6 RGBA.
        std::vector<char> header(26);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        // The file is assumed to open, since SavePng just succeeded.
        ASSERT_EQ(std::fread(header.data(), 1, header.size(), file), header.size());
        std::fclose(file);
        EXPECT_EQ(header[25], withAlpha ? 6 : 2) << size;
    }
}

TEST(ImageCodecs, JpegRoundTripIsCloseAndQualityMatters) {
    CTempFolder folder;
    const CRgbImage original = Smooth(48, 32);
    ASSERT_TRUE(original.SaveJpeg(folder.File("high.jpg"), 95));
    ASSERT_TRUE(original.SaveJpeg(folder.File("low.jpg"), 10));
    // Quality must change the output: quality 10 has to give a smaller file than 95.
    EXPECT_LT(std::filesystem::file_size(folder.File("low.jpg")),
              std::filesystem::file_size(folder.File("high.jpg")));
    CRgbImage loaded;
    ASSERT_TRUE(loaded.Load(folder.File("high.jpg")));
    ASSERT_EQ(loaded.Width(), 48);
    ASSERT_EQ(loaded.Height(), 32);
    EXPECT_LE(LargestDifference(original, loaded), 8);
}

// Progressive files are decoded in many scans; ours writes baseline only, so libjpeg makes one here.
bool WriteProgressiveJpeg(const std::string& path, const CRgbImage& picture) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(picture.Width());
    info.image_height = static_cast<JDIMENSION>(picture.Height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults resets the compression parameters, so quality and progression must be set
    // after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows are packed RGB, width * 3 bytes apart; the const_cast is needed because libjpeg
        // takes non-const row pointers.
        JSAMPROW row = const_cast<JSAMPROW>(picture.Bits() + info.next_scanline * picture.Width() * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // A failed close, for example while flushing, counts as a failed write.
    return std::fclose(file) == 0;
}

TEST(ImageCodecs, ProgressiveJpegLoads) {
    CTempFolder folder;
    const CRgbImage original = Smooth(40, 24);
    ASSERT_TRUE(WriteProgressiveJpeg(folder.File("p.jpg"), original));
    CRgbImage loaded;
    ASSERT_TRUE(loaded.Load(folder.File("p.jpg")));
    ASSERT_EQ(loaded.Width(), 40);
    EXPECT_LE(LargestDifference(original, loaded), 8);
}

TEST(ImageCodecs, ExtensionChoosesTheReader) {
    CTempFolder folder;
    const CRgbImage original = Smooth(16, 16);
    ASSERT_TRUE(original.SaveJpeg(folder.File("a.jpg"), 90));
    std::filesystem::copy_file(folder.File("a.jpg"), folder.File("b.JPG"));
    std::filesystem::copy_file(folder.File("a.jpg"), folder.File("c.jpe"));
    std::filesystem::copy_file(folder.File("a.jpg"), folder.File("d.Jif"));
    // The copies differ from a.jpg only in name, so the expectations below show how Load reacts to
    // the name alone.
    std::filesystem::copy_file(folder.File("a.jpg"), folder.File("e"));
    ASSERT_TRUE(original.SavePng(folder.File("png-named.jpg"), false));
    struct Case {
        const char* name;
        bool loads;
    };
    for (const Case& c : {Case{"b.JPG", true},
                          {"d.Jif", true},
                          {"png-named.jpg", true},
                          {"c.jpe", false},
                          {"e", false},
                          {"missing.png", false}}) {
        // Each case starts from a non-empty picture, so a failed Load must also clear the earlier
        // content.
        CRgbImage picture = MakeGradient(2, 2);
        EXPECT_EQ(picture.Load(folder.File(c.name)).succeeded, c.loads) << c.name;
        EXPECT_EQ(picture.IsLoaded(), c.loads);
        EXPECT_EQ(picture.IsEmpty(), !c.loads) << c.name;
    }
}

TEST(ImageCodecs, LoadFitsIntoTheRequestedBox) {
    CTempFolder folder;
    ASSERT_TRUE(Smooth(2000, 1500).SaveJpeg(folder.File("big.jpg"), 80));
    ASSERT_TRUE(MakeGradient(512, 300).SaveBmp(folder.File("wide.bmp")));
    ASSERT_TRUE(MakeGradient(100, 400).SavePng(folder.File("tall.png"), false));
    ASSERT_TRUE(MakeGradient(30, 20).SavePng(folder.File("small.png"), false));
    ASSERT_TRUE(MakeGradient(30, 20).SaveJpeg(folder.File("small.jpg"), 90));
    struct Case {
        const char* name;
        int maxWidth, maxHeight;
        bool allowEnlarge;
        int width, height;
    };
    // The aspect ratio is kept: 2000 x 1500 into 256 x 256 gives 256 x 192, 512 x 300 gives 256 x
    // 150, 100 x 400 gives 64 x 256. Small pictures grow only when enlarging is allowed, and -1
    // means no box.
    const Case cases[] = {
        {"big.jpg", 256, 256, false, 256, 192}, {"wide.bmp", 256, 256, false, 256, 150},
        {"tall.png", 256, 256, false, 64, 256}, {"small.png", 256, 256, false, 30, 20},
        {"small.png", 60, 60, true, 60, 40},    {"small.jpg", 60, 60, true, 30, 20}, // JPEG is never enlarged
        {"wide.bmp", -1, -1, false, 512, 300},
    };
    for (const Case& c : cases) {
        CRgbImage picture;
        ASSERT_TRUE(picture.Load(folder.File(c.name), c.maxWidth, c.maxHeight, true, c.allowEnlarge))
            << c.name;
        EXPECT_EQ(picture.Width(), c.width) << c.name;
        EXPECT_EQ(picture.Height(), c.height) << c.name;
    }
}

TEST(ImageCodecs, NearestFitPicksSourcePixels) {
    CTempFolder folder;
    const CRgbImage original = MakeGradient(8, 8);
    ASSERT_TRUE(original.SaveBmp(folder.File("g.bmp")));
    CRgbImage half;
    ASSERT_TRUE(half.Load(folder.File("g.bmp"), 4, 4));
    // Rows are chosen counting from the bottom: target row j from the bottom takes source row 2j.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // For y = 3 the source row is 7 and for y = 0 it is 1, while columns take 2x.
            EXPECT_EQ(PixelAt(half, x, y), PixelAt(original, 2 * x, 7 - 2 * (3 - y)));
        }
    }
}

TEST(ImageCodecs, WritersRefuseWhatTheyCannotWrite) {
    CTempFolder folder;
    const CRgbImage empty;
    // A picture with nothing in it is refused by every writer.
    EXPECT_FALSE(empty.SaveBmp(folder.File("e.bmp")));
    EXPECT_FALSE(empty.SavePng(folder.File("e.png"), true));
    EXPECT_FALSE(empty.SaveJpeg(folder.File("e.jpg"), 90));
    const CRgbImage picture = MakeGradient(4, 4);
    // The folder does not exist, so creating the file fails before anything is written.
    const std::string unwritable = folder.File("no-such-folder/x");
    EXPECT_FALSE(picture.SaveBmp(unwritable + ".bmp"));
    EXPECT_FALSE(picture.SavePng(unwritable + ".png", false));
    EXPECT_FALSE(picture.SaveJpeg(unwritable + ".jpg", 90));
}

// A write that fails part-way (at a file-size limit, as on a full disk) leaves the file that was
// there before, and no temporary file.
TEST(ImageCodecs, AFailedWriteKeepsTheEarlierFile) {
    const struct {
        const char* name;
        SIoResult (*save)(const CRgbImage&, const std::string&);
    } cases[] = {
        {"a.bmp", [](const CRgbImage& p, const std::string& f) { return p.SaveBmp(f); }},
        {"a.png", [](const CRgbImage& p, const std::string& f) { return p.SavePng(f, false); }},
        {"a.jpg", [](const CRgbImage& p, const std::string& f) { return p.SaveJpeg(f, 90); }},
        {"a.tif", [](const CRgbImage& p, const std::string& f) { return p.SaveTiff(f, false); }},
    };
    const Bytes old = {'o', 'l', 'd'};
    // 64 x 64 pixels make each file far larger than the 64-byte limit below, so every write is cut
    // off.
    const CRgbImage picture = MakeGradient(64, 64);
    for (const auto& c : cases) {
        CTempFolder folder;
        const std::string path = folder.Write(c.name, old);
        SIoResult written;
        {
            // The limit lives only inside this block, so the checks that follow can read the file
            // again.
            const CFileSizeLimit fullDisk(64);
            written = c.save(picture, path);
        }
        EXPECT_FALSE(written) << c.name;
        // A failure must carry a message.
        EXPECT_FALSE(written.message.empty()) << c.name;
        EXPECT_EQ(ReadFileBytes(path), old) << c.name;
        // Only the earlier file may remain in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
            << c.name << ": a temporary file is left";
    }
}

} // namespace
