/*
 * Paints a SWF display list onto a cairo context. Draw resets the per-call budgets for objects,
 * edges and replayed sprite changes, then walks the objects in order. Each object applies its
 * matrix and composes its color transform with its parent's before it is drawn by kind: shapes
 * fill and then stroke each layer, sprites rebuild a display list at their own frame and recurse,
 * and bitmaps and video frames fill a scaled rectangle. Clip objects mask the run of objects that
 * follow them. Whenever a budget or the nesting limit cuts drawing short, whole_ becomes false and
 * Draw returns it.
 */
#include "render/SwfPainter.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "swf/SwfFormat.h"

namespace {

// cairo_matrix_init takes xx, yx, xy, yy, x0, y0, so a, b, c and d fill those slots in order and
// tx and ty become the translation.
cairo_matrix_t CairoMatrix(const SSwfMatrix& m) {
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return matrix;
}

// A determinant that is NaN, infinite or below 1e-12 in size counts as singular. For example, a=2,
// d=3, b=c=0 gives 6 and passes, while a=1, b=2, c=2, d=4 gives 0 and is rejected.
bool IsInvertible(const SSwfMatrix& m) {
    const double determinant = m.a * m.d - m.b * m.c;
    return std::isfinite(determinant) && std::fabs(determinant) > 1e-12;
}

void SetColor(cairo_t* cr, const SSwfColor& color) {
    cairo_set_source_rgba(cr, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
}

// A cairo surface of the bitmap's pixels with the color transform applied; the caller destroys it.
cairo_surface_t* MakeSurface(const SSwfBitmap& bitmap, const SSwfColorTransform& colors) {
    // A surface that failed to be created is returned as it is, and the caller still destroys it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        return surface;
    }
    // Writing straight into the image data needs a flush before it and cairo_surface_mark_dirty
    // after it.
    cairo_surface_flush(surface);
    auto* target = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const bool identity = colors.IsIdentity();
    for (int y = 0; y < bitmap.height; ++y) {
        // Cairo's stride can exceed width·4, so target rows are addressed by stride while source
        // rows are packed at bitmap.width texels each.
        auto* row = reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * stride);
        const std::uint32_t* source = bitmap.pixels.data() + static_cast<std::size_t>(y) * bitmap.width;
        // Source pixels are premultiplied (the other branch divides by alpha), so with no
        // transform they copy unchanged into the premultiplied ARGB32 surface.
        if (identity) {
            std::memcpy(row, source, static_cast<std::size_t>(bitmap.width) * 4);
            continue;
        }
        for (int x = 0; x < bitmap.width; ++x) {
            const std::uint32_t p = source[x];
            const std::uint32_t a = p >> 24;
            // Undoes premultiplication before the transform. For example, alpha 128 and stored red
            // 64 give 64·255/128 = 127; alpha 0 gives 0 in every channel.
            const auto straight = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(a ? c * 255 / a : 0);
            };
            const SSwfColor c = colors.Apply({straight(p >> 16 & 0xFF), straight(p >> 8 & 0xFF),
                                                straight(p & 0xFF), static_cast<std::uint8_t>(a)});
            row[x] = PremultipliedPixel(c.r, c.g, c.b, c.a);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Spread mode 1 maps to reflect and 2 to repeat; 0 and any other value fall back to pad.
cairo_extend_t SpreadOf(int spreadMode) {
    switch (spreadMode) {
    case 1:
        return CAIRO_EXTEND_REFLECT;
    case 2:
        return CAIRO_EXTEND_REPEAT;
    default:
        return CAIRO_EXTEND_PAD;
    }
}

// Gives pattern the space of matrix (pattern to shape coordinates); false when it is singular.
bool SetPatternMatrix(cairo_pattern_t* pattern, const SSwfMatrix& matrix) {
    // The check comes first because a singular matrix has no inverse for cairo_matrix_invert to
    // produce. Cairo's pattern matrix maps user space to pattern space, which is why the inverse
    // is set.
    if (!IsInvertible(matrix)) {
        return false;
    }
    cairo_matrix_t toPattern = CairoMatrix(matrix);
    cairo_matrix_invert(&toPattern);
    cairo_pattern_set_matrix(pattern, &toPattern);
    return true;
}

} // namespace

CSwfPainter::CSwfPainter(const CSwfMovie& movie, VideoFrames videoFrames)
    : movie_(movie), videoFrames_(std::move(videoFrames)) {
}

bool CSwfPainter::Draw(cairo_t* cr, const CSwfDisplayList& list) {
    // The budgets are reset on every call, so they bound the work of one frame. whole_ stays true
    // only if nothing was cut.
    edgesLeft_ = kSwfMaxEdgesPerFrame;
    objectsLeft_ = kSwfMaxObjectsPerFrame;
    changesLeft_ = kSwfMaxReplayedChanges;
    whole_ = true;
    DrawObjects(cr, list.Objects().begin(), list.Objects().end(), {}, 0, list.CurrentFrame());
    return whole_;
}

void CSwfPainter::DrawObjects(cairo_t* cr, ObjectIterator begin, ObjectIterator end,
                              const SSwfColorTransform& colors, int nesting, int frame) {
    // DrawClipped returns the position after its clipped run, so those objects are not drawn a
    // second time without the clip.
    for (ObjectIterator it = begin; it != end;) {
        if (it->second.clipDepth > 0) {
            it = DrawClipped(cr, it, end, colors, nesting, frame);
        } else {
            DrawObject(cr, it->second, colors, nesting, frame);
            ++it;
        }
    }
}

CSwfPainter::ObjectIterator CSwfPainter::DrawClipped(cairo_t* cr, ObjectIterator clip, ObjectIterator end,
                                                     const SSwfColorTransform& colors, int nesting,
                                                     int frame) {
    // The objects after the clip whose depth is at most clipDepth are clipped. For example, a clip
    // at depth 3 with clipDepth 6, followed by depths 4, 6 and 7, draws 4 and 6 into the group,
    // and the outer loop resumes at 7.
    ObjectIterator last = std::next(clip);
    while (last != end && last->first <= clip->second.clipDepth) {
        ++last;
    }
    // The content goes into a group so that it can be composited through the mask; clips inside
    // the run are handled by the recursive DrawObjects.
    cairo_push_group(cr);
    DrawObjects(cr, std::next(clip), last, colors, nesting, frame);
    cairo_pattern_t* content = cairo_pop_group(cr);
    // The clip object's outline is the mask, whatever its colors: drawn fully opaque.
    SSwfColorTransform opaque;
    // This transform is used in place of the inherited colors, so the outer color transform does
    // not affect the mask.
    opaque.multiply[3] = 0;
    opaque.add[3] = 255;
    cairo_push_group(cr);
    DrawObject(cr, clip->second, opaque, nesting, frame);
    cairo_pattern_t* mask = cairo_pop_group(cr);
    // Each pattern returned by cairo_pop_group is owned here and is released after the masked
    // paint.
    cairo_set_source(cr, content);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    cairo_pattern_destroy(content);
    return last;
}

void CSwfPainter::DrawObject(cairo_t* cr, const SSwfDisplayObject& object, const SSwfColorTransform& colors,
                             int nesting, int frame) {
    // Unknown characters and singular matrices draw nothing; they neither use the object budget
    // nor clear whole_.
    const SSwfCharacter* character = movie_.Character(object.characterId);
    if (!character || !IsInvertible(object.matrix)) {
        return;
    }
    if (objectsLeft_ == 0) {
        whole_ = false;
        return;
    }
    --objectsLeft_;
    // The object's transform is composed with its parent's, so nested sprites inherit the colors
    // of every level above them.
    const SSwfColorTransform combined = colors.Times(object.colorTransform);
    // The save/restore pair confines both the object's matrix and any later scale in
    // DrawBitmapRect to this object.
    cairo_save(cr);
    const cairo_matrix_t matrix = CairoMatrix(object.matrix);
    cairo_transform(cr, &matrix);
    switch (character->kind) {
    case SwfCharacterKind::Shape:
        DrawShape(cr, movie_.Shape(character->index), combined);
        break;
    case SwfCharacterKind::Sprite:
        DrawSprite(cr, movie_.Sprite(character->index), object, combined, nesting, frame);
        break;
    case SwfCharacterKind::Bitmap: {
        const SSwfBitmap& bitmap = movie_.Bitmap(character->index);
        DrawBitmapRect(cr, bitmap, bitmap.width, bitmap.height, true, combined);
        break;
    }
    case SwfCharacterKind::Video: {
        const SSwfVideoStream& video = movie_.Video(character->index);
        // The callback receives the character index and the object's ratio, and a null result
        // draws nothing. A stream width or height of 0 falls back to the decoded picture's size.
        if (const SSwfBitmap* picture = videoFrames_(character->index, object.ratio)) {
            DrawBitmapRect(cr, *picture, video.width > 0 ? video.width : picture->width,
                           video.height > 0 ? video.height : picture->height, video.smoothing, combined);
        }
        break;
    }
    }
    cairo_restore(cr);
}

void CSwfPainter::DrawSprite(cairo_t* cr, const SSwfTimeline& sprite, const SSwfDisplayObject& object,
                             const SSwfColorTransform& colors, int nesting, int frame) {
    if (sprite.FrameCount() == 0) {
        return;
    }
    // A sprite runs its own timeline from the frame it was placed in, repeating.
    const int spriteFrame = std::max(0, frame - object.placedFrame) % sprite.FrameCount();
    // frameEnds gives the number of changes to replay to reach spriteFrame, and that number is
    // charged against changesLeft_.
    const std::size_t changes = sprite.frameEnds[spriteFrame];
    // When either limit is hit, the whole sprite is skipped; nothing of it is drawn.
    if (nesting >= kSwfMaxNesting || changes > changesLeft_) {
        whole_ = false;
        return;
    }
    changesLeft_ -= changes;
    // The list is rebuilt from the sprite's timeline on every draw. spriteFrame becomes the frame
    // for nested sprites, so their timing counts from this sprite's frame.
    CSwfDisplayList list(sprite);
    list.GotoFrame(spriteFrame);
    DrawObjects(cr, list.Objects().begin(), list.Objects().end(), colors, nesting + 1, spriteFrame);
}

// Spending is all or nothing: an overrun zeroes the budget, so every later shape fails too. For
// example, with 100 edges left, a 150-edge shape fails and a following 10-edge shape fails as
// well.
bool CSwfPainter::SpendEdges(std::size_t count) {
    if (count > edgesLeft_) {
        whole_ = false;
        edgesLeft_ = 0;
        return false;
    }
    edgesLeft_ -= count;
    return true;
}

void CSwfPainter::DrawShape(cairo_t* cr, const SSwfShape& shape, const SSwfColorTransform& colors) {
    if (!SpendEdges(shape.edgeCount)) {
        return;
    }
    for (const SSwfShapeLayer& layer : shape.layers) {
        for (const SSwfStyledPaths& fill : layer.fills) {
            // A fill whose source cannot be set (a missing bitmap or a singular matrix) is skipped
            // rather than drawn with a stale source.
            if (!SetFillSource(cr, shape.fillStyles[fill.style], colors)) {
                continue;
            }
            AppendPaths(cr, fill.paths, true);
            cairo_set_fill_rule(cr,
                                shape.nonZeroWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(cr);
        }
        for (const SSwfStyledPaths& stroke : layer.lines) {
            const SSwfLineStyle& line = shape.lineStyles[stroke.style];
            // A line without a fill style uses its plain color after the color transform, and that
            // always counts as a usable source.
            const bool hasSource = line.hasFill ? SetFillSource(cr, line.fill, colors) : true;
            if (!line.hasFill) {
                SetColor(cr, colors.Apply(line.color));
            }
            if (!hasSource) {
                continue;
            }
            SetLineStyle(cr, line);
            AppendPaths(cr, stroke.paths, false);
            cairo_stroke(cr);
        }
    }
}

void CSwfPainter::AppendPaths(cairo_t* cr, const std::vector<SSwfPath>& paths, bool close) {
    // cairo_new_path discards any leftover path. Each path then begins with a move_to, so separate
    // paths are never joined.
    cairo_new_path(cr);
    for (const SSwfPath& path : paths) {
        double x = path.start.x;
        double y = path.start.y;
        cairo_move_to(cr, x, y);
        for (const SSwfSegment& segment : path.segments) {
            const double toX = segment.to.x;
            const double toY = segment.to.y;
            if (segment.curved) {
                // The quadratic curve as the cubic one cairo draws.
                const double cx = segment.control.x;
                const double cy = segment.control.y;
                // Each cubic control point lies 2/3 of the way from an end point toward the
                // quadratic control. For example, (0,0) with control (3,3) and end (6,0) gives
                // controls (2,2) and (4,2).
                cairo_curve_to(cr, x + 2.0 / 3.0 * (cx - x), y + 2.0 / 3.0 * (cy - y),
                               toX + 2.0 / 3.0 * (cx - toX), toY + 2.0 / 3.0 * (cy - toY), toX, toY);
            } else {
                cairo_line_to(cr, toX, toY);
            }
            x = toX;
            y = toY;
        }
        // Only fills close their paths; strokes stay open, so no closing segment is stroked.
        if (close) {
            cairo_close_path(cr);
        }
    }
}

bool CSwfPainter::SetFillSource(cairo_t* cr, const SSwfFillStyle& fill, const SSwfColorTransform& colors) {
    cairo_pattern_t* pattern = nullptr;
    switch (fill.kind) {
    case SwfFillKind::Solid:
        SetColor(cr, colors.Apply(fill.color));
        return true;
    case SwfFillKind::LinearGradient:
        // The linear gradient runs along x from −1 to 1 in unit pattern space.
        pattern = cairo_pattern_create_linear(-1, 0, 1, 0);
        break;
    case SwfFillKind::RadialGradient:
    case SwfFillKind::FocalGradient:
        // The inner circle has radius 0 at (focalPoint, 0), and the outer circle has radius 1 at
        // the origin.
        pattern = cairo_pattern_create_radial(fill.focalPoint, 0, 0, 0, 0, 1);
        break;
    case SwfFillKind::Bitmap: {
        const SSwfCharacter* character = movie_.Character(fill.bitmapId);
        if (!character || character->kind != SwfCharacterKind::Bitmap) {
            return false;
        }
        cairo_surface_t* surface = MakeSurface(movie_.Bitmap(character->index), colors);
        // The pattern keeps its own reference to the surface, so the surface is released at once.
        pattern = cairo_pattern_create_for_surface(surface);
        cairo_surface_destroy(surface);
        cairo_pattern_set_extend(pattern, fill.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern, fill.smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        break;
    }
    }
    for (const SSwfGradientStop& stop : fill.stops) {
        const SSwfColor c = colors.Apply(stop.color);
        // A stop ratio of 0–255 becomes a cairo offset of 0–1; for example, 128 becomes about
        // 0.502. The color transform applies to each stop.
        cairo_pattern_add_color_stop_rgba(pattern, stop.ratio / 255.0, c.r / 255.0, c.g / 255.0, c.b / 255.0,
                                          c.a / 255.0);
    }
    if (fill.kind != SwfFillKind::Bitmap) {
        cairo_pattern_set_extend(pattern, SpreadOf(fill.spreadMode));
    }
    // Gradients are made in a unit square scaled up by the matrix: cairo loses gradients whose
    // own coordinates are as large as the movie's gradient square under a rotation.
    SSwfMatrix toShape = fill.matrix;
    if (fill.kind != SwfFillKind::Bitmap) {
        // The unit gradient space is scaled by kSwfGradientHalfSize before the fill matrix is
        // applied.
        toShape = fill.matrix.Times({kSwfGradientHalfSize, 0, 0, kSwfGradientHalfSize, 0, 0});
    }
    // When the matrix is singular, the source is left unset and false makes the caller skip that
    // fill or line. The pattern is released either way, since cairo_set_source takes its own
    // reference.
    const bool usable = SetPatternMatrix(pattern, toShape);
    if (usable) {
        cairo_set_source(cr, pattern);
    }
    cairo_pattern_destroy(pattern);
    return usable;
}

void CSwfPainter::SetLineStyle(cairo_t* cr, const SSwfLineStyle& line) {
    // However thin or far shrunk, a line stays at least one pixel wide.
    double pixelX = 1;
    double pixelY = 0;
    cairo_device_to_user_distance(cr, &pixelX, &pixelY);
    cairo_set_line_width(cr, std::max<double>(line.width, std::hypot(pixelX, pixelY)));
    static constexpr cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_BUTT,
                                                CAIRO_LINE_CAP_SQUARE};
    static constexpr cairo_line_join_t kJoins[] = {CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL,
                                                  CAIRO_LINE_JOIN_MITER};
    // Index 0 is round and 1 is butt or bevel; larger values are clamped to 2 (square cap, miter
    // join).
    cairo_set_line_cap(cr, kCaps[std::min(line.startCap, 2)]);
    cairo_set_line_join(cr, kJoins[std::min(line.join, 2)]);
    cairo_set_miter_limit(cr, std::max(1.0, line.miterLimit));
}

void CSwfPainter::DrawBitmapRect(cairo_t* cr, const SSwfBitmap& bitmap, int width, int height, bool smooth,
                                 const SSwfColorTransform& colors) {
    if (bitmap.pixels.empty()) {
        return;
    }
    cairo_surface_t* surface = MakeSurface(bitmap, colors);
    const double twipsPerPixel = kSwfTwipsPerPixel;
    // This maps bitmap pixels onto width × height movie pixels in twips. When width equals
    // bitmap.width, the x scale is exactly kSwfTwipsPerPixel; doubling width doubles it.
    cairo_scale(cr, twipsPerPixel * width / bitmap.width, twipsPerPixel * height / bitmap.height);
    cairo_set_source_surface(cr, surface, 0, 0);
    // The filter and extend act on the pattern that cairo_set_source_surface created. Pad extend
    // stops smoothed edges from blending with transparency outside the bitmap.
    cairo_pattern_set_filter(cairo_get_source(cr), smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, bitmap.width, bitmap.height);
    cairo_fill(cr);
    // The current source holds its own reference to the surface until DrawObject's cairo_restore
    // brings back the earlier source.
    cairo_surface_destroy(surface);
}
