/*
 * Parses an uncompressed movie into characters and timelines. Parse keeps the bytes in bytes_,
 * reads the header and walks the tags with ReadTags; ReadTag only records each tag's code,
 * absolute body offset and size and then skips the body, and the handlers reread it with their own
 * reader over bytes_. ShowFrame and the place and remove tags fill a timeline, definition tags
 * fill the shape, bitmap, sprite and video tables, and Define maps each character id to a kind and
 * an index. Running totals of frames, placements, edges and bitmap pixels bound what one movie may
 * make the program hold.
 */
#include "swf/SwfMovie.h"

#include <algorithm>
#include <utility>

#include "swf/MovieHeader.h"
#include "swf/SwfBitReader.h"
#include "swf/SwfFormat.h"

namespace {

// Tags that change nothing on screen.
bool IsQuietTag(SwfTag code) {
    switch (code) {
    case SwfTag::Protect:
    case SwfTag::ProductInfo:
    case SwfTag::FrameLabel:
    case SwfTag::ExportAssets:
    case SwfTag::EnableDebugger:
    case SwfTag::DebugId:
    case SwfTag::EnableDebugger2:
    case SwfTag::ScriptLimits:
    case SwfTag::SetTabIndex:
    case SwfTag::FileAttributes:
    case SwfTag::SymbolClass:
    case SwfTag::Metadata:
    case SwfTag::DefineScalingGrid:
    case SwfTag::DefineSceneAndFrameLabelData:
    case SwfTag::DefineFontName:
    case SwfTag::DefineFontAlignZones:
    case SwfTag::CsmTextSettings:
        return true;
    default:
        return false;
    }
}

// Words for the user naming what a tag the player does not draw holds.
const char* LeftOutWhat(SwfTag code) {
    switch (code) {
    case SwfTag::DefineFont:
    case SwfTag::DefineFont2:
    case SwfTag::DefineFont3:
    case SwfTag::DefineFont4:
    case SwfTag::DefineText:
    case SwfTag::DefineText2:
    case SwfTag::DefineEditText:
        return "text";
    case SwfTag::DefineMorphShape:
    case SwfTag::DefineMorphShape2:
        return "morph shapes";
    case SwfTag::DefineButton:
    case SwfTag::DefineButton2:
        return "buttons";
    case SwfTag::DoAction:
    case SwfTag::DoInitAction:
    case SwfTag::DoAbc:
    case SwfTag::DoAbc2:
        return "scripts";
    case SwfTag::DefineSound:
    case SwfTag::StartSound:
    case SwfTag::StartSound2:
    case SwfTag::SoundStreamHead:
    case SwfTag::SoundStreamHead2:
    case SwfTag::SoundStreamBlock:
        return "sound";
    default:
        return "other content";
    }
}

// Consumes up to and including the terminating zero byte, or up to the end of the body.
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
    // Tags and video frames are recorded as offsets into bytes_, so these bytes are kept for as
    // long as the movie is used.
    bytes_ = std::move(movie);
    if (bytes_.size() < kSwfFileHeaderBytes || !IsUncompressedMovie(bytes_.data(), bytes_.size())) {
        return false;
    }
    CSwfBitReader reader(bytes_.data(), bytes_.size());
    reader.Skip(kSwfFileHeaderBytes);
    header_ = ReadSwfHeader(reader);
    // A header cut short fails the load; a tag that fails later only ends the tag walk, and the
    // movie still loads.
    if (reader.Failed()) {
        return false;
    }
    ReadTags(reader, root_, false);
    return true;
}

const SSwfCharacter* CSwfMovie::Character(std::uint16_t id) const {
    const auto found = characters_.find(id);
    return found == characters_.end() ? nullptr : &found->second;
}

