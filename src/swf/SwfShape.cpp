/*
 * Turns a shape record into outlines to fill and strokes to draw. CSwfShapeReader::Read reads the
 * bounds and a style table, then a stream of bit-packed records: edge records move the pen and are
 * stored with the fill and line style numbers in force, while style-change records move the pen,
 * switch styles or, from version 2, start a new style table. Whenever a table's edges end,
 * FinishLayer groups them by style, chaining fill edges into outlines and line edges into strokes,
 * and appends one layer. Style numbers are offset by the table's base, so they index the shape's
 * accumulated style lists.
 */
#include "swf/SwfShape.h"

#include <map>

#include "swf/SwfBitReader.h"
#include "swf/SwfFormat.h"

namespace {

enum FillType : std::uint8_t {
    kSolidFill = 0x00,
    kLinearGradientFill = 0x10,
    kRadialGradientFill = 0x12,
    kFocalGradientFill = 0x13,
    kRepeatingBitmapFill = 0x40,
    kClippedBitmapFill = 0x41,
    kRepeatingHardBitmapFill = 0x42,
    kClippedHardBitmapFill = 0x43,
};

enum StyleChangeFlag : std::uint32_t {
    kMoveTo = 1,
    kFillStyle0 = 2,
    kFillStyle1 = 4,
    kLineStyle = 8,
    kNewStyles = 16,
};

struct SDirectedEdge {
    SSwfPoint from;
    SSwfSegment segment;
};

// Joins edges end to start into outlines; an outline that cannot be closed still fills (its
// closing side is a straight line).
std::vector<SSwfPath> ChainOutlines(const std::vector<SDirectedEdge>& edges) {
    // Unused edges by start point; used ones are dropped lazily, so each edge is looked at once.
    std::map<SSwfPoint, std::vector<std::size_t>> byStart;
    // Pushing in reverse index order leaves the lowest index at the back of each list, so the
    // earliest edge leaving a point is taken first.
    for (std::size_t i = edges.size(); i-- > 0;) {
        byStart[edges[i].from].push_back(i);
    }
    std::vector<bool> used(edges.size(), false);
    // Returns an unused edge starting at point, or -1. Used entries are popped only when they
    // reach the back of the list.
    const auto takeEdgeFrom = [&](const SSwfPoint& point) -> std::ptrdiff_t {
        const auto found = byStart.find(point);
        if (found == byStart.end()) {
            return -1;
        }
        std::vector<std::size_t>& candidates = found->second;
        while (!candidates.empty() && used[candidates.back()]) {
            candidates.pop_back();
        }
        return candidates.empty() ? -1 : static_cast<std::ptrdiff_t>(candidates.back());
    };
    std::vector<SSwfPath> paths;
    // Each unused edge opens an outline that follows end points until it returns to its start or
    // no unused edge continues. For example, A→B, B→C and C→A make one three-segment outline.
    for (std::size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) {
            continue;
        }
        SSwfPath path{edges[first].from, {}};
        std::ptrdiff_t current = static_cast<std::ptrdiff_t>(first);
        while (current >= 0) {
            used[current] = true;
            path.segments.push_back(edges[current].segment);
            const SSwfPoint end = edges[current].segment.to;
            // Stopping at the start point closes the loop even when another edge leaves that
            // point; that edge then opens its own outline.
            current = end == path.start ? -1 : takeEdgeFrom(end);
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

// Line edges in file order; an edge that does not start where the last one ended opens a path.
std::vector<SSwfPath> ChainStrokes(const std::vector<SDirectedEdge>& edges) {
    std::vector<SSwfPath> paths;
    for (const SDirectedEdge& edge : edges) {
        // Each path gets a segment right after it is pushed, so the back path is never empty here.
        // For example, (0,0)→(1,0), (1,0)→(1,1) and (5,5)→(6,6) give two paths.
        if (paths.empty() || paths.back().segments.back().to != edge.from) {
            paths.push_back({edge.from, {}});
        }
        paths.back().segments.push_back(edge.segment);
    }
    return paths;
}

} // namespace

// From version 4 the record holds edge bounds and flags before the styles; only the winding rule
// is kept.
bool CSwfShapeReader::Read(CSwfBitReader& reader, SSwfShape& shape) {
    shape.bounds = ReadSwfRect(reader);
    if (version_ >= 4) {
        ReadSwfRect(reader); // edge bounds
        reader.UBits(5);     // reserved
        shape.nonZeroWinding = reader.UBits(1) != 0;
        reader.UBits(2); // non-scaling and scaling strokes
    }
    if (!ReadStyles(reader, shape)) {
        return false;
    }
    while (!reader.Failed()) {
        // The cap covers all edges of the shape, both those in finished layers and those still
        // pending. Reaching it keeps what was read but reports failure.
        if (edges_.size() + shape.edgeCount >= kSwfMaxShapeEdges) {
            FinishLayer(shape);
            return false;
        }
        if (reader.UBits(1)) { // edge record
            ReadEdge(reader);
            continue;
        }
        const std::uint32_t flags = reader.UBits(5);
        // All five flags zero marks the end of the shape, which succeeds only if no read ever
        // failed.
        if (flags == 0) { // end of shape
            FinishLayer(shape);
            return !reader.Failed();
        }
        ReadStyleChange(reader, flags, shape);
    }
    // Reached when the data fails before an end record; the edges read so far still become a
    // layer.
    FinishLayer(shape);
    return false;
}

bool CSwfShapeReader::ReadStyles(CSwfBitReader& reader, SSwfShape& shape) {
    // The bases mark where this table starts in the shape's lists, so later style numbers map into
    // its slice. The counts use what was actually pushed, which is less than declared when reading
    // fails.
    fillBase_ = shape.fillStyles.size();
    lineBase_ = shape.lineStyles.size();
    const std::size_t fills = ReadCount(reader);
    for (std::size_t i = 0; i < fills && !reader.Failed(); ++i) {
        shape.fillStyles.push_back(ReadFillStyle(reader));
    }
    const std::size_t lines = ReadCount(reader);
    for (std::size_t i = 0; i < lines && !reader.Failed(); ++i) {
        shape.lineStyles.push_back(ReadLineStyle(reader));
    }
    fillCount_ = shape.fillStyles.size() - fillBase_;
    lineCount_ = shape.lineStyles.size() - lineBase_;
    // These widths size the style indices in the style-change records that follow.
    fillBits_ = static_cast<int>(reader.UBits(4));
    lineBits_ = static_cast<int>(reader.UBits(4));
    return !reader.Failed();
}

// A count of 0xFF means a 16-bit count follows only from version 2; in version 1 it stays 255.
std::size_t CSwfShapeReader::ReadCount(CSwfBitReader& reader) {
    std::size_t count = reader.U8();
    if (count == 0xFF && version_ >= 2) {
        count = reader.U16(); // extended count
    }
    return count;
}

SSwfColor CSwfShapeReader::ReadColor(CSwfBitReader& reader) {
    // Shapes from version 3 carry alpha, while earlier ones keep the opaque default of SSwfColor.
    return version_ >= 3 ? ReadSwfRgba(reader) : ReadSwfRgb(reader);
}

SSwfFillStyle CSwfShapeReader::ReadFillStyle(CSwfBitReader& reader) {
    SSwfFillStyle fill;
    const std::uint8_t type = reader.U8();
    switch (type) {
    case kSolidFill:
        fill.color = ReadColor(reader);
        break;
    case kLinearGradientFill:
    case kRadialGradientFill:
    case kFocalGradientFill:
        fill.kind = type == kLinearGradientFill   ? SwfFillKind::LinearGradient
                    : type == kRadialGradientFill ? SwfFillKind::RadialGradient
                                                  : SwfFillKind::FocalGradient;
        fill.matrix = ReadSwfMatrix(reader);
        ReadGradient(reader, fill, type == kFocalGradientFill);
        break;
    case kRepeatingBitmapFill:
    case kClippedBitmapFill:
    case kRepeatingHardBitmapFill:
    case kClippedHardBitmapFill:
        fill.kind = SwfFillKind::Bitmap;
        fill.bitmapId = reader.U16();
        fill.matrix = ReadSwfMatrix(reader);
        // 0x40 and 0x42 repeat while 0x41 and 0x43 clip; 0x40 and 0x41 are smoothed, the hard
        // variants are not.
        fill.repeat = type == kRepeatingBitmapFill || type == kRepeatingHardBitmapFill;
        fill.smooth = type == kRepeatingBitmapFill || type == kClippedBitmapFill;
        break;
    default:
        // An unknown fill type has an unknown size: nothing after it can be read.
        reader.Skip(reader.Remaining() + 1);
        break;
    }
    return fill;
}

void CSwfShapeReader::ReadGradient(CSwfBitReader& reader, SSwfFillStyle& fill, bool focal) {
    fill.spreadMode = static_cast<int>(reader.UBits(2));
    reader.UBits(2); // interpolation mode: linear RGB is drawn as normal RGB
    // The 4-bit count allows at most 15 stops.
    const std::uint32_t count = reader.UBits(4);
    for (std::uint32_t i = 0; i < count; ++i) {
        SSwfGradientStop stop;
        stop.ratio = reader.U8();
        stop.color = ReadColor(reader);
        fill.stops.push_back(stop);
    }
    if (focal) {
        // Signed, so the focal point can be negative: -128 gives -0.5.
        fill.focalPoint = reader.S16() / 256.0; // 8.8 fixed point
    }
}

SSwfLineStyle CSwfShapeReader::ReadLineStyle(CSwfBitReader& reader) {
    SSwfLineStyle line;
    line.width = reader.U16();
    // Before version 4 a line is only width and color, with alpha only in version 3 through
    // ReadColor.
    if (version_ < 4) {
        line.color = ReadColor(reader);
        return line;
    }
    line.startCap = static_cast<int>(reader.UBits(2));
    line.join = static_cast<int>(reader.UBits(2));
    line.hasFill = reader.UBits(1) != 0;
    reader.UBits(3); // no horizontal scale, no vertical scale, pixel hinting
    reader.UBits(5); // reserved
    reader.UBits(1); // no close
    reader.UBits(2); // end cap: drawn like the start cap
    // Only join 2 carries a miter limit field.
    if (line.join == 2) {
        line.miterLimit = reader.U16() / 256.0; // 8.8 fixed point
    }
    if (line.hasFill) {
        line.fill = ReadFillStyle(reader);
    } else {
        line.color = ReadSwfRgba(reader);
    }
    return line;
}

void CSwfShapeReader::ReadEdge(CSwfBitReader& reader) {
    const bool straight = reader.UBits(1) != 0;
    // The field stores the bit count minus 2, so deltas are 2 to 17 bits wide.
    const int bits = static_cast<int>(reader.UBits(4)) + 2;
    SEdge edge{pen_, {}, fill0_, fill1_, line_};
    if (straight) {
        std::int32_t dx = 0, dy = 0;
        // A general line carries both deltas; otherwise a second flag picks a vertical or
        // horizontal line with one delta.
        if (reader.UBits(1)) { // general line
            dx = reader.SBits(bits);
            dy = reader.SBits(bits);
        } else if (reader.UBits(1)) { // vertical line
            dy = reader.SBits(bits);
        } else {
            dx = reader.SBits(bits);
        }
        edge.segment.to = {pen_.x + dx, pen_.y + dy};
        // Setting control to the end point lets FinishLayer reverse straight and curved segments
        // the same way.
        edge.segment.control = edge.segment.to;
    } else {
        // Curve deltas chain: the control is relative to the pen and the end to the control. Pen
        // (0,0) with deltas (10,0) and (10,10) gives control (10,0) and end (20,10).
        edge.segment.curved = true;
        edge.segment.control.x = pen_.x + reader.SBits(bits);
        edge.segment.control.y = pen_.y + reader.SBits(bits);
        edge.segment.to.x = edge.segment.control.x + reader.SBits(bits);
        edge.segment.to.y = edge.segment.control.y + reader.SBits(bits);
    }
    // The pen moves even on a failed read, but the edge is stored only when all its bits were
    // there.
    pen_ = edge.segment.to;
    if (!reader.Failed()) {
        edges_.push_back(edge);
    }
}

void CSwfShapeReader::ReadStyleChange(CSwfBitReader& reader, std::uint32_t flags, SSwfShape& shape) {
    if (flags & kMoveTo) {
        // MoveTo sets an absolute pen position within the shape, unlike edge deltas.
        const int bits = static_cast<int>(reader.UBits(5));
        pen_.x = reader.SBits(bits);
        pen_.y = reader.SBits(bits);
    }
    if (flags & kFillStyle0) {
        fill0_ = StyleNumber(reader.UBits(fillBits_), fillBase_, fillCount_);
    }
    if (flags & kFillStyle1) {
        fill1_ = StyleNumber(reader.UBits(fillBits_), fillBase_, fillCount_);
    }
    if (flags & kLineStyle) {
        line_ = StyleNumber(reader.UBits(lineBits_), lineBase_, lineCount_);
    }
    // Edges read so far are finished first, because style numbers after this point refer to the
    // new table. The selection then resets to no style. In version 1 the flag is read but ignored.
    if ((flags & kNewStyles) && version_ >= 2) {
        FinishLayer(shape);
        reader.Align();
        // A failure here is caught by the Failed check in Read's loop.
        ReadStyles(reader, shape);
        fill0_ = fill1_ = line_ = 0;
    }
}

// With base 3 and count 2, index 2 gives 5 and index 3 gives 0.
std::size_t CSwfShapeReader::StyleNumber(std::uint32_t index, std::size_t base, std::size_t count) const {
    // Style numbers count from 1; an index past the current styles draws nothing.
    return index == 0 || index > count ? 0 : base + index;
}

void CSwfShapeReader::FinishLayer(SSwfShape& shape) {
    std::map<std::size_t, std::vector<SDirectedEdge>> fills;
    std::map<std::size_t, std::vector<SDirectedEdge>> lines;
    for (const SEdge& edge : edges_) {
        // The fill on the right of an edge follows it; the fill on its left follows it backwards.
        if (edge.fill1 != 0) {
            fills[edge.fill1].push_back({edge.from, edge.segment});
        }
        if (edge.fill0 != 0) {
            // The reversed segment keeps its control point, so a curve runs back along the same
            // path.
            fills[edge.fill0].push_back(
                {edge.segment.to, {edge.segment.control, edge.from, edge.segment.curved}});
        }
        if (edge.line != 0) {
            lines[edge.line].push_back({edge.from, edge.segment});
        }
    }
    SSwfShapeLayer layer;
    // Maps iterate in style order, so entries come out sorted by style. Subtracting 1 turns the
    // 1-based absolute number into an index into the shape's style list.
    for (const auto& [style, edges] : fills) {
        layer.fills.push_back({style - 1, ChainOutlines(edges)});
    }
    for (const auto& [style, edges] : lines) {
        layer.lines.push_back({style - 1, ChainStrokes(edges)});
    }
    // Counted before clearing so Read's cap also sees the edges of finished layers.
    shape.edgeCount += edges_.size();
    edges_.clear();
    // A layer without styled edges, such as one holding only moves, is dropped.
    if (!layer.fills.empty() || !layer.lines.empty()) {
        shape.layers.push_back(std::move(layer));
    }
}
