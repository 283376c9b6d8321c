#include <gtest/gtest.h>

#include "image/RgbImage.h"
#include "support/ImageTestSupport.h"

namespace {

using Rows = std::vector<std::vector<ColorRef>>;

void ExpectPicture(const std::string& name, const std::vector<std::uint8_t>& bytes, const Rows& expected) {
    SCOPED_TRACE(name);
    CTempFolder folder;
    CRgbImage picture;
    ASSERT_TRUE(picture.Load(folder.Write(name, bytes)));
    ASSERT_EQ(picture.Height(), static_cast<int>(expected.size()));
    ASSERT_EQ(picture.Width(), static_cast<int>(expected[0].size()));
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            EXPECT_EQ(PixelAt(picture, x, y), expected[y][x]) << "pixel " << x << "," << y;
        }
    }
}

TEST(PcxReader, PaletteTrueColorMonoAndPlanarPictures) {
    const ColorRef c1 = MakeColorRef(10, 20, 30), c2 = MakeColorRef(200, 100, 0), c3 = MakeColorRef(1, 2, 3);
    const ColorRef cC5 = MakeColorRef(250, 251, 252);
    ByteBuilder wide = SPcxHeader(8, 1, 4, 2, 4);
    wide.Bytes({0xC3, 1, 2, 0xC1, 0xC5, 0xC3, 3}).U8(0x0C); // runs, a literal, an escaped 0xC5
    for (int i = 0; i < 256; ++i) {
        const ColorRef c = i == 1 ? c1 : i == 2 ? c2 : i == 3 ? c3 : i == 0xC5 ? cC5 : 0;
        wide.U8(RedOf(c)).U8(GreenOf(c)).U8(BlueOf(c));
    }
    ExpectPicture("palette.pcx", wide.Data(), {{c1, c1, c1, c2}, {cC5, c3, c3, c3}});

    ByteBuilder trueColor = SPcxHeader(8, 3, 3, 1, 4);
    trueColor.Bytes({10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0});
    ExpectPicture("rgb.pcx", trueColor.Data(),
                  {{MakeColorRef(10, 40, 70), MakeColorRef(20, 50, 80), MakeColorRef(30, 60, 90)}});

    ByteBuilder mono = SPcxHeader(1, 1, 4, 1, 2);
    mono.Bytes({0xA0, 0x00});
    const ColorRef white = MakeColorRef(255, 255, 255);
    ExpectPicture("mono.pcx", mono.Data(), {{white, 0, white, 0}});

    const std::vector<ColorRef> ega = {0, 0, 0, 0, 0, c1, c2};
    ByteBuilder planar = SPcxHeader(1, 4, 2, 1, 2, ega);
    planar.Bytes({0x80, 0, 0x40, 0, 0xC1, 0xC0, 0, 0, 0}); // planes 0 to 3, two bytes each
    ExpectPicture("ega.pcx", planar.Data(), {{c1, c2}});
}

TEST(TgaReader, TypesDepthsAndOrigins) {
    const ColorRef a = MakeColorRef(1, 2, 3), b = MakeColorRef(40, 50, 60), c = MakeColorRef(200, 210, 220);
    const ColorRef d = MakeColorRef(99, 98, 97);

    ByteBuilder bottomUp = STgaHeader(2, 24, 2, 2, 0);
    bottomUp.Bytes({3, 2, 1, 60, 50, 40, /* bottom row */ 220, 210, 200, 97, 98, 99});
    ExpectPicture("bottom.tga", bottomUp.Data(), {{c, d}, {a, b}});

    ByteBuilder rightToLeft = STgaHeader(2, 24, 2, 1, 0x30); // top origin, right to left
    rightToLeft.Bytes({3, 2, 1, 60, 50, 40});
    ExpectPicture("mirrored.tga", rightToLeft.Data(), {{b, a}});

    ByteBuilder runLength = STgaHeader(10, 32, 3, 2, 0x28); // a run crosses from row 0 into row 1
    runLength.Bytes({0x83, 3, 2, 1, 255, 0x01, 60, 50, 40, 0, 220, 210, 200, 128});
    ExpectPicture("rle.tga", runLength.Data(), {{a, a, a}, {a, b, c}});

    ByteBuilder mapped = STgaHeader(1, 8, 3, 1, 0x20, 3, 24);
    mapped.Bytes({3, 2, 1, 60, 50, 40, 220, 210, 200, /* pixels */ 2, 0, 1});
    ExpectPicture("mapped.tga", mapped.Data(), {{c, a, b}});

    ByteBuilder grey = STgaHeader(11, 8, 4, 1, 0x20);
    grey.Bytes({0x82, 77, 0x00, 5});
    const ColorRef g77 = MakeColorRef(77, 77, 77);
    ExpectPicture("grey.tga", grey.Data(), {{g77, g77, g77, MakeColorRef(5, 5, 5)}});

    ByteBuilder sixteen = STgaHeader(2, 16, 1, 1, 0x20);
    sixteen.U16(0x7C00 | 0x001F); // red and blue at full
    ExpectPicture("sixteen.tga", sixteen.Data(), {{MakeColorRef(255, 0, 255)}});
}

} // namespace
