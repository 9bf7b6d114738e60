#include "platform/graphics/raster/coverage_mask.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/graphics/raster/pixel.h"

namespace {

// Divides a sum over 2 * reach + 1 values by their number.
class Average {
public:
    explicit Average(int32_t reach) : reciprocal_((1u << kShift) / static_cast<uint32_t>(2 * reach + 1)) {}
    uint8_t operator()(uint32_t sum) const {
        return static_cast<uint8_t>((sum * reciprocal_ + (1u << (kShift - 1))) >> kShift);
    }

private:
    static constexpr uint32_t kShift = 23;
    uint32_t reciprocal_;
};

// Both passes grow the mask by `reach`, and both skip the work where rows repeat, as most of a box's rows do.
CoverageMask SmearSideways(const CoverageMask& in, int32_t reach) {
    const SkIRect from = in.bounds();
    CoverageMask out({from.left - reach, from.top, from.right + reach, from.bottom});
    if (from.isEmpty() || out.bounds().isEmpty()) return {};
    const Average average(reach);
    const int32_t width = from.width();
    const int32_t window = 2 * reach + 1;
    const int32_t outWidth = out.bounds().width();
    for (int32_t y = from.top; y < from.bottom; ++y) {
        const uint8_t* source = in.at(from.left, y);
        uint8_t* target = out.at(out.bounds().left, y);
        if (y > from.top && std::equal(source, source + width, source - width)) {
            std::copy_n(target - outWidth, outWidth, target);
            continue;
        }
        uint32_t sum = 0;
        for (int32_t x = 0; x < outWidth; ++x) {
            if (x < width) sum += source[x];
            if (x >= window) sum -= source[x - window];
            target[x] = average(sum);
        }
    }
    return out;
}

CoverageMask SmearDownwards(const CoverageMask& in, int32_t reach) {
    const SkIRect from = in.bounds();
    CoverageMask out({from.left, from.top - reach, from.right, from.bottom + reach});
    if (from.isEmpty() || out.bounds().isEmpty()) return {};
    const Average average(reach);
    const auto width = static_cast<size_t>(from.width());
    std::vector<uint32_t> sums(width);
    const std::vector<uint8_t> blank(width);
    const auto row = [&](int32_t y) { return y >= from.top && y < from.bottom ? in.at(from.left, y) : blank.data(); };
    for (int32_t y = out.bounds().top; y < out.bounds().bottom; ++y) {
        const uint8_t* entering = row(y + reach);
        const uint8_t* leaving = row(y - reach - 1);
        uint8_t* target = out.at(from.left, y);
        if (y > out.bounds().top && std::equal(entering, entering + width, leaving)) {
            std::copy_n(target - width, width, target);
            continue;
        }
        for (size_t x = 0; x < width; ++x) {
            sums[x] = sums[x] + entering[x] - leaving[x];
            target[x] = average(sums[x]);
        }
    }
    return out;
}

CoverageMask BoxBlur(const CoverageMask& in, int32_t reach) { return SmearDownwards(SmearSideways(in, reach), reach); }

void CutOut(CoverageMask& mask, const CoverageMask& shape) {
    const SkIRect area = shape.bounds().clippedTo(mask.bounds());
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const uint8_t* inside = shape.at(area.left, y);
        uint8_t* target = mask.at(area.left, y);
        for (int32_t x = 0, width = area.width(); x < width; ++x) {
            target[x] = static_cast<uint8_t>(MultiplyAlpha(target[x], kOpaque - inside[x]));
        }
    }
}

}  // namespace

CoverageMask::CoverageMask(const SkIRect& bounds) {
    if (bounds.isEmpty()) return;
    bytes_.reset(new (std::nothrow)
                     uint8_t[static_cast<size_t>(bounds.width()) * static_cast<size_t>(bounds.height())]());
    if (bytes_) bounds_ = bounds;
}

CoverageMask CoverageMask::blurred(const SkBlurMaskFilter& filter) const {
    // Two box blurs in a row come close enough to a bell curve.
    const int32_t secondReach = filter.radius / 2;
    CoverageMask result = BoxBlur(*this, filter.radius - secondReach);
    if (secondReach > 0) result = BoxBlur(result, secondReach);
    if (filter.style == SkBlurMaskFilter::kOuter_BlurStyle) CutOut(result, *this);
    return result;
}
