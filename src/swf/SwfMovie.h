#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "swf/SwfBitmap.h"
#include "swf/SwfFormat.h"
#include "swf/SwfRecords.h"
#include "swf/SwfShape.h"

class CSwfBitReader;

// One change of a display list: a PlaceObject or a RemoveObject tag.
struct SSwfPlacement {
    bool remove = false;
    bool move = false; // changes the object at depth instead of placing a new one
    std::uint16_t depth = 0;
    bool hasCharacter = false;
    std::uint16_t characterId = 0;
    bool hasMatrix = false;
    SSwfMatrix matrix;
    bool hasColorTransform = false;
    SSwfColorTransform colorTransform;
    bool hasRatio = false;
    std::uint16_t ratio = 0;
    bool hasClipDepth = false;
    std::uint16_t clipDepth = 0;
};

// The frames of the movie or of a sprite: the changes of frame i are
// placements[frameEnds[i - 1] .. frameEnds[i]).
struct SSwfTimeline {
    std::vector<SSwfPlacement> placements;
    std::vector<std::size_t> frameEnds;

    int FrameCount() const { return static_cast<int>(frameEnds.size()); }
};

struct SSwfVideoStream {
    int width = 0;
    int height = 0;
    SwfVideoCodec codec{}; // as the file says, possibly none of the known ones
    bool smoothing = false;
    // Payload of each frame number (offset into the movie's bytes and size; size 0 when absent).
    std::vector<std::pair<std::size_t, std::size_t>> frames;
};

enum class SwfCharacterKind { Shape, Bitmap, Sprite, Video };

struct SSwfCharacter {
    SwfCharacterKind kind = SwfCharacterKind::Shape;
    std::size_t index = 0; // into the movie's list of that kind
};

// A Flash movie read into memory: header, background color, the characters it defines (shapes,
// bitmaps, sprites, video streams) and its frames as display-list changes. Everything in the
// file is untrusted: a tag that cannot be read is skipped, and what the movie holds that cannot
// be drawn (text, morph shapes, buttons, filters, scripts, sound) is recorded for one notice.
class CSwfMovie {
public:
    // Reads an uncompressed or zlib-compressed movie. False when the file is missing, not a
    // movie, its compressed body does not inflate, or its header is cut short.
    bool Load(const std::string& path);
    // The same from the bytes of an uncompressed movie ("FWS").
    bool Parse(std::vector<std::uint8_t> movie);

    const SSwfRect& FrameRect() const { return header_.frameRect; }
    int Width() const { return header_.frameRect.PixelWidth(); }
    int Height() const { return header_.frameRect.PixelHeight(); }
    float FrameRate() const { return header_.frameRate; }
    // The frame count the header declares.
    int FrameCount() const { return header_.frameCount; }
    const SSwfColor& BackgroundColor() const { return background_; }
    const SSwfTimeline& Timeline() const { return root_; }

    const SSwfCharacter* Character(std::uint16_t id) const;
    const SSwfShape& Shape(std::size_t index) const { return shapes_[index]; }
    const SSwfBitmap& Bitmap(std::size_t index) const { return bitmaps_[index]; }
    const SSwfTimeline& Sprite(std::size_t index) const { return sprites_[index]; }
    const SSwfVideoStream& Video(std::size_t index) const { return videos_[index]; }
    const std::uint8_t* Bytes(std::size_t offset) const { return bytes_.data() + offset; }

    // What the movie holds that is not drawn, as words for the user ("text", "scripts", ...).
    const std::set<std::string>& LeftOut() const { return leftOut_; }
    void NoteLeftOut(const std::string& what) { leftOut_.insert(what); }

private:
    struct STag {
        SwfTag code = SwfTag::End;
        std::size_t offset = 0; // of the body
        std::size_t size = 0;
    };

    bool ReadTag(CSwfBitReader& reader, STag& tag);
    void ReadTags(CSwfBitReader& reader, SSwfTimeline& timeline, bool inSprite);
    bool ReadControlTag(const STag& tag, SSwfTimeline& timeline);
    void ReadDefinitionTag(const STag& tag);
    void ReadPlaceObject(const STag& tag, SSwfTimeline& timeline);
    void ReadPlaceObject23(const STag& tag, SSwfTimeline& timeline);
    void ReadShape(const STag& tag, int version);
    void ReadBitmap(const STag& tag);
    void ReadSprite(const STag& tag);
    void ReadVideoStream(const STag& tag);
    void ReadVideoFrame(const STag& tag);
    void AddPlacement(SSwfTimeline& timeline, const SSwfPlacement& placement);
    void Define(std::uint16_t id, SwfCharacterKind kind, std::size_t index);
    void NoteIgnoredTag(SwfTag code);

    std::vector<std::uint8_t> bytes_;
    SSwfHeader header_;
    SSwfColor background_{255, 255, 255, 255};
    SSwfTimeline root_;
    std::map<std::uint16_t, SSwfCharacter> characters_;
    std::vector<SSwfShape> shapes_;
    std::vector<SSwfBitmap> bitmaps_;
    std::vector<SSwfTimeline> sprites_;
    std::vector<SSwfVideoStream> videos_;
    std::vector<std::uint8_t> jpegTables_;
    std::set<std::string> leftOut_;
    std::size_t placementCount_ = 0;
    std::size_t frameTotal_ = 0;
    std::size_t edgeTotal_ = 0;
    std::int64_t bitmapPixels_ = 0;
};
