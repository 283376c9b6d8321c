#include "swf/SwfMovie.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "swf/MovieHeader.h"
#include "swf/SwfBitReader.h"

namespace {

constexpr std::size_t kMovieHeaderBytes = 8; // signature, version, file length
constexpr int kTwipsPerPixel = 20;
constexpr std::uint16_t kLongTagLength = 0x3F;
constexpr std::size_t kMaxFrameNumber = 65535;

enum TagCode : int {
    kEnd = 0,
    kShowFrame = 1,
    kDefineShape = 2,
    kPlaceObject = 4,
    kRemoveObject = 5,
    kDefineBits = 6,
    kDefineButton = 7,
    kJpegTables = 8,
    kSetBackgroundColor = 9,
    kDefineFont = 10,
    kDefineText = 11,
    kDoAction = 12,
    kDefineSound = 14,
    kStartSound = 15,
    kSoundStreamHead = 18,
    kSoundStreamBlock = 19,
    kDefineBitsLossless = 20,
    kDefineBitsJpeg2 = 21,
    kDefineShape2 = 22,
    kProtect = 24,
    kPlaceObject2 = 26,
    kRemoveObject2 = 28,
    kDefineShape3 = 32,
    kDefineText2 = 33,
    kDefineButton2 = 34,
    kDefineBitsJpeg3 = 35,
    kDefineBitsLossless2 = 36,
    kDefineEditText = 37,
    kDefineSprite = 39,
    kProductInfo = 41,
    kFrameLabel = 43,
    kSoundStreamHead2 = 45,
    kDefineMorphShape = 46,
    kDefineFont2 = 48,
    kExportAssets = 56,
    kEnableDebugger = 58,
    kDoInitAction = 59,
    kDefineVideoStream = 60,
    kVideoFrame = 61,
    kDebugId = 63,
    kEnableDebugger2 = 64,
    kScriptLimits = 65,
    kSetTabIndex = 66,
    kFileAttributes = 69,
    kPlaceObject3 = 70,
    kDoAbc = 72,
    kDefineFontAlignZones = 73,
    kCsmTextSettings = 74,
    kDefineFont3 = 75,
    kSymbolClass = 76,
    kMetadata = 77,
    kDefineScalingGrid = 78,
    kDoAbc2 = 82,
    kDefineShape4 = 83,
    kDefineMorphShape2 = 84,
    kDefineSceneAndFrameLabelData = 86,
    kDefineFontName = 88,
    kStartSound2 = 89,
    kDefineBitsJpeg4 = 90,
    kDefineFont4 = 91,
};

enum PlaceFlag : std::uint8_t {
    kPlaceMove = 0x01,
    kPlaceHasCharacter = 0x02,
    kPlaceHasMatrix = 0x04,
    kPlaceHasColourTransform = 0x08,
    kPlaceHasRatio = 0x10,
    kPlaceHasName = 0x20,
    kPlaceHasClipDepth = 0x40,
    kPlaceHasClipActions = 0x80,
};

enum PlaceFlag3 : std::uint8_t {
    kPlaceHasFilterList = 0x01,
    kPlaceHasBlendMode = 0x02,
    kPlaceHasClassName = 0x08,
    kPlaceHasImage = 0x10,
};

// Tags that change nothing on screen.
bool IsQuietTag(int code) {
    switch (code) {
    case kProtect:
    case kProductInfo:
    case kFrameLabel:
    case kExportAssets:
    case kEnableDebugger:
    case kDebugId:
    case kEnableDebugger2:
    case kScriptLimits:
    case kSetTabIndex:
    case kFileAttributes:
    case kSymbolClass:
    case kMetadata:
    case kDefineScalingGrid:
    case kDefineSceneAndFrameLabelData:
    case kDefineFontName:
    case kDefineFontAlignZones:
    case kCsmTextSettings:
        return true;
    default:
        return false;
    }
}

// Words for the user naming what a tag the player does not draw holds.
const char* LeftOutWhat(int code) {
    switch (code) {
    case kDefineFont:
    case kDefineFont2:
    case kDefineFont3:
    case kDefineFont4:
    case kDefineText:
    case kDefineText2:
    case kDefineEditText:
        return "text";
    case kDefineMorphShape:
    case kDefineMorphShape2:
        return "morph shapes";
    case kDefineButton:
    case kDefineButton2:
        return "buttons";
    case kDoAction:
    case kDoInitAction:
    case kDoAbc:
    case kDoAbc2:
        return "scripts";
    case kDefineSound:
    case kStartSound:
    case kStartSound2:
    case kSoundStreamHead:
    case kSoundStreamHead2:
    case kSoundStreamBlock:
        return "sound";
    default:
        return "other content";
    }
}

void SkipString(CSwfBitReader& reader) {
    while (reader.Remaining() > 0 && reader.U8() != 0) {
    }
}

} // namespace

