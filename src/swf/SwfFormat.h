#pragma once

#include <cstddef>
#include <cstdint>

// Facts of the movie file format that its header probe, its reader, the player and the writer
// share, and the bounds on what one movie, which is untrusted input, may make the program hold.

// Coordinates are twips, 20 to a pixel.
constexpr int kSwfTwipsPerPixel = 20;
// The file begins with a signature, a version and the file's length; in a compressed movie the
// rest is zlib-compressed and the length is that of the uncompressed movie.
constexpr std::size_t kSwfFileHeaderBytes = 8;
constexpr char kSwfSignature[] = "FWS";
constexpr char kSwfCompressedSignature[] = "CWS";
// Frame counts and frame numbers are 16-bit fields.
constexpr int kSwfLargestFrameCount = 0xFFFF;
// The stage rectangle the writer makes and its placements are 16-bit twip values.
constexpr int kSwfLargestStageSide = 0xFFFF / kSwfTwipsPerPixel;
// Gradients are defined on a square spanning -16384..16384 twips.
constexpr double kSwfGradientHalfSize = 16384;

// A tag begins with a 16-bit header: the code in the upper 10 bits, the body's length in the lower
// 6. This length says a 32-bit length follows instead.
constexpr std::uint16_t kSwfLongTagLength = 0x3F;

enum class SwfTag : int {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    PlaceObject = 4,
    RemoveObject = 5,
    DefineBits = 6,
    DefineButton = 7,
    JpegTables = 8,
    SetBackgroundColor = 9,
    DefineFont = 10,
    DefineText = 11,
    DoAction = 12,
    DefineSound = 14,
    StartSound = 15,
    SoundStreamHead = 18,
    SoundStreamBlock = 19,
    DefineBitsLossless = 20,
    DefineBitsJpeg2 = 21,
    DefineShape2 = 22,
    Protect = 24,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineShape3 = 32,
    DefineText2 = 33,
    DefineButton2 = 34,
    DefineBitsJpeg3 = 35,
    DefineBitsLossless2 = 36,
    DefineEditText = 37,
    DefineSprite = 39,
    ProductInfo = 41,
    FrameLabel = 43,
    SoundStreamHead2 = 45,
    DefineMorphShape = 46,
    DefineFont2 = 48,
    ExportAssets = 56,
    EnableDebugger = 58,
    DoInitAction = 59,
    DefineVideoStream = 60,
    VideoFrame = 61,
    DebugId = 63,
    EnableDebugger2 = 64,
    ScriptLimits = 65,
    SetTabIndex = 66,
    FileAttributes = 69,
    PlaceObject3 = 70,
    DoAbc = 72,
    DefineFontAlignZones = 73,
    CsmTextSettings = 74,
    DefineFont3 = 75,
    SymbolClass = 76,
    Metadata = 77,
    DefineScalingGrid = 78,
    DoAbc2 = 82,
    DefineShape4 = 83,
    DefineMorphShape2 = 84,
    DefineSceneAndFrameLabelData = 86,
    DefineFontName = 88,
    StartSound2 = 89,
    DefineBitsJpeg4 = 90,
    DefineFont4 = 91,
};

// The header of a tag whose body is shorter than kSwfLongTagLength bytes, or of a long one when
// length is kSwfLongTagLength.
constexpr std::uint16_t SwfTagHeader(SwfTag tag, std::uint16_t length) {
    return static_cast<std::uint16_t>(static_cast<int>(tag) << 6 | length);
}

// The flags byte of PlaceObject2 and PlaceObject3.
enum SwfPlaceFlag : std::uint8_t {
    kSwfPlaceMove = 0x01,
    kSwfPlaceHasCharacter = 0x02,
    kSwfPlaceHasMatrix = 0x04,
    kSwfPlaceHasColorTransform = 0x08,
    kSwfPlaceHasRatio = 0x10,
    kSwfPlaceHasName = 0x20,
    kSwfPlaceHasClipDepth = 0x40,
    kSwfPlaceHasClipActions = 0x80,
};

// The second flags byte of PlaceObject3.
enum SwfPlaceFlag3 : std::uint8_t {
    kSwfPlaceHasFilterList = 0x01,
    kSwfPlaceHasBlendMode = 0x02,
    kSwfPlaceHasClassName = 0x08,
    kSwfPlaceHasImage = 0x10,
};

// The codec id of DefineVideoStream.
enum class SwfVideoCodec : int { SorensonSpark = 2, Vp6 = 4, Vp6Alpha = 5 };

// Bounds on reading: whatever a movie declares, it makes the reader hold no more than this.
constexpr std::uint64_t kSwfMaxMovieBytes = std::uint64_t{256} << 20; // inflated
constexpr std::uint64_t kSwfMaxInflateRatio = 1032; // zlib cannot compress better than about 1032:1
constexpr std::size_t kSwfMaxPlacements = 1'000'000;
constexpr std::size_t kSwfMaxFrames = 1'000'000; // of the movie and its sprites together
constexpr std::size_t kSwfMaxTotalEdges = 4'000'000;
constexpr std::size_t kSwfMaxShapeEdges = 200'000;
constexpr std::int64_t kSwfMaxBitmapPixels = std::int64_t{1} << 24; // 4096 x 4096, also for video
constexpr std::int64_t kSwfMaxTotalBitmapPixels = std::int64_t{1} << 26;

// Bounds on drawing one frame, so a movie that places itself or holds millions of edges ends its
// frame early instead of hanging.
constexpr int kSwfMaxNesting = 16; // sprites within sprites
constexpr std::size_t kSwfMaxEdgesPerFrame = 4'000'000;
constexpr std::size_t kSwfMaxObjectsPerFrame = 100'000;
constexpr std::size_t kSwfMaxReplayedChanges = 10'000'000; // display-list changes replayed
