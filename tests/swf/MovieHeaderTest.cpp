#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <zlib.h>

#include "support/FileContents.h"
#include "support/ImageTestSupport.h"
#include "swf/MovieHeader.h"
#include "swf/SwfBitWriter.h"

namespace {

// Everything after the 8-byte header: frame rectangle, rate, count and padding tags.
std::vector<std::uint8_t> MovieBody(std::int64_t xMin, std::int64_t xMax, std::int64_t yMin,
                                    std::int64_t yMax, unsigned rate, unsigned frames) {
    std::vector<std::uint8_t> bytes;
    CSwfBitWriter rectangle(bytes);
    rectangle.Put(15, 5); // field size
    for (std::int64_t v : {xMin, xMax, yMin, yMax}) {
        rectangle.Put(static_cast<std::uint32_t>(v), 15);
    }
    rectangle.Align();
    return ByteBuilder().Bytes(bytes).U16(rate).U16(frames).Repeat(0, 120).Data();
}

std::vector<std::uint8_t> Movie(const char* signature, const std::vector<std::uint8_t>& body) {
    return ByteBuilder()
        .Bytes({static_cast<std::uint8_t>(signature[0]), static_cast<std::uint8_t>(signature[1]),
                static_cast<std::uint8_t>(signature[2]), 8}) // signature, version
        .U32(static_cast<std::uint32_t>(body.size() + 8))    // uncompressed file length
        .Bytes(body)
        .Data();
}

std::vector<std::uint8_t> CompressedMovie(const std::vector<std::uint8_t>& body,
                                          std::uint32_t declaredLength) {
    std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(body.size())));
    uLongf size = static_cast<uLongf>(packed.size());
    compress(packed.data(), &size, body.data(), static_cast<uLong>(body.size()));
    packed.resize(size);
    return ByteBuilder().Bytes({'C', 'W', 'S', 8}).U32(declaredLength).Bytes(packed).Data();
}

struct Header {
    bool read = false;
    float rate = -1;
    int frames = -1, width = -1, height = -1;
};

Header Probe(const CTempFolder& folder, const std::vector<std::uint8_t>& movie) {
    Header header;
    const std::string path = folder.Write("movie.swf", movie);
    header.read = ReadMovieHeader(path, header.rate, header.frames, header.width, header.height);
    EXPECT_EQ(FileNamesIn(folder.Path()), std::vector<std::string>{"movie.swf"}); // read in memory only
    return header;
}

TEST(MovieHeader, PlainAndCompressedMoviesGiveTheirHeader) {
    CTempFolder folder;
    const auto body = MovieBody(0, 6400, 0, 4800, 0x0C00, 42);
    const auto compressed = CompressedMovie(body, static_cast<std::uint32_t>(body.size() + 8));
    for (const auto& movie : {Movie("FWS", body), compressed}) {
        const Header header = Probe(folder, movie);
        ASSERT_TRUE(header.read);
        EXPECT_EQ(header.width, 320);
        EXPECT_EQ(header.height, 240);
        EXPECT_FLOAT_EQ(header.rate, 12.0f);
        EXPECT_EQ(header.frames, 42);
    }
    const Header reversed = Probe(folder, Movie("FWS", MovieBody(6410, -10, 35, 0, 0x1E80, 65535)));
    ASSERT_TRUE(reversed.read);
    EXPECT_EQ(reversed.width, 321);
    EXPECT_EQ(reversed.height, 1);
    EXPECT_FLOAT_EQ(reversed.rate, 30.5f);
    EXPECT_EQ(reversed.frames, 65535);
}

TEST(MovieHeader, CopyInflatesCompressedMovies) {
    CTempFolder folder;
    const auto body = MovieBody(0, 200, 0, 200, 0x1800, 3);
    const std::string source =
        folder.Write("c.swf", CompressedMovie(body, static_cast<std::uint32_t>(body.size() + 8)));
    ASSERT_TRUE(CopyMovieUncompressed(source, folder.File("out.swf")));
    std::vector<std::uint8_t> expected = Movie("FWS", body);
    EXPECT_EQ(ReadFileBytes(folder.File("out.swf")), expected);
}

TEST(MovieHeader, BadMoviesAreRefusedWithoutLeavingFiles) {
    CTempFolder folder;
    const auto body = MovieBody(0, 6400, 0, 4800, 0x0C00, 42);
    auto corrupt = CompressedMovie(body, static_cast<std::uint32_t>(body.size() + 8));
    corrupt[12] ^= 0xFF;
    auto shortMovie = Movie("FWS", body);
    shortMovie.resize(60);
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"absurd declared length", CompressedMovie(body, 0xFFFFFFF0u)},
        {"length beyond any zlib ratio", CompressedMovie(body, 100u << 20)},
        {"declared length too small", CompressedMovie(body, 20)},
        {"corrupt deflate data", corrupt},
        {"compressed header only", {'C', 'W', 'S', 8, 0, 1, 0}},
        {"shorter than the probe", shortMovie},
        {"not a movie", std::vector<std::uint8_t>(200, 'x')},
        {"empty", {}},
    };
    for (const auto& [name, movie] : cases) {
        EXPECT_FALSE(Probe(folder, movie).read) << name;
    }
    const std::string target = folder.File("copy.swf");
    EXPECT_FALSE(
        CopyMovieUncompressed(folder.Write("absurd.swf", CompressedMovie(body, 0xFFFFFFF0u)), target));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(CopyMovieUncompressed(folder.File("missing.swf"), target));
    int frames = 0, width = 0, height = 0;
    float rate = 0;
    EXPECT_FALSE(ReadMovieHeader(folder.File("missing.swf"), rate, frames, width, height));
}

} // namespace