bool CSwfMovie::Load(const std::string& path) {
    std::vector<std::uint8_t> movie;
    return ReadUncompressedMovie(path, movie) && Parse(std::move(movie));
}

bool CSwfMovie::Parse(std::vector<std::uint8_t> movie) {
    *this = CSwfMovie();
    bytes_ = std::move(movie);
    if (bytes_.size() < kMovieHeaderBytes || bytes_[0] != 'F' || bytes_[1] != 'W' || bytes_[2] != 'S') {
        return false;
    }
    CSwfBitReader reader(bytes_.data(), bytes_.size());
    reader.Skip(kMovieHeaderBytes);
    frameRect_ = ReadSwfRect(reader);
    frameRate_ = reader.U16() / 256.0f; // 8.8 fixed point
    frameCount_ = reader.U16();
    if (reader.Failed()) {
        return false;
    }
    ReadTags(reader, root_, false);
    return true;
}

int CSwfMovie::Width() const {
    return static_cast<int>(std::abs(static_cast<std::int64_t>(frameRect_.xMax) - frameRect_.xMin) /
                            kTwipsPerPixel);
}

int CSwfMovie::Height() const {
    return static_cast<int>(std::abs(static_cast<std::int64_t>(frameRect_.yMax) - frameRect_.yMin) /
                            kTwipsPerPixel);
}

const SSwfCharacter* CSwfMovie::Character(std::uint16_t id) const {
    const auto found = characters_.find(id);
    return found == characters_.end() ? nullptr : &found->second;
}

bool CSwfMovie::ReadTag(CSwfBitReader& reader, STag& tag) {
    const std::uint16_t header = reader.U16();
    tag.code = header >> 6;
    tag.size = header & kLongTagLength;
    if (tag.size == kLongTagLength) {
        tag.size = reader.U32();
    }
    tag.offset = reader.Position();
    if (reader.Failed()) {
        return false;
    }
    if (tag.size > reader.Remaining()) {
        // A tag that claims to run past the end of the file ends the movie here.
        NoteLeftOut("a damaged end");
        return false;
    }
    reader.Skip(tag.size);
    return true;
}

void CSwfMovie::ReadTags(CSwfBitReader& reader, SSwfTimeline& timeline, bool inSprite) {
    STag tag;
    while (ReadTag(reader, tag) && tag.code != kEnd) {
        if (ReadControlTag(tag, timeline)) {
            continue;
        }
        if (inSprite) {
            NoteIgnoredTag(tag.code); // sprites hold control tags only
        } else {
            ReadDefinitionTag(tag);
        }
    }
    // Changes after the last ShowFrame belong to no frame.
    timeline.placements.resize(timeline.frameEnds.empty() ? 0 : timeline.frameEnds.back());
}

bool CSwfMovie::ReadControlTag(const STag& tag, SSwfTimeline& timeline) {
    CSwfBitReader body(bytes_.data() + tag.offset, tag.size);
    switch (tag.code) {
    case kShowFrame:
        if (frameTotal_ < kMaxFrames && timeline.frameEnds.size() < kMaxFrameNumber) {
            timeline.frameEnds.push_back(timeline.placements.size());
            ++frameTotal_;
        }
        return true;
    case kPlaceObject:
        ReadPlaceObject(tag, timeline);
        return true;
    case kPlaceObject2:
    case kPlaceObject3:
        ReadPlaceObject23(tag, timeline);
        return true;
    case kRemoveObject:
    case kRemoveObject2: {
        SSwfPlacement removal;
        removal.remove = true;
        if (tag.code == kRemoveObject) {
            body.U16(); // character id
        }
        removal.depth = body.U16();
        if (!body.Failed()) {
            AddPlacement(timeline, removal);
        }
        return true;
    }
    default:
        return false;
    }
}

