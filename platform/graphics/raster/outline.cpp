#include "platform/graphics/raster/outline.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr FT_Fixed kMitreLimit = 4 << 16;

FT_Vector ToDevice(SkPoint point, const SkMatrix& matrix) {
    const SkPoint mapped = matrix.mapPoint(point);
    return {RoundToPixel(mapped.x * kSubpixels), RoundToPixel(mapped.y * kSubpixels)};
}

bool TraceContour(FT_Stroker stroker, std::span<const SkPath::Node> nodes, bool closed, const SkMatrix& matrix) {
    FT_Vector start = ToDevice(nodes[0].point, matrix);
    // The stroker cannot finish a contour that never leaves its start.
    const bool moves = std::ranges::any_of(nodes, [&](const SkPath::Node& node) {
        const FT_Vector point = ToDevice(node.point, matrix);
        return point.x != start.x || point.y != start.y;
    });
    if (!moves) return true;

    FT_Error error = FT_Stroker_BeginSubPath(stroker, &start, !closed);
    for (size_t i = 1; i < nodes.size() && error == 0; ++i) {
        FT_Vector point = ToDevice(nodes[i].point, matrix);
        if (nodes[i].isControl) {
            FT_Vector end = ToDevice(nodes[++i].point, matrix);
            error = FT_Stroker_ConicTo(stroker, &point, &end);
        } else {
            error = FT_Stroker_LineTo(stroker, &point);
        }
    }
    return error == 0 && FT_Stroker_EndSubPath(stroker) == 0;
}

}  // namespace

Outline Outline::Filled(const SkPath& path, const SkMatrix& matrix) {
    Outline outline;
    if (path.nodes().size() > FT_OUTLINE_POINTS_MAX) return outline;
    outline.points_.reserve(path.nodes().size());
    outline.tags_.reserve(path.nodes().size());
    for (const SkPath::Node& node : path.nodes()) {
        outline.points_.push_back(ToDevice(node.point, matrix));
        outline.tags_.push_back(node.isControl ? FT_CURVE_TAG_CONIC : FT_CURVE_TAG_ON);
    }
    for (const SkPath::Contour& contour : path.contours())
        outline.contourEnds_.push_back(static_cast<int16_t>(contour.end - 1));
    return outline;
}

Outline Outline::Stroked(const SkPath& path, const SkMatrix& matrix, float width) {
    Outline outline;
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(FreeTypeLibrary(), &stroker) != 0) return outline;
    FT_Stroker_Set(stroker, RoundToPixel(width * (kSubpixels / 2)), FT_STROKER_LINECAP_BUTT,
                   FT_STROKER_LINEJOIN_MITER_FIXED, kMitreLimit);

    bool traced = true;
    size_t start = 0;
    for (const SkPath::Contour& contour : path.contours()) {
        traced =
            traced && TraceContour(stroker, path.nodes().subspan(start, contour.end - start), contour.closed, matrix);
        start = contour.end;
    }
    FT_UInt points = 0;
    FT_UInt contours = 0;
    if (traced && FT_Stroker_GetCounts(stroker, &points, &contours) == 0 && points > 0 &&
        points <= FT_OUTLINE_POINTS_MAX) {
        outline.points_.resize(points);
        outline.tags_.resize(points);
        outline.contourEnds_.resize(contours);
        // The export appends to what the outline holds.
        FT_Outline target = outline.view();
        target.n_points = 0;
        target.n_contours = 0;
        FT_Stroker_Export(stroker, &target);
    }
    FT_Stroker_Done(stroker);
    return outline;
}

FT_Outline Outline::view() {
    FT_Outline outline{};
    outline.n_contours = static_cast<int16_t>(contourEnds_.size());
    outline.n_points = static_cast<int16_t>(points_.size());
    outline.points = points_.data();
    outline.tags = tags_.data();
    outline.contours = contourEnds_.data();
    return outline;
}

void Outline::render(const SkIRect& clip, void* context, FT_SpanFunc receive) {
    FT_Outline outline = view();
    const SkIRect area = bounds().clippedTo(clip);
    if (area.isEmpty()) return;
    FT_Raster_Params parameters{};
    parameters.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    parameters.gray_spans = receive;
    parameters.user = context;
    parameters.clip_box = {area.left, area.top, area.right, area.bottom};
    FT_Outline_Render(FreeTypeLibrary(), &outline, &parameters);
}

SkIRect Outline::bounds() {
    const FT_Outline outline = view();
    FT_BBox box{};
    FT_Outline_Get_CBox(&outline, &box);
    const auto floor = [](FT_Pos value) { return static_cast<int32_t>(value >> 6); };
    return {floor(box.xMin), floor(box.yMin), floor(box.xMax + kSubpixels - 1), floor(box.yMax + kSubpixels - 1)};
}

CoverageMask Outline::toMask(const SkIRect& clip) {
    CoverageMask mask(bounds().clippedTo(clip));
    forEachRun(mask.bounds(), [&](int32_t x, int32_t y, int32_t count, uint8_t coverage) {
        std::memset(mask.at(x, y), coverage, static_cast<size_t>(count));
    });
    return mask;
}
