#pragma once

#include <cairo.h>

#include <cstddef>
#include <functional>
#include <map>

#include "swf/SwfDisplayList.h"
#include "swf/SwfMovie.h"

// Draws a movie's display list with cairo: shapes (solid, gradient and bitmap fills, lines),
// bitmaps, sprites with their own timelines, video frames, and shape clip layers. Recursion
// through sprites and the work per frame are bounded (SwfFormat.h), so a movie that places itself
// or holds millions of edges ends its frame early instead of hanging.
class CSwfPainter {
public:
    // The picture of frame number n of video stream i, or null.
    using VideoFrames = std::function<const SSwfBitmap*(std::size_t stream, int number)>;

    CSwfPainter(const CSwfMovie& movie, VideoFrames videoFrames);

    // Draws the list in movie coordinates (twips) under the context's transform. Returns false
    // when the frame hit a bound and was not drawn whole.
    bool Draw(cairo_t* cr, const CSwfDisplayList& list);

private:
    using ObjectIterator = std::map<std::uint16_t, SSwfDisplayObject>::const_iterator;

    void DrawObjects(cairo_t* cr, ObjectIterator begin, ObjectIterator end,
                     const SSwfColorTransform& colors, int nesting, int frame);
    ObjectIterator DrawClipped(cairo_t* cr, ObjectIterator clip, ObjectIterator end,
                               const SSwfColorTransform& colors, int nesting, int frame);
    void DrawObject(cairo_t* cr, const SSwfDisplayObject& object, const SSwfColorTransform& colors,
                    int nesting, int frame);
    void DrawShape(cairo_t* cr, const SSwfShape& shape, const SSwfColorTransform& colors);
    void DrawSprite(cairo_t* cr, const SSwfTimeline& sprite, const SSwfDisplayObject& object,
                    const SSwfColorTransform& colors, int nesting, int frame);
    void DrawBitmapRect(cairo_t* cr, const SSwfBitmap& bitmap, int width, int height, bool smooth,
                        const SSwfColorTransform& colors);
    void AppendPaths(cairo_t* cr, const std::vector<SSwfPath>& paths, bool close);
    bool SetFillSource(cairo_t* cr, const SSwfFillStyle& fill, const SSwfColorTransform& colors);
    void SetLineStyle(cairo_t* cr, const SSwfLineStyle& line);
    bool SpendEdges(std::size_t count);

    const CSwfMovie& movie_;
    VideoFrames videoFrames_;
    std::size_t edgesLeft_ = 0;
    std::size_t objectsLeft_ = 0;
    std::size_t changesLeft_ = 0;
    bool whole_ = true;
};