void CSwfMovie::ReadPlaceObject(const STag& tag, SSwfTimeline& timeline) {
    CSwfBitReader body(bytes_.data() + tag.offset, tag.size);
    SSwfPlacement place;
    place.hasCharacter = true;
    place.characterId = body.U16();
    place.depth = body.U16();
    place.hasMatrix = true;
    place.matrix = ReadSwfMatrix(body);
    if (body.Remaining() > 0) {
        place.hasColourTransform = true;
        place.colourTransform = ReadSwfColourTransform(body, false);
    }
    if (!body.Failed()) {
        AddPlacement(timeline, place);
    }
}

void CSwfMovie::ReadPlaceObject23(const STag& tag, SSwfTimeline& timeline) {
    CSwfBitReader body(bytes_.data() + tag.offset, tag.size);
    const std::uint8_t flags = body.U8();
    const std::uint8_t flags3 = tag.code == kPlaceObject3 ? body.U8() : 0;
    SSwfPlacement place;
    place.depth = body.U16();
    place.move = (flags & kPlaceMove) != 0;
    if ((flags3 & kPlaceHasClassName) || ((flags3 & kPlaceHasImage) && (flags & kPlaceHasCharacter))) {
        SkipString(body); // class name
    }
    place.hasCharacter = (flags & kPlaceHasCharacter) != 0;
    if (place.hasCharacter) {
        place.characterId = body.U16();
    }
    place.hasMatrix = (flags & kPlaceHasMatrix) != 0;
    if (place.hasMatrix) {
        place.matrix = ReadSwfMatrix(body);
    }
    place.hasColourTransform = (flags & kPlaceHasColourTransform) != 0;
    if (place.hasColourTransform) {
        place.colourTransform = ReadSwfColourTransform(body, true);
    }
    place.hasRatio = (flags & kPlaceHasRatio) != 0;
    if (place.hasRatio) {
        place.ratio = body.U16();
    }
    if (flags & kPlaceHasName) {
        SkipString(body);
    }
    place.hasClipDepth = (flags & kPlaceHasClipDepth) != 0;
    if (place.hasClipDepth) {
        place.clipDepth = body.U16();
    }
    if (flags3 & (kPlaceHasFilterList | kPlaceHasBlendMode)) {
        NoteLeftOut("filters");
    }
    if (flags & kPlaceHasClipActions) {
        NoteLeftOut("scripts");
    }
    if (!body.Failed()) {
        AddPlacement(timeline, place);
    }
}

void CSwfMovie::AddPlacement(SSwfTimeline& timeline, const SSwfPlacement& placement) {
    if (placementCount_ >= kMaxPlacements) {
        NoteLeftOut("objects beyond the player's limit");
        return;
    }
    timeline.placements.push_back(placement);
    ++placementCount_;
}

void CSwfMovie::ReadDefinitionTag(const STag& tag) {
    CSwfBitReader body(bytes_.data() + tag.offset, tag.size);
    switch (tag.code) {
    case kSetBackgroundColor:
        background_ = ReadSwfRgb(body);
        break;
    case kDefineShape:
        ReadShape(tag, 1);
        break;
    case kDefineShape2:
        ReadShape(tag, 2);
        break;
    case kDefineShape3:
        ReadShape(tag, 3);
        break;
    case kDefineShape4:
        ReadShape(tag, 4);
        break;
    case kJpegTables:
        jpegTables_.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(tag.offset),
                           bytes_.begin() + static_cast<std::ptrdiff_t>(tag.offset + tag.size));
        break;
    case kDefineBits:
    case kDefineBitsJpeg2:
    case kDefineBitsJpeg3:
    case kDefineBitsJpeg4:
    case kDefineBitsLossless:
    case kDefineBitsLossless2:
        ReadBitmap(tag);
        break;
    case kDefineSprite:
        ReadSprite(tag);
        break;
    case kDefineVideoStream:
        ReadVideoStream(tag);
        break;
    case kVideoFrame:
        ReadVideoFrame(tag);
        break;
    default:
        NoteIgnoredTag(tag.code);
        break;
    }
}

void CSwfMovie::NoteIgnoredTag(int code) {
    if (!IsQuietTag(code)) {
        NoteLeftOut(LeftOutWhat(code));
    }
}

void CSwfMovie::Define(std::uint16_t id, SwfCharacterKind kind, std::size_t index) {
    characters_[id] = {kind, index};
}

