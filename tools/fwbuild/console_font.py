"""The glyphs that the platform's text console lacks for the firmware's strings, as an HII simple font package.

The console draws text through the HII system font: narrow glyphs of 8 x 19 pixels and wide ones of 16 x 19. The
platform's own font covers ASCII, Latin-1, arrows, box drawing and a few shapes; the rest comes from GNU Unifont,
whose glyphs are 16 pixels high and either 8 or 16 wide.
"""

import struct
from dataclasses import dataclass

from . import hii
from .source import SourceError, read_lines

GLYPH_HEIGHT = 19
UNIFONT_HEIGHT = 16

# Unifont's Latin letters sit on the same baseline as the platform's, so narrow glyphs start at the top; wide ones,
# which have no baseline, are centred.
NARROW_TOP = 0
WIDE_TOP = 1

GLYPH_WIDE = 0x02
WIDE_GLYPH_PADDING = 3  # EFI_WIDE_GLYPH ends in three bytes that keep it 44 long.

_FIRST_PRINTABLE = 0x20


def _platform_characters():
    box_drawing = [0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C,
                   *range(0x2550, 0x256D)]
    blocks_and_shapes = [0x2588, 0x2591, 0x25B2, 0x25BA, 0x25BC, 0x25C4]
    arrows = range(0x2190, 0x2194)
    codes = [*range(0x20, 0x7F), *range(0xA0, 0x100), *box_drawing, *blocks_and_shapes, *arrows]
    return frozenset(map(chr, codes))


# What the platform's console font already draws.
PLATFORM_CHARACTERS = _platform_characters()


@dataclass
class Glyph:
    character: str
    wide: bool
    columns: list  # One list of GLYPH_HEIGHT row bytes for each 8 pixels of width, left first.


def missing_characters(texts):
    """The printable characters of the texts that the platform's font lacks, in code order."""
    found = set().union(*map(set, texts))
    return sorted(c for c in found if ord(c) >= _FIRST_PRINTABLE and c not in PLATFORM_CHARACTERS)


def read_unifont(path, characters):
    """The glyphs of these characters from a Unifont .hex file; a character that it lacks is an error."""
    wanted = {ord(c) for c in characters}
    glyphs = {}
    for place, line in read_lines(path):
        code, _, bitmap = line.strip().partition(":")
        if not bitmap or int(code, 16) not in wanted:
            continue
        if len(bitmap) not in (2 * UNIFONT_HEIGHT, 4 * UNIFONT_HEIGHT):
            raise SourceError(place, f"a glyph is 8 or 16 pixels wide, not {len(bitmap) * 4 // UNIFONT_HEIGHT}")
        glyphs[int(code, 16)] = _glyph(chr(int(code, 16)), bytes.fromhex(bitmap))
    if missing := sorted(wanted - glyphs.keys()):
        raise SourceError(path, "no glyph for " + ", ".join(f"U+{code:04X}" for code in missing))
    return [glyphs[code] for code in sorted(glyphs)]


def _glyph(character, bitmap):
    wide = len(bitmap) == 2 * UNIFONT_HEIGHT
    width_bytes = 2 if wide else 1
    top = WIDE_TOP if wide else NARROW_TOP
    columns = []
    for column in range(width_bytes):
        rows = [0] * GLYPH_HEIGHT
        for row in range(UNIFONT_HEIGHT):
            rows[top + row] = bitmap[row * width_bytes + column]
        columns.append(rows)
    return Glyph(character, wide, columns)


def simple_font_package(glyphs):
    """EFI_HII_SIMPLE_FONT_PACKAGE_HDR with its narrow glyphs, then its wide ones."""
    narrow = [glyph for glyph in glyphs if not glyph.wide]
    wide = [glyph for glyph in glyphs if glyph.wide]
    body = bytearray(struct.pack("<HH", len(narrow), len(wide)))
    for glyph in narrow:
        body += struct.pack("<HB", ord(glyph.character), 0) + bytes(glyph.columns[0])
    for glyph in wide:
        body += struct.pack("<HB", ord(glyph.character), GLYPH_WIDE) + bytes(glyph.columns[0] + glyph.columns[1])
        body += bytes(WIDE_GLYPH_PADDING)
    return hii.package(hii.PACKAGE_SIMPLE_FONTS, bytes(body))