bool CSwfMovie::ReadTag(CSwfBitReader& reader, STag& tag) {
    const std::uint16_t header = reader.U16();
    // Example: header 0x0044 is code 1 (ShowFrame) with a body of 4 bytes; a length field of 0x3F
    // means a 32-bit length follows.
    tag.code = static_cast<SwfTag>(header >> 6);
    tag.size = header & kSwfLongTagLength;
    if (tag.size == kSwfLongTagLength) {
        tag.size = reader.U32();
    }
    // offset is an absolute position in bytes_ because the readers handed to ReadTag start at the
    // movie's first byte.
    tag.offset = reader.Position();
    if (reader.Failed()) {
        return false;
    }
    if (tag.size > reader.Remaining()) {
        // A tag that claims to run past the end of the file ends the movie here.
        NoteLeftOut("a damaged end");
        return false;
    }
    // The reader now stands at the next tag header.
    reader.Skip(tag.size);
    return true;
}

void CSwfMovie::ReadTags(CSwfBitReader& reader, SSwfTimeline& timeline, bool inSprite) {
    STag tag;
    // Stops at End, at a header that cannot be read, or at a tag running past the end.
    while (ReadTag(reader, tag) && tag.code != SwfTag::End) {
        // Control tags are handled both in the movie and in its sprites.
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
    // The body reader covers only this tag's bytes, so a short body sets Failed instead of reading
    // into the next tag.
    CSwfBitReader body(bytes_.data() + tag.offset, tag.size);
    switch (tag.code) {
    case SwfTag::ShowFrame:
        // Beyond either limit a ShowFrame is ignored, so its placements join the next recorded
        // frame or are dropped at the end of ReadTags.
        if (frameTotal_ < kSwfMaxFrames &&
            timeline.frameEnds.size() < static_cast<std::size_t>(kSwfLargestFrameCount)) {
            // Stores the placement count so far: the changes of this frame lie between the
            // previous entry and this one.
            timeline.frameEnds.push_back(timeline.placements.size());
            ++frameTotal_;
        }
        return true;
    case SwfTag::PlaceObject:
        ReadPlaceObject(tag, timeline);
        return true;
    case SwfTag::PlaceObject2:
    case SwfTag::PlaceObject3:
        ReadPlaceObject23(tag, timeline);
        return true;
    case SwfTag::RemoveObject:
    case SwfTag::RemoveObject2: {
        SSwfPlacement removal;
        removal.remove = true;
        if (tag.code == SwfTag::RemoveObject) {
            body.U16(); // character id
        }
        removal.depth = body.U16();
        // A body too short to hold the depth adds nothing.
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
    // In this tag the color transform is optional and is present only when bytes follow the
    // matrix.
    if (body.Remaining() > 0) {
        place.hasColorTransform = true;
        place.colorTransform = ReadSwfColorTransform(body, false);
    }
    if (!body.Failed()) {
        AddPlacement(timeline, place);
    }
}

void CSwfMovie::ReadPlaceObject23(const STag& tag, SSwfTimeline& timeline) {
    CSwfBitReader body(bytes_.data() + tag.offset, tag.size);
    const std::uint8_t flags = body.U8();
    // Only PlaceObject3 has the second flags byte.
    const std::uint8_t flags3 = tag.code == SwfTag::PlaceObject3 ? body.U8() : 0;
    SSwfPlacement place;
    place.depth = body.U16();
    place.move = (flags & kSwfPlaceMove) != 0;
    // The class name sits before the character id, so it is skipped for the later fields to line
    // up.
    if ((flags3 & kSwfPlaceHasClassName) ||
        ((flags3 & kSwfPlaceHasImage) && (flags & kSwfPlaceHasCharacter))) {
        SkipString(body); // class name
    }
    place.hasCharacter = (flags & kSwfPlaceHasCharacter) != 0;
    if (place.hasCharacter) {
        place.characterId = body.U16();
    }
    place.hasMatrix = (flags & kSwfPlaceHasMatrix) != 0;
    if (place.hasMatrix) {
        place.matrix = ReadSwfMatrix(body);
    }
    place.hasColorTransform = (flags & kSwfPlaceHasColorTransform) != 0;
    if (place.hasColorTransform) {
        place.colorTransform = ReadSwfColorTransform(body, true);
    }
    place.hasRatio = (flags & kSwfPlaceHasRatio) != 0;
    if (place.hasRatio) {
        place.ratio = body.U16();
    }
    if (flags & kSwfPlaceHasName) {
        SkipString(body);
    }
    place.hasClipDepth = (flags & kSwfPlaceHasClipDepth) != 0;
    if (place.hasClipDepth) {
        place.clipDepth = body.U16();
    }
    // Filters, blend mode and clip actions come after the clip depth and are not read; only their
    // presence is noted.
    if (flags3 & (kSwfPlaceHasFilterList | kSwfPlaceHasBlendMode)) {
        NoteLeftOut("filters");
    }
    if (flags & kSwfPlaceHasClipActions) {
        NoteLeftOut("scripts");
    }
    // A placement whose fields ran past the body is dropped as a whole.
    if (!body.Failed()) {
        AddPlacement(timeline, place);
    }
}

void CSwfMovie::AddPlacement(SSwfTimeline& timeline, const SSwfPlacement& placement) {
    // placementCount_ counts the movie and all its sprites together.
    if (placementCount_ >= kSwfMaxPlacements) {
        NoteLeftOut("objects beyond the player's limit");
        return;
    }
    timeline.placements.push_back(placement);
    ++placementCount_;
}

void CSwfMovie::ReadDefinitionTag(const STag& tag) {
    CSwfBitReader body(bytes_.data() + tag.offset, tag.size);
    switch (tag.code) {
    case SwfTag::SetBackgroundColor:
        background_ = ReadSwfRgb(body);
        break;
    case SwfTag::DefineShape:
        ReadShape(tag, 1);
        break;
    case SwfTag::DefineShape2:
        ReadShape(tag, 2);
        break;
    case SwfTag::DefineShape3:
        ReadShape(tag, 3);
        break;
    case SwfTag::DefineShape4:
        ReadShape(tag, 4);
        break;
    case SwfTag::JpegTables:
        // A later JpegTables tag replaces earlier tables, and DefineBits tags read after it use
        // the new ones.
        jpegTables_.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(tag.offset),
                           bytes_.begin() + static_cast<std::ptrdiff_t>(tag.offset + tag.size));
        break;
    case SwfTag::DefineBits:
    case SwfTag::DefineBitsJpeg2:
    case SwfTag::DefineBitsJpeg3:
    case SwfTag::DefineBitsJpeg4:
    case SwfTag::DefineBitsLossless:
    case SwfTag::DefineBitsLossless2:
        ReadBitmap(tag);
        break;
    case SwfTag::DefineSprite:
        ReadSprite(tag);
        break;
    case SwfTag::DefineVideoStream:
        ReadVideoStream(tag);
        break;
    case SwfTag::VideoFrame:
        ReadVideoFrame(tag);
        break;
    default:
        // Any other tag, known or not, is only noted, the quiet ones excepted.
        NoteIgnoredTag(tag.code);
        break;
    }
}

void CSwfMovie::NoteIgnoredTag(SwfTag code) {
    if (!IsQuietTag(code)) {
        NoteLeftOut(LeftOutWhat(code));
    }
}

void CSwfMovie::Define(std::uint16_t id, SwfCharacterKind kind, std::size_t index) {
    // A repeated id replaces the earlier mapping; the earlier object stays in its table.
    characters_[id] = {kind, index};
}

void CSwfMovie::ReadShape(const STag& tag, int version) {
    CSwfBitReader body(bytes_.data() + tag.offset, tag.size);
    const std::uint16_t id = body.U16();
    SSwfShape shape;
    CSwfShapeReader reader(version);
    const bool whole = reader.Read(body, shape);
    // A shape that was not read whole is noted but still kept if it fits the edge total; only the
    // total decides whether it is dropped.
    if (!whole || edgeTotal_ + shape.edgeCount > kSwfMaxTotalEdges) {
        NoteLeftOut("damaged or oversized shapes");
    }
    if (edgeTotal_ + shape.edgeCount > kSwfMaxTotalEdges) {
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
    if (tag.code == SwfTag::DefineBitsLossless || tag.code == SwfTag::DefineBitsLossless2) {
        decoded =
            CSwfBitmapDecoder::DecodeLossless(data, size, tag.code == SwfTag::DefineBitsLossless2, bitmap);
    } else if (tag.code == SwfTag::DefineBits || tag.code == SwfTag::DefineBitsJpeg2) {
        // DefineBits uses the shared tables; DefineBitsJPEG2 carries its own, so no tables are
        // joined to it.
        decoded = CSwfBitmapDecoder::DecodeJpeg(
            data, size, tag.code == SwfTag::DefineBits ? jpegTables_ : std::vector<std::uint8_t>{}, nullptr,
            0, bitmap);
    } else {
        // DefineBitsJPEG3 and DefineBitsJPEG4 give the image size first, and the alpha data is
        // whatever follows the image.
        const std::size_t imageSize = body.U32();
        if (tag.code == SwfTag::DefineBitsJpeg4) {
            body.U16(); // deblocking strength
        }
        // A size larger than the body is cut to the body, which leaves no alpha bytes.
        const std::size_t image = std::min(imageSize, body.Remaining());
        decoded = CSwfBitmapDecoder::DecodeJpeg(body.Here(), image, {}, body.Here() + image,
                                                body.Remaining() - image, bitmap);
    }
    // A failed decode leaves a 0 x 0 bitmap, so pixels is 0 in that case.
    const std::int64_t pixels = static_cast<std::int64_t>(bitmap.width) * bitmap.height;
    // The running total is in 64 bits, so adding many bitmaps cannot wrap.
    if (!decoded || bitmapPixels_ + pixels > kSwfMaxTotalBitmapPixels) {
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
    // Starts after the id and frame count, and the reader ends with the sprite's body, so its tags
    // cannot reach the tags that follow it.
    tags.Skip(tag.offset + body.Position());
    SSwfTimeline sprite;
    // Sprite tags add to the same frame and placement totals; definitions inside a sprite, nested
    // sprites included, are only noted.
    ReadTags(tags, sprite, true);
    sprites_.push_back(std::move(sprite));
    // A sprite is defined even when it holds no frames.
    Define(id, SwfCharacterKind::Sprite, sprites_.size() - 1);
}

void CSwfMovie::ReadVideoStream(const STag& tag) {
    CSwfBitReader body(bytes_.data() + tag.offset, tag.size);
    const std::uint16_t id = body.U16();
    SSwfVideoStream video;
    body.U16(); // frame count: the VideoFrame tags tell
    video.width = body.U16();
    video.height = body.U16();
    // These bit fields come from the byte after the size; the following U8 then starts at the next
    // whole byte.
    body.UBits(4); // reserved
    body.UBits(3); // deblocking
    video.smoothing = body.UBits(1) != 0;
    video.codec = static_cast<SwfVideoCodec>(body.U8());
    // A body too short gives no video character.
    if (body.Failed()) {
        return;
    }
    videos_.push_back(std::move(video));
    Define(id, SwfCharacterKind::Video, videos_.size() - 1);
}

void CSwfMovie::ReadVideoFrame(const STag& tag) {
    CSwfBitReader body(bytes_.data() + tag.offset, tag.size);
    // The stream must already be defined as a video; frames for anything else are dropped.
    const SSwfCharacter* stream = Character(body.U16());
    const std::size_t frame = body.U16();
    if (body.Failed() || !stream || stream->kind != SwfCharacterKind::Video) {
        return;
    }
    auto& frames = videos_[stream->index].frames;
    // Frames may come out of order or with gaps, and missing ones stay {0, 0}; the 16-bit frame
    // number keeps this vector to at most 65536 entries.
    if (frames.size() <= frame) {
        frames.resize(frame + 1, {0, 0});
    }
    // Stores the absolute offset and size of the frame data in bytes_; a repeated frame number
    // replaces the earlier one.
    frames[frame] = {tag.offset + body.Position(), body.Remaining()};
}