void CSwfMovie::ReadShape(const STag& tag, int version) {
    CSwfBitReader body(bytes_.data() + tag.offset, tag.size);
    const std::uint16_t id = body.U16();
    SSwfShape shape;
    CSwfShapeReader reader(version);
    const bool whole = reader.Read(body, shape);
    if (!whole || edgeTotal_ + shape.edgeCount > kMaxTotalEdges) {
        NoteLeftOut("damaged or oversized shapes");
    }
    if (edgeTotal_ + shape.edgeCount > kMaxTotalEdges) {
        return;
    }
    edgeTotal_ += shape.edgeCount;
    shapes_.push_back(std::move(shape));
    Define(id, SwfCharacterKind::Shape, shapes_.size() - 1);
}

void CSwfMovie::ReadBitmap(const STag& tag) {
    CSwfBitReader body(bytes_.data() + tag.offset, tag.size);
    const std::uint16_t id = body.U16();
    const std::uint8_t* data = body.Here();
    const std::size_t size = body.Remaining();
    SSwfBitmap bitmap;
    bool decoded = false;
    if (tag.code == kDefineBitsLossless || tag.code == kDefineBitsLossless2) {
        decoded = CSwfBitmapDecoder::DecodeLossless(data, size, tag.code == kDefineBitsLossless2, bitmap);
    } else if (tag.code == kDefineBits || tag.code == kDefineBitsJpeg2) {
        decoded = CSwfBitmapDecoder::DecodeJpeg(
            data, size, tag.code == kDefineBits ? jpegTables_ : std::vector<std::uint8_t>{}, nullptr, 0,
            bitmap);
    } else {
        const std::size_t imageSize = body.U32();
        if (tag.code == kDefineBitsJpeg4) {
            body.U16(); // deblocking strength
        }
        const std::size_t image = std::min(imageSize, body.Remaining());
        decoded = CSwfBitmapDecoder::DecodeJpeg(body.Here(), image, {}, body.Here() + image,
                                                body.Remaining() - image, bitmap);
    }
    const std::int64_t pixels = static_cast<std::int64_t>(bitmap.width) * bitmap.height;
    if (!decoded || bitmapPixels_ + pixels > kMaxTotalBitmapPixels) {
        NoteLeftOut("damaged or oversized bitmaps");
        return;
    }
    bitmapPixels_ += pixels;
    bitmaps_.push_back(std::move(bitmap));
    Define(id, SwfCharacterKind::Bitmap, bitmaps_.size() - 1);
}

void CSwfMovie::ReadSprite(const STag& tag) {
    CSwfBitReader body(bytes_.data() + tag.offset, tag.size);
    const std::uint16_t id = body.U16();
    body.U16(); // frame count: the ShowFrame tags tell
    // The sprite's tags lie inside this tag's body; reading them with a reader over the whole
    // movie keeps their offsets valid.
    CSwfBitReader tags(bytes_.data(), tag.offset + tag.size);
    tags.Skip(tag.offset + body.Position());
    SSwfTimeline sprite;
    ReadTags(tags, sprite, true);
    sprites_.push_back(std::move(sprite));
    Define(id, SwfCharacterKind::Sprite, sprites_.size() - 1);
}

void CSwfMovie::ReadVideoStream(const STag& tag) {
    CSwfBitReader body(bytes_.data() + tag.offset, tag.size);
    const std::uint16_t id = body.U16();
    SSwfVideoStream video;
    body.U16(); // frame count: the VideoFrame tags tell
    video.width = body.U16();
    video.height = body.U16();
    body.UBits(4); // reserved
    body.UBits(3); // deblocking
    video.smoothing = body.UBits(1) != 0;
    video.codec = body.U8();
    if (body.Failed()) {
        return;
    }
    videos_.push_back(std::move(video));
    Define(id, SwfCharacterKind::Video, videos_.size() - 1);
}

void CSwfMovie::ReadVideoFrame(const STag& tag) {
    CSwfBitReader body(bytes_.data() + tag.offset, tag.size);
    const SSwfCharacter* stream = Character(body.U16());
    const std::size_t frame = body.U16();
    if (body.Failed() || !stream || stream->kind != SwfCharacterKind::Video) {
        return;
    }
    auto& frames = videos_[stream->index].frames;
    if (frames.size() <= frame) {
        frames.resize(frame + 1, {0, 0});
    }
    frames[frame] = {tag.offset + body.Position(), body.Remaining()};
}
