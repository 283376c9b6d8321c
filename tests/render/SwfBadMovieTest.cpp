#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/SwfPlayer.h"
#include "render/SwfTestMovie.h"
#include "support/ImageTestSupport.h"
#include "support/TempFolder.h"

namespace {

constexpr std::uint32_t kRed = 0xFF0000FF;

std::vector<std::uint8_t> Text(const std::string& text) {
    return {text.begin(), text.end()};
}

// The 8-byte file header and a 20 x 10 pixel stage, 12 frames a second, frame count 1.
std::vector<std::uint8_t> HeaderOnly(const char* signature, std::uint32_t length) {
    CSwfBits bits;
    bits.Bytes(Text(signature)).U8(8).U32(length).Rect(0, 400, 0, 200).U16(12 << 8).U16(1);
    return bits.Data();
}

std::vector<std::uint8_t> Join(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A shape of edgeCount short vertical edges.
std::vector<std::uint8_t> ManyEdgesShape(int id, int edgeCount) {
    CSwfBits body;
    body.U16(static_cast<unsigned>(id)).Rect(0, 400, 0, 200);
    body.U8(1).U8(0x00).U32(0xFF0000FF).U8(0).Bits(1, 4).Bits(0, 4);
    body.Bits(0, 1).Bits(0b00101, 5).Bits(2, 5).Signed(0, 2).Signed(0, 2).Bits(1, 1); // move, fill 1
    for (int i = 0; i < edgeCount; ++i) {
        body.Bits(0b11, 2).Bits(0, 4).Bits(0, 1).Bits(1, 1).Signed(i % 2 ? -1 : 1, 2); // vertical, 2 bits
    }
    body.Bits(0, 6);
    return body.Data();
}

std::vector<std::uint8_t> SpritePlacing(int id, int placedId) {
    CSwfBits body;
    body.U16(static_cast<unsigned>(id)).U16(1);
    body.Bytes(CSwfTestMovie::Framed(26, CSwfTestMovie::PlaceBody({.depth = 1, .characterId = placedId})));
    body.Bytes(CSwfTestMovie::Framed(
        26, CSwfTestMovie::PlaceBody({.depth = 2, .characterId = placedId, .scale = 0.5})));
    body.Bytes(CSwfTestMovie::Framed(1, {})).U16(0);
    return body.Data();
}

CSwfTestMovie StageWithSquare() {
    CSwfTestMovie movie(20, 10);
    movie.RectShape(1, 0, 0, 200, 200, kRed);
    return movie;
}

struct SBadMovie {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool opens;
    std::string notice; // a part of the left-out notice, or "" for none
};

std::vector<SBadMovie> BadMovies() {
    const std::vector<std::uint8_t> good = StageWithSquare().Place({.characterId = 1}).ShowFrame().Bytes();
    std::vector<SBadMovie> cases;
    cases.push_back({"empty file", {}, false, ""});
    cases.push_back({"signature only", Text("FWS"), false, ""});
    cases.push_back({"not a movie", Text("\x89PNG\r\n\x1a\n...."), false, ""});
    cases.push_back({"header cut in its rectangle", {good.begin(), good.begin() + 10}, false, ""});
    cases.push_back(
        {"compressed body that does not inflate", Join(HeaderOnly("CWS", 100), Text("garbage!")), false, ""});
    cases.push_back(
        {"compressed with an absurd length", Join(HeaderOnly("CWS", 0xFFFFFFF0u), Text("x")), false, ""});
    cases.push_back({"cut inside a tag", {good.begin(), good.begin() + 30}, true, "a damaged end"});
    cases.push_back({"tag length past the end",
                     Join(HeaderOnly("FWS", 50), {0xBF, 0x08, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}), true,
                     "a damaged end"});
    cases.push_back({"no frames", HeaderOnly("FWS", 21), true, ""});
    cases.push_back({"a million edges",
                     CSwfTestMovie(20, 10)
                         .Tag(32, ManyEdgesShape(1, 1'000'000))
                         .Place({.characterId = 1})
                         .ShowFrame()
                         .Bytes(),
                     true, "oversized shapes"});
    cases.push_back(
        {"sprite placing itself twice a frame",
         CSwfTestMovie(20, 10).Tag(39, SpritePlacing(5, 5)).Place({.characterId = 5}).ShowFrame().Bytes(),
         true, "beyond the player's limits"});
    cases.push_back({"sprites placing each other",
                     CSwfTestMovie(20, 10)
                         .Tag(39, SpritePlacing(5, 6))
                         .Tag(39, SpritePlacing(6, 5))
                         .Place({.characterId = 5})
                         .ShowFrame()
                         .Bytes(),
                     true, "beyond the player's limits"});
    cases.push_back({"lossless bitmap of 65535 x 65535",
                     CSwfTestMovie(20, 10)
                         .Tag(20, CSwfBits().U16(3).U8(5).U16(65535).U16(65535).Bytes(Text("zzzz")).Data())
                         .ShowFrame()
                         .Bytes(),
                     true, "oversized bitmaps"});
    cases.push_back({"lossless bitmap whose pixels do not inflate",
                     CSwfTestMovie(20, 10)
                         .Tag(36, CSwfBits().U16(3).U8(5).U16(4).U16(4).Bytes(Text("not zlib")).Data())
                         .ShowFrame()
                         .Bytes(),
                     true, "damaged or oversized bitmaps"});
    cases.push_back(
        {"JPEG declaring 60000 x 60000",
         CSwfTestMovie(20, 10)
             .Tag(21, {3, 0, 0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0xEA, 0x60, 0xEA, 0x60, 1, 1, 0x11, 0})
             .ShowFrame()
             .Bytes(),
         true, "oversized bitmaps"});
    cases.push_back({"fill style count beyond its tag",
                     CSwfTestMovie(20, 10)
                         .Tag(32, CSwfBits().U16(1).Rect(0, 20, 0, 20).U8(0xFF).U16(0xFFFF).Data())
                         .Place({.characterId = 1})
                         .ShowFrame()
                         .Bytes(),
                     true, "damaged or oversized shapes"});
    cases.push_back({"unknown fill type",
                     CSwfTestMovie(20, 10)
                         .Tag(32, CSwfBits().U16(1).Rect(0, 20, 0, 20).U8(1).U8(0x77).U32(0).Data())
                         .Place({.characterId = 1})
                         .ShowFrame()
                         .Bytes(),
                     true, "damaged or oversized shapes"});
    cases.push_back({"undefined characters and moves of empty depths",
                     StageWithSquare()
                         .Place({.depth = 65535, .characterId = 999})
                         .Place({.depth = 7, .move = true, .tx = 5})
                         .Remove(3)
                         .ShowFrame()
                         .Bytes(),
                     true, ""});
    cases.push_back({"video frames of unknown streams and garbage pictures",
                     CSwfTestMovie(20, 10)
                         .Tag(60, CSwfBits().U16(2).U16(1).U16(20).U16(10).U8(0).U8(2).Data())
                         .Tag(61, CSwfBits().U16(9).U16(0).Bytes(Text("xx")).Data())
                         .Tag(61, CSwfBits().U16(2).U16(65535).Bytes(Text("garbage picture")).Data())
                         .Place({.characterId = 2, .ratio = 65535})
                         .ShowFrame()
                         .Bytes(),
                     true, ""});
    cases.push_back(
        {"stage of zero size",
         Join(Join(Text("FWS"), {8, 30, 0, 0, 0, 0x00, 0, 12, 1, 0}), CSwfBits().U16(1 << 6).U16(0).Data()),
         true, ""});
    return cases;
}

TEST(SwfBadMovieTest, BadMoviesFailToOpenOrPlayWhatTheyCan) {
    CTempFolder folder;
    for (const SBadMovie& c : BadMovies()) {
        CSwfPlayer player;
        ASSERT_EQ(player.Open(folder.Write("bad.swf", c.bytes)), c.opens) << c.name;
        if (!c.opens) {
            continue;
        }
        CRgbImage picture;
        picture.Create(64, 48, false);
        for (int frame : {0, 1, 0}) {
            EXPECT_TRUE(player.DrawFrame(frame, picture)) << c.name;
        }
        const std::string notice = player.LeftOutNotice();
        if (c.notice.empty()) {
            EXPECT_EQ(notice, "") << c.name;
        } else {
            EXPECT_NE(notice.find(c.notice), std::string::npos) << c.name << ": " << notice;
        }
    }
}

} // namespace
