/*
 * Checks the writer that saves rendered frames as numbered picture files: name forming, where
 * alpha goes in each format, how TIFF marks premultiplied alpha, that grouped writes all land
 * without temporary files, and that failures name the file and the cause. Each run calls Open,
 * then Write with a frame number and an RGBA frame, then Finish. Results are checked by loading
 * the files back or by reading PNG and TIFF header fields directly.
 */
#include "publish/ImageSequenceWriter.h"
#include "support/IoResultAssert.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <tiffio.h>

namespace {

constexpr int kSide = 16;

// A 16 x 16 RGBA frame, bottom row first: the lower half is opaque red, the upper half
// half-transparent blue.
CRgbImage TestFrame() {
    // Each pixel takes 4 bytes, and only channel 0 or 2 plus the alpha at 3 are set. The TIFF
    // checks below expect the untouched channels to read 0.
    CRgbImage frame;
    frame.Create(kSide, kSide, true);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* pixel = frame.Bits() + (y * kSide + x) * 4;
            const bool lowerHalf = y < kSide / 2;
            pixel[lowerHalf ? 0 : 2] = 255;
            pixel[3] = lowerHalf ? 255 : 128;
        }
    }
    return frame;
}

// The color type byte of a PNG file's header: 6 with alpha, 2 without.
int PngColorType(const std::string& path) {
    // Offset 25 is the IHDR color type after the 8-byte signature, 4 length bytes, 4 type bytes, 4
    // width bytes, 4 height bytes and 1 bit-depth byte. get returns EOF when the file is shorter.
    std::ifstream in(path, std::ios::binary);
    in.seekg(25);
    return in.get();
}

struct STiffCloser {
    // Deleter that lets unique_ptr close the TIFF handle on every return path.
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// The samples of a TIFF file's first pixel, as stored.
std::vector<std::uint8_t> TiffFirstPixel(const std::string& path) {
    std::unique_ptr<TIFF, STiffCloser> tiff(TIFFOpen(path.c_str(), "r"));
    std::uint16_t samples = 0;
    if (!tiff || TIFFGetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples) != 1) {
        return {};
    }
    // Reads the whole of scanline 0 and keeps the first samples-per-pixel bytes as one pixel of
    // 8-bit samples. An empty result means the file did not open or lacked the tag.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(tiff.get())));
    TIFFReadScanline(tiff.get(), row.data(), 0, 0);
    return {row.begin(), row.begin() + samples};
}

// The EXTRASAMPLES entry of a TIFF file: associated (premultiplied) or unassociated alpha; -1
// without one.
int TiffExtraSample(const std::string& path) {
    std::unique_ptr<TIFF, STiffCloser> tiff(TIFFOpen(path.c_str(), "r"));
    std::uint16_t count = 0;
    const std::uint16_t* kinds = nullptr;
    // A count other than one, like a failed open or a missing tag, gives -1.
    if (!tiff || TIFFGetField(tiff.get(), TIFFTAG_EXTRASAMPLES, &count, &kinds) != 1 || count != 1) {
        return -1;
    }
    return kinds[0];
}

TEST(ImageSequenceWriterTest, FrameNumbersHaveAtLeastFiveDigits) {
    // Numbers are zero-padded to five digits but never cut, so 123456 keeps all six.
    EXPECT_EQ(CImageSequenceWriter::FrameNumberText(0), "00000");
    EXPECT_EQ(CImageSequenceWriter::FrameNumberText(42), "00042");
    EXPECT_EQ(CImageSequenceWriter::FrameNumberText(99999), "99999");
    EXPECT_EQ(CImageSequenceWriter::FrameNumberText(123456), "123456");
}

TEST(ImageSequenceWriterTest, NamesFollowFormatAndName) {
    // Frames are folder/Name-NNNNN.ext; the alpha picture adds -alpha- and is a .bmp even when the
    // frames are PNG.
    CImageSequenceWriter png({"/out", "Movie", ImageFormat::Png, 90, false});
    EXPECT_EQ(png.FramePath(0), "/out/Movie-00000.png");
    EXPECT_EQ(png.FramePath(123456), "/out/Movie-123456.png");
    EXPECT_EQ(png.AlphaPath(7), "/out/Movie-alpha-00007.bmp");
    CImageSequenceWriter jpeg({"/out", "Clip", ImageFormat::Jpeg, 90, false});
    EXPECT_EQ(jpeg.FramePath(1), "/out/Clip-00001.jpg");
    CImageSequenceWriter bmp({"/out", "Clip", ImageFormat::Bmp, 90, false});
    EXPECT_EQ(bmp.FramePath(1), "/out/Clip-00001.bmp");
    CImageSequenceWriter tiff({"/out", "Clip", ImageFormat::Tiff, 90, false});
    EXPECT_EQ(tiff.FramePath(1), "/out/Clip-00001.tif");
}

