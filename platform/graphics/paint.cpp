#include "platform/graphics/paint.h"

#include "platform/graphics/glyph_cache.h"
#include "platform/graphics/typeface.h"

void SkPaint::setTypeface(const SkTypeface* typeface) { typefaceId_ = typeface != nullptr ? typeface->id() : 0; }

SkPaint::FontMetrics SkPaint::getFontMetrics() const { return SkGlyphCache::For(*this).fontMetrics(); }
