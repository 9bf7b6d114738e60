import struct

from support import FolderTest

from fwbuild import console_font
from fwbuild.source import SourceError

# "A" as Unifont draws it, a made-up wide glyph with its first and last rows set, and one that is 12 pixels wide.
UNIFONT = ("0041:0000000018242442427E424242420000\n"
           "4E2D:" + "FF00" + "0000" * 14 + "00FF" + "\n"
           "2026:" + "000" * 16 + "\n")


class ConsoleFontTest(FolderTest):
    def test_only_printable_characters_that_the_platform_lacks_are_wanted(self):
        texts = ["Enabled\r\n", "啟用 ↑↓ é", "Downloading…", "─┤"]
        self.assertEqual(console_font.missing_characters(texts), ["…", "啟", "用"])

    def test_glyphs_are_placed_in_the_cell_and_laid_out_as_the_hii_database_reads_them(self):
        font = self.write("unifont.hex", UNIFONT)
        package = console_font.simple_font_package(console_font.read_unifont(font, "中A"))
        header, narrow_count, wide_count = struct.unpack_from("<IHH", package)
        self.assertEqual((header >> 24, header & 0xFFFFFF), (0x07, len(package)))
        self.assertEqual((narrow_count, wide_count), (1, 1))
        self.assertEqual(len(package), 8 + 22 + 44)

        code, attributes, rows = struct.unpack_from("<HB19s", package, 8)
        self.assertEqual((chr(code), attributes), ("A", 0))
        self.assertEqual(rows, bytes.fromhex("0000000018242442427E42424242000000" + "0000"))

        code, attributes, left, right, padding = struct.unpack_from("<HB19s19s3s", package, 30)
        self.assertEqual((chr(code), attributes, padding), ("中", 0x02, bytes(3)))
        self.assertEqual(left, bytes([0, 0xFF] + [0] * 17))  # Centred: one row above, two below.
        self.assertEqual(right, bytes([0] * 16 + [0xFF, 0, 0]))

    def test_a_character_without_a_glyph_or_an_odd_glyph_is_an_error(self):
        font = self.write("unifont.hex", UNIFONT)
        with self.assertRaisesRegex(SourceError, r"no glyph for U\+00E9, U\+4E00"):
            console_font.read_unifont(font, "é一A")
        with self.assertRaisesRegex(SourceError, r"unifont.hex:3: .*not 12"):
            console_font.read_unifont(font, "…")