TEST(ImageSequenceWriterTest, AlphaGoesIntoThePngOrIntoASeparateGreyPicture) {
    // Color type 6 means RGBA and 2 RGB; 4 TIFF samples mean RGBA and 3 RGB. With separate set,
    // the frame carries color only beside a grey alpha picture, and BMP without it gets no alpha
    // file.
    struct Case {
        ImageFormat format;
        bool separate;
        int pngColorType; // 0 for the other formats
        int tiffSamples;   // 0 for the other formats
    } cases[] = {
        {ImageFormat::Png, false, 6, 0}, {ImageFormat::Png, true, 2, 0},   {ImageFormat::Jpeg, true, 0, 0},
        {ImageFormat::Bmp, false, 0, 0}, {ImageFormat::Tiff, false, 0, 4}, {ImageFormat::Tiff, true, 0, 3},
    };
    for (const Case& c : cases) {
        CTempFolder folder;
        CImageSequenceWriter writer({folder.File("frames"), "Movie", c.format, 95, c.separate});
        ASSERT_TRUE(Succeeded(writer.Open()));
        ASSERT_TRUE(Succeeded(writer.Write(3, TestFrame())));
        ASSERT_TRUE(Succeeded(writer.Finish()));

        CRgbImage written;
        ASSERT_TRUE(written.Load(writer.FramePath(3)));
        // Top row first in the file: the top row is blue (darkened where a reader mixes in alpha).
        EXPECT_GT(written.Bits()[2], 100) << static_cast<int>(c.format);
        EXPECT_LT(written.Bits()[0], 50) << static_cast<int>(c.format);
        if (c.pngColorType) {
            EXPECT_EQ(PngColorType(writer.FramePath(3)), c.pngColorType);
        }
        if (c.tiffSamples) {
            // The top row is half-transparent blue, its color stored apart from its alpha.
            const std::vector<std::uint8_t> expected = c.tiffSamples == 4
                                                           ? std::vector<std::uint8_t>{0, 0, 255, 128}
                                                           : std::vector<std::uint8_t>{0, 0, 255};
            EXPECT_EQ(TiffFirstPixel(writer.FramePath(3)), expected);
        }

        // The alpha file exists exactly when a separate picture was asked for.
        EXPECT_EQ(std::filesystem::exists(writer.AlphaPath(3)), c.separate) << static_cast<int>(c.format);
        if (c.separate) {
            CRgbImage alpha;
            ASSERT_TRUE(alpha.Load(writer.AlphaPath(3)));
            const std::uint8_t* top = alpha.Bits();
            // The loaded alpha picture has 3 bytes per pixel, top row first. Its first pixel comes
            // from the half-transparent top (128) and its last from the opaque bottom (255), and
            // equal first bytes show it is grey.
            const std::uint8_t* bottom = alpha.Bits() + (kSide * kSide - 1) * 3;
            EXPECT_EQ(top[0], 128);
            EXPECT_EQ(top[1], 128);
            EXPECT_EQ(bottom[0], 255);
        }
    }
}

TEST(ImageSequenceWriterTest, TiffMarksPremultipliedAlphaAsAssociated) {
    const struct {
        bool premultiplied;
        int extraSample;
    } cases[] = {{false, EXTRASAMPLE_UNASSALPHA}, {true, EXTRASAMPLE_ASSOCALPHA}};
    for (const auto& c : cases) {
        CTempFolder folder;
        CImageSequenceWriter::SSettings settings{folder.Path(), "Movie", ImageFormat::Tiff, 90, false};
        // Only the flag differs between the cases, and the expected samples are 0, 0, 255, 128
        // either way. So the flag changes the EXTRASAMPLES tag, not the stored values.
        settings.premultipliedAlpha = c.premultiplied;
        CImageSequenceWriter writer(settings);
        ASSERT_TRUE(Succeeded(writer.Open()));
        ASSERT_TRUE(Succeeded(writer.Write(0, TestFrame())));
        ASSERT_TRUE(Succeeded(writer.Finish()));
        EXPECT_EQ(TiffExtraSample(writer.FramePath(0)), c.extraSample) << c.premultiplied;
        EXPECT_EQ(TiffFirstPixel(writer.FramePath(0)), (std::vector<std::uint8_t>{0, 0, 255, 128}))
            << "the samples are written as given";
    }
}

// Pictures go in place in groups after one flush: every picture lands, whether the run finishes,
// fills several groups or stops early (the writer destroyed without Finish), and no temporary file
// stays behind.
TEST(ImageSequenceWriterTest, EveryWrittenPictureLandsWithoutTemporaryFiles) {
    // With separate alpha each picture gives a BMP plus an alpha file, hence 2 * count files; 70
    // pictures span several groups.
    for (const int count : {1, 70}) {
        for (const bool finished : {true, false}) {
            CTempFolder folder;
            {
                // The enclosing scope destroys the writer before the folder is listed, which
                // covers the case where Finish is skipped.
                CImageSequenceWriter writer({folder.Path(), "Movie", ImageFormat::Bmp, 90, true});
                ASSERT_TRUE(writer.Open());
                for (int i = 0; i < count; ++i) {
                    ASSERT_TRUE(Succeeded(writer.Write(i, TestFrame())));
                }
                if (finished) {
                    ASSERT_TRUE(Succeeded(writer.Finish()));
                }
            }
            int files = 0;
            for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
                // A name beginning with a dot counts as a leftover temporary file.
                EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
                ++files;
            }
            EXPECT_EQ(files, 2 * count) << count << (finished ? " finished" : " stopped early");
        }
    }
}

TEST(ImageSequenceWriterTest, FailuresNameTheFileAndTheCause) {
    CTempFolder folder;
    // A regular file where the output folder should be makes Open fail.
    std::ofstream(folder.File("blocked")) << "a file where the folder should be";
    CImageSequenceWriter blocked({folder.File("blocked"), "Movie", ImageFormat::Png, 90, false});
    const SIoResult refused = blocked.Open();
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.message.find(folder.File("blocked")), std::string::npos);

    CImageSequenceWriter writer({folder.Path(), "Movie", ImageFormat::Png, 90, false});
    ASSERT_TRUE(writer.Open());
    std::filesystem::create_directory(writer.FramePath(0)); // the frame's name is taken by a folder
    const SIoResult failed = writer.Write(0, TestFrame());
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.message.find(writer.FramePath(0)), std::string::npos);
    // The cause is the system's error text for writing to a directory, so this check depends on
    // that wording.
    EXPECT_NE(failed.message.find("Is a directory"), std::string::npos) << failed.message;
}

} // namespace
