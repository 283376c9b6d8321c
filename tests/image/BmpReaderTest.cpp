/*
 * Tests the BMP reader by building BMP files byte by byte in memory and checking the decoded
 * pixels. BuildBmp writes the file header, a 12-byte core header or the longer info header, the
 * palette and the caller's stored pixel bytes. PackRows turns top-first rows of values into padded
 * stored rows, bottom row first unless asked for top-down, and MakePalette and IndexGrid supply
 * varied palettes and index patterns. Most cases go through LoadBmp, which writes the bytes to a
 * temporary file and loads them into a CRgbImage; the refusal case calls ReadBmp directly on the
 * bytes.
 */
#include <gtest/gtest.h>

#include "image/BmpReader.h"
#include "image/RgbImage.h"
#include "support/ImageTestSupport.h"

namespace {

// One synthetic BMP for BuildBmp. A headerSize of 12 selects the core layout with 16-bit sizes and
// 3-byte palette entries; any other value writes the longer field set with that value as its size.
struct BmpSpec {
    int width;
    int height; // negative: rows stored top-down
    int bitsPerPixel;
    std::uint32_t compression;
    std::vector<ColorRef> palette;
    std::vector<std::uint8_t> pixels; // as stored in the file
    std::uint32_t headerSize = 40;
};

// The pixel offset counts every byte before the pixels: with a 40-byte header and 16 colours it is
// 14 + 40 + 16 * 4 = 118, and the declared file size is 118 plus the pixel bytes.
std::vector<std::uint8_t> BuildBmp(const BmpSpec& spec) {
    const bool core = spec.headerSize == 12;
    // Core palette entries are blue, green, red triples; the longer layout adds a zero fourth byte
    // to each.
    const std::uint32_t paletteBytes = static_cast<std::uint32_t>(spec.palette.size()) * (core ? 3 : 4);
    const std::uint32_t offset = 14 + spec.headerSize + paletteBytes;
    ByteBuilder bmp;
    // Signature, total file size, a zero reserved field, then the offset of the pixel data.
    bmp.U8('B').U8('M').U32(offset + static_cast<std::uint32_t>(spec.pixels.size())).U32(0).U32(offset);
    bmp.U32(spec.headerSize);
    if (core) {
        bmp.U16(spec.width).U16(spec.height).U16(1).U16(spec.bitsPerPixel);
    } else {
        // A negative height is cast so its two's-complement bits are written, which is how the
        // top-down cases reach the reader.
        bmp.U32(spec.width).U32(static_cast<std::uint32_t>(spec.height)).U16(1).U16(spec.bitsPerPixel);
        // The compression code comes from the spec: the tests use 0 for plain pixels, 1 for the
        // 8-bit run-length streams and 2 for the 4-bit ones.
        bmp.U32(spec.compression).U32(0).U32(2835).U32(2835).U32(0).U32(0);
    }
    for (ColorRef color : spec.palette) {
        bmp.U8(BlueOf(color)).U8(GreenOf(color)).U8(RedOf(color));
        if (!core) {
            bmp.U8(0);
        }
    }
    // Pixels are appended exactly as given; nothing here pads or reorders them.
    return bmp.Bytes(spec.pixels).Data();
}

// Packs top-first rows of values (palette indices, or 16/24/32-bit pixel values) into stored rows.
std::vector<std::uint8_t> PackRows(const std::vector<std::vector<std::uint32_t>>& rows, int bitsPerPixel,
                                   bool topDown) {
    // The width comes from the first row, so rows must be non-empty and of equal length.
    const std::size_t width = rows[0].size();
    // Rows are padded to a multiple of 4 bytes: 11 pixels at 1 bit give (11 + 31) / 32 * 4 = 4
    // bytes, at 8 bits (88 + 31) / 32 * 4 = 12 bytes.
    const std::size_t stride = (width * bitsPerPixel + 31) / 32 * 4;
    std::vector<std::uint8_t> packed;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Bottom-up files store the last picture row first.
        const auto& row = rows[topDown ? r : rows.size() - 1 - r];
        std::vector<std::uint8_t> line(stride, 0);
        for (std::size_t x = 0; x < width; ++x) {
            if (bitsPerPixel < 8) {
                const std::size_t bit = x * bitsPerPixel;
                // Sub-byte pixels fill each byte from its high bits: at 4 bits pixel 0 shifts by 4
                // and pixel 1 by 0. A value wider than bitsPerPixel would spill into its
                // neighbour.
                line[bit / 8] |= static_cast<std::uint8_t>(row[x] << (8 - bitsPerPixel - bit % 8));
            } else {
                for (int b = 0; b < bitsPerPixel / 8; ++b) {
                    // Wider values go in little-endian, so 0x102030 at 24 bits is stored 30 20 10,
                    // blue first.
                    line[x * (bitsPerPixel / 8) + b] = static_cast<std::uint8_t>(row[x] >> (8 * b));
                }
            }
        }
        packed.insert(packed.end(), line.begin(), line.end());
    }
    return packed;
}

