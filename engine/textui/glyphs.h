// The box-drawing and block characters that every UEFI console has.
#pragma once

constexpr char16_t kGlyphHorizontal = u'─';
constexpr char16_t kGlyphVertical = u'│';
constexpr char16_t kGlyphTopLeft = u'┌';
constexpr char16_t kGlyphTopRight = u'┐';
constexpr char16_t kGlyphBottomLeft = u'└';
constexpr char16_t kGlyphBottomRight = u'┘';
constexpr char16_t kGlyphLeftJunction = u'├';
constexpr char16_t kGlyphRightJunction = u'┤';
constexpr char16_t kGlyphBlock = u'█';
constexpr char16_t kGlyphShade = u'░';
constexpr char16_t kGlyphUp = u'▲';
constexpr char16_t kGlyphDown = u'▼';
constexpr char16_t kGlyphLeft = u'◄';
constexpr char16_t kGlyphRight = u'►';
