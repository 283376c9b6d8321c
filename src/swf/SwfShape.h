#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/SwfRecords.h"

class CSwfBitReader;

enum class SwfFillKind { Solid, LinearGradient, RadialGradient, FocalGradient, Bitmap };

struct SSwfGradientStop {
    std::uint8_t ratio = 0; // position along the gradient, 0..255
    SSwfColor color;
};

struct SSwfFillStyle {
    SwfFillKind kind = SwfFillKind::Solid;
    SSwfColor color;
    // Gradient square (-16384..16384 twips) or bitmap pixels to shape coordinates.
    SSwfMatrix matrix;
    std::vector<SSwfGradientStop> stops;
    int spreadMode = 0;    // 0 pad, 1 reflect, 2 repeat
    double focalPoint = 0; // -1..1 along the radius (focal gradients)
    std::uint16_t bitmapId = 0;
    bool repeat = true; // a bitmap fill tiles, or else stretches its edge pixels
    bool smooth = true;
};

struct SSwfLineStyle {
    std::uint16_t width = 0; // twips
    SSwfColor color;
    bool hasFill = false; // drawn with fill instead of color
    SSwfFillStyle fill;
    int startCap = 0; // 0 round, 1 none, 2 square
    int join = 0;     // 0 round, 1 bevel, 2 miter
    double miterLimit = 3;
};

struct SSwfPoint {
    std::int32_t x = 0, y = 0;
    bool operator==(const SSwfPoint&) const = default;
    auto operator<=>(const SSwfPoint&) const = default;
};

// A straight edge, or a quadratic curve through control.
struct SSwfSegment {
    SSwfPoint control;
    SSwfPoint to;
    bool curved = false;
};

struct SSwfPath {
    SSwfPoint start;
    std::vector<SSwfSegment> segments;
};

// Paths drawn with one style; style indexes the shape's fill or line styles.
struct SSwfStyledPaths {
    std::size_t style = 0;
    std::vector<SSwfPath> paths;
};

// The edges between two new-style records: every fill of the layer is drawn before its lines,
// and layers in order.
struct SSwfShapeLayer {
    std::vector<SSwfStyledPaths> fills;
    std::vector<SSwfStyledPaths> lines;
};

struct SSwfShape {
    SSwfRect bounds;
    std::vector<SSwfFillStyle> fillStyles;
    std::vector<SSwfLineStyle> lineStyles;
    std::vector<SSwfShapeLayer> layers;
    bool nonZeroWinding = false;
    std::size_t edgeCount = 0;
};

// Reads the body of DefineShape (version 1), DefineShape2, 3 or 4 after its character id and
// joins the edges into closed fill outlines and line paths. Counts come from the file: more than
// kSwfMaxShapeEdges edges end the shape early (the shape is then incomplete).
class CSwfShapeReader {
public:
    explicit CSwfShapeReader(int version) : version_(version) {}

    // False when the record ended before its end marker or had too many edges; what was read is
    // kept in shape either way.
    bool Read(CSwfBitReader& reader, SSwfShape& shape);

private:
    struct SEdge {
        SSwfPoint from;
        SSwfSegment segment;
        std::size_t fill0 = 0, fill1 = 0, line = 0; // global style numbers, 0 none
    };

    bool ReadStyles(CSwfBitReader& reader, SSwfShape& shape);
    SSwfFillStyle ReadFillStyle(CSwfBitReader& reader);
    SSwfLineStyle ReadLineStyle(CSwfBitReader& reader);
    void ReadGradient(CSwfBitReader& reader, SSwfFillStyle& fill, bool focal);
    SSwfColor ReadColor(CSwfBitReader& reader);
    std::size_t ReadCount(CSwfBitReader& reader);
    void ReadEdge(CSwfBitReader& reader);
    void ReadStyleChange(CSwfBitReader& reader, std::uint32_t flags, SSwfShape& shape);
    std::size_t StyleNumber(std::uint32_t index, std::size_t base, std::size_t count) const;
    void FinishLayer(SSwfShape& shape);

    int version_;
    int fillBits_ = 0, lineBits_ = 0;
    std::size_t fillBase_ = 0, lineBase_ = 0; // styles before the current new-style record
    std::size_t fillCount_ = 0, lineCount_ = 0;
    std::size_t fill0_ = 0, fill1_ = 0, line_ = 0;
    SSwfPoint pen_;
    std::vector<SEdge> edges_;
};