// Deterministic colours; i = 1 gives MakeColorRef(37, 244, 5), since the modulo binds before the
// subtraction.
std::vector<ColorRef> MakePalette(int count) {
    std::vector<ColorRef> palette;
    for (int i = 0; i < count; ++i) {
        palette.push_back(MakeColorRef(i * 37 % 256, 255 - i * 11 % 256, i * 5 % 256));
    }
    return palette;
}

// Index (x * 3 + y * 5) % colors: at x = 2, y = 1 that is 11 with 16 colours and 1 with 2 colours.
std::vector<std::vector<std::uint32_t>> IndexGrid(int width, int height, int colors) {
    std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rows[static_cast<std::size_t>(y)].push_back(
                static_cast<std::uint32_t>((x * 3 + y * 5) % colors));
        }
    }
    return rows;
}

// Fails on the first pixel whose colour is not the palette entry of its expected index; the
// ASSERTs return from this helper only.
void ExpectIndexedPicture(const CRgbImage& picture, const std::vector<std::vector<std::uint32_t>>& indices,
                          const std::vector<ColorRef>& palette) {
    ASSERT_EQ(picture.Height(), static_cast<int>(indices.size()));
    ASSERT_EQ(picture.Width(), static_cast<int>(indices[0].size()));
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            ASSERT_EQ(PixelAt(picture, x, y), palette[indices[y][x]]) << "pixel " << x << "," << y;
        }
    }
}

// A failed load is recorded but the picture is still returned, so the caller's size checks report
// what was read.
CRgbImage LoadBmp(const std::vector<std::uint8_t>& bytes) {
    CTempFolder folder;
    CRgbImage picture;
    EXPECT_TRUE(picture.Load(folder.Write("t.bmp", bytes)));
    return picture;
}

// Each picture is 11 x 3, so every row needs padding, and every palette is full (1 << bits
// colours).
TEST(BmpReader, PalettePicturesOfEveryDepth) {
    struct Case {
        int bits;
        bool topDown;
        std::uint32_t headerSize;
    };
    for (const Case& c :
         {Case{1, false, 40}, {4, false, 40}, {8, false, 40}, {8, true, 40}, {8, false, 12}}) {
        const int colors = 1 << c.bits;
        const auto palette = MakePalette(colors);
        const auto indices = IndexGrid(11, 3, colors);
        // The sign of the height must agree with the row order PackRows used.
        const BmpSpec spec{
            11, c.topDown ? -3 : 3, c.bits, 0, palette, PackRows(indices, c.bits, c.topDown), c.headerSize};
        SCOPED_TRACE(testing::Message()
                     << c.bits << " bits, top-down " << c.topDown << ", header " << c.headerSize);
        ExpectIndexedPicture(LoadBmp(BuildBmp(spec)), indices, palette);
    }
}

