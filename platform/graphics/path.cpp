#include "platform/graphics/path.h"

#include <algorithm>

void SkPath::append(Node node) {
    nodes_.push_back(node);
    contours_.back().end = nodes_.size();
}

void SkPath::moveTo(float x, float y) {
    contours_.emplace_back();
    append({{x, y}});
}

void SkPath::lineTo(float x, float y) {
    if (contours_.empty()) moveTo(0, 0);
    append({{x, y}});
}

void SkPath::quadTo(float controlX, float controlY, float x, float y) {
    if (contours_.empty()) moveTo(0, 0);
    append({{controlX, controlY}, true});
    append({{x, y}});
}

void SkPath::close() {
    if (!contours_.empty()) contours_.back().closed = true;
}

void SkPath::addRect(const SkRect& rect) {
    moveTo(rect.left, rect.top);
    lineTo(rect.right, rect.top);
    lineTo(rect.right, rect.bottom);
    lineTo(rect.left, rect.bottom);
    close();
}

void SkPath::addRoundRect(const SkRect& rect, float radiusX, float radiusY) {
    const float rx = std::min(radiusX, rect.width() / 2);
    const float ry = std::min(radiusY, rect.height() / 2);
    if (!(rx > 0 && ry > 0)) return addRect(rect);

    // A corner is two curves of an eighth of a turn each, from the direction `from` to the next one clockwise.
    const auto corner = [&](SkPoint center, SkPoint from) {
        constexpr float kTangent = 0.41421356f;
        constexpr float kDiagonal = 0.70710678f;
        const SkPoint to{-from.y, from.x};
        const auto x = [&](float a, float b) { return center.x + rx * (a * from.x + b * to.x); };
        const auto y = [&](float a, float b) { return center.y + ry * (a * from.y + b * to.y); };
        lineTo(x(1, 0), y(1, 0));
        quadTo(x(1, kTangent), y(1, kTangent), x(kDiagonal, kDiagonal), y(kDiagonal, kDiagonal));
        quadTo(x(kTangent, 1), y(kTangent, 1), x(0, 1), y(0, 1));
    };
    moveTo(rect.left + rx, rect.top);
    corner({rect.right - rx, rect.top + ry}, {0, -1});
    corner({rect.right - rx, rect.bottom - ry}, {1, 0});
    corner({rect.left + rx, rect.bottom - ry}, {0, 1});
    corner({rect.left + rx, rect.top + ry}, {-1, 0});
    close();
}

void SkPath::transform(const SkMatrix& matrix) {
    for (Node& node : nodes_) node.point = matrix.mapPoint(node.point);
}
