// An outline of straight lines and quadratic curves, filled by the non-zero winding rule.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/geometry.h"

class SkPath {
public:
    struct Node {
        SkPoint point;
        bool isControl = false;  // pulls the curve between its neighbours; not on the outline
    };
    struct Contour {
        size_t end = 0;  // one past its last node
        bool closed = false;
    };

    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void quadTo(float controlX, float controlY, float x, float y);
    void close();
    void addRect(const SkRect& rect);
    // Radii beyond half a side are cut to it.
    void addRoundRect(const SkRect& rect, float radiusX, float radiusY);
    void transform(const SkMatrix& matrix);

    std::span<const Node> nodes() const { return nodes_; }
    std::span<const Contour> contours() const { return contours_; }

private:
    void append(Node node);

    std::vector<Node> nodes_;
    std::vector<Contour> contours_;
};