TEST(BmpReader, DirectColorDepths) {
    const std::vector<std::vector<std::uint32_t>> rgb = {{0x102030, 0xFFFFFF, 0x000000},
                                                         {0x0A0B0C, 0x7F8081, 0xFF0001}};
    const auto toDepth = [&](auto convert) {
        auto rows = rgb;
        for (auto& row : rows) {
            for (auto& value : row) {
                value = convert(value);
            }
        }
        return rows;
    };
    const auto to555 = [](std::uint32_t v) {
        // Keeps the top 5 bits of each channel: 0x102030 becomes 2 << 10 | 4 << 5 | 6 = 2182.
        return ((v >> 19) & 0x1F) << 10 | ((v >> 11) & 0x1F) << 5 | ((v >> 3) & 0x1F);
    };
    struct Case {
        int bits;
        std::vector<std::vector<std::uint32_t>> stored;
        int tolerance;
    };
    // The 16-bit case is allowed 8 per channel because the three low bits are dropped; the 32-bit
    // case stores a zero fourth byte, since the values have nothing above bit 23.
    const Case cases[] = {{24, rgb, 0}, {32, rgb, 0}, {16, toDepth(to555), 8}};
    for (const Case& c : cases) {
        const CRgbImage picture = LoadBmp(BuildBmp({3, 2, c.bits, 0, {}, PackRows(c.stored, c.bits, false)}));
        ASSERT_EQ(picture.Width(), 3);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                const std::uint32_t v = rgb[y][x];
                const auto bytes = PixelBytes(picture, x, y);
                // Byte 0 is compared with bits 16 to 23, so the loaded image is expected to hold
                // red first.
                EXPECT_NEAR(bytes[0], static_cast<int>(v >> 16 & 0xFF), c.tolerance) << c.bits;
                EXPECT_NEAR(bytes[1], static_cast<int>(v >> 8 & 0xFF), c.tolerance) << c.bits;
                EXPECT_NEAR(bytes[2], static_cast<int>(v & 0xFF), c.tolerance) << c.bits;
            }
        }
    }
}

TEST(BmpReader, RunLengthCodedPictures) {
    const auto palette = MakePalette(16);
    // RLE8, 4 x 3, bottom row first: a run; absolute pixels then a run; a delta then a run.
    const std::vector<std::uint8_t> rle8 = {4, 1, 0, 0, 0, 3, 2, 3, 1, 0, 1, 2, 0, 0, 0, 2, 2, 0, 2, 3, 0, 1};
    // Compression 1 marks the 8-bit stream; the expected rows are listed top-first while the
    // stream starts with the bottom row.
    ExpectIndexedPicture(LoadBmp(BuildBmp({4, 3, 8, 1, palette, rle8})),
                         {{0, 0, 3, 3}, {2, 3, 1, 2}, {1, 1, 1, 1}}, palette);
    // RLE4, 5 x 2: alternating nibbles of a run; absolute nibbles then a run.
    const std::vector<std::uint8_t> rle4 = {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 2, 0x66, 0, 1};
    ExpectIndexedPicture(LoadBmp(BuildBmp({5, 2, 4, 2, palette, rle4})), {{3, 4, 5, 6, 6}, {1, 2, 1, 2, 1}},
                         palette);
}

// Some writers let a run cover the row's padding: the run is cut at the row's end. A run below the
// last row is still an error.
TEST(BmpReader, RunsPastTheRowEndAreCutThere) {
    const auto palette = MakePalette(16);
    const std::vector<std::uint8_t> rle8 = {3, 1, 2, 2, 0, 0, 0, 4, 3, 3, 4, 4, 0, 1};
    ExpectIndexedPicture(LoadBmp(BuildBmp({3, 2, 8, 1, palette, rle8})), {{3, 3, 4}, {1, 1, 1}}, palette);
    const std::vector<std::uint8_t> rle4 = {4, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 1};
    ExpectIndexedPicture(LoadBmp(BuildBmp({3, 2, 4, 2, palette, rle4})), {{3, 4, 5}, {1, 2, 1}}, palette);

    const std::vector<std::uint8_t> belowTheLastRow = {3, 1, 0, 0, 3, 1, 0, 0, 3, 1, 0, 1};
    SDecodedPicture refused;
    // ReadBmp is called on the raw bytes and must return false; the refused output is not
    // inspected.
    EXPECT_FALSE(ReadBmp(BuildBmp({3, 2, 8, 1, palette, belowTheLastRow}), refused));
}

} // namespace
