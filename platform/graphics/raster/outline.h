// A path in device pixels, ready to be cut into runs of equal coverage by FreeType's rasteriser.
#pragma once

#include <vector>

#include "platform/graphics/path.h"
#include "platform/graphics/raster/coverage_mask.h"
#include "platform/graphics/raster/freetype.h"

class Outline {
public:
    // The inside of the path.
    static Outline Filled(const SkPath& path, const SkMatrix& matrix);
    // A band of `width` device pixels along the path, with mitred corners and square-cut ends.
    static Outline Stroked(const SkPath& path, const SkMatrix& matrix, float width);

    // Calls visit(x, y, count, coverage) for every run inside `clip`.
    template <typename Visitor>
    void forEachRun(const SkIRect& clip, Visitor visit) {
        render(clip, &visit, [](int y, int count, const FT_Span* spans, void* context) {
            for (const FT_Span* span = spans; span < spans + count; ++span) {
                (*static_cast<Visitor*>(context))(span->x, y, span->len, span->coverage);
            }
        });
    }
    // The coverage of the part that lies inside `clip`.
    CoverageMask toMask(const SkIRect& clip);

private:
    FT_Outline view();
    SkIRect bounds();
    void render(const SkIRect& clip, void* context, FT_SpanFunc receive);

    std::vector<FT_Vector> points_;
    std::vector<std::remove_pointer_t<decltype(FT_Outline::tags)>> tags_;
    std::vector<std::remove_pointer_t<decltype(FT_Outline::contours)>> contourEnds_;
};
