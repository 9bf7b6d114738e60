import struct
import subprocess

from support import ROOT, FolderTest

from fwbuild.source import SourceError
from fwbuild.strings import load_strings

ENGLISH = 'NAME = 1 "English"\nFREE "%s at %02d%%"  # a comment\nFIXED = 300 "a\\x1B[\\"b\\"\\\\r\\n"\n'
FRENCH = 'FIXED "é"\nNAME "Français"\nFREE "%s à %02d%%"\n'


def read_package(package):
    """The language and the texts by id, as an HII database would read them."""
    header, _, position = struct.unpack_from("<III", package)
    assert header == len(package) | 4 << 24
    language, texts, next_id = package[46:position - 1].decode(), {}, 1
    while block := package[position]:
        if block == 0x21:
            next_id += struct.unpack_from("<H", package, position + 1)[0]
            position += 3
            continue
        assert block == 0x14
        end = next(end for end in range(position + 1, len(package), 2) if package[end:end + 2] == b"\0\0")
        texts[next_id] = package[position + 1:end].decode("utf-16-le")
        position, next_id = end + 2, next_id + 1
    return language, texts


def last_id(package):
    """The highest id that the package numbers, held or skipped."""
    _, _, position = struct.unpack_from("<III", package)
    highest, next_id = 0, 1
    while block := package[position]:
        if block == 0x21:
            next_id += struct.unpack_from("<H", package, position + 1)[0]
            highest = max(highest, next_id - 1)
            position += 3
        else:
            ends = (end for end in range(position + 1, len(package), 2) if package[end:end + 2] == b"\0\0")
            position = next(ends) + 2
            highest, next_id = next_id, next_id + 1
    return highest


class StringsTest(FolderTest):
    def test_every_language_has_its_texts_under_the_same_ids(self):
        self.write("en-US.strings", ENGLISH)
        self.write("de-DE.strings", FRENCH)
        table = load_strings(self.folder)
        self.assertEqual(table.ids, {"NAME": 1, "FIXED": 300, "FREE": 301})
        self.assertEqual([read_package(package) for package in table.packages()], [
            ("en-US", {1: "English", 300: 'a\x1b["b"\\r\n', 301: "%s at %02d%%"}),
            ("de-DE", {1: "Français", 300: "é", 301: "%s à %02d%%"}),
        ])

    def test_a_text_set_at_run_time_stands_in_the_first_language_only(self):
        self.write("en-US.strings", ENGLISH)
        self.write("de-DE.strings", FRENCH)
        table = load_strings(self.folder)
        live = table.add_blank("LIVE", None)
        english, german = table.packages()
        self.assertEqual(read_package(english)[1][live], "")
        self.assertNotIn(live, read_package(german)[1])
        self.assertEqual(last_id(german), live, "every language ends at the same id")

    def test_packages_stand_in_the_firmware_order_and_unknown_languages_last(self):
        self.write("en-US.strings", ENGLISH)
        for language in ("ru-RU", "af-ZA", "de-DE", "fr-FR"):
            self.write(f"{language}.strings", FRENCH)
        self.assertEqual(load_strings(self.folder).languages, ["en-US", "fr-FR", "de-DE", "ru-RU", "af-ZA"])

    def test_mistakes_are_named_with_their_place(self):
        cases = [
            (ENGLISH + 'OTHER = 300 "x"', FRENCH, r"en-US.strings:4: .*id 300 is already FIXED on line 3"),
            (ENGLISH + 'FREE "x"', FRENCH, r"en-US.strings:4: .*FREE is already defined on line 2"),
            (ENGLISH + 'OTHER = 0 "x"', FRENCH, r"en-US.strings:4: .*between 1 and"),
            (ENGLISH + 'OTHER "x', FRENCH, r"en-US.strings:4: .*expected NAME"),
            (ENGLISH + 'OTHER "\\q"', FRENCH, r"en-US.strings:4: .*unknown escape"),
            (ENGLISH + 'OTHER "\U0001F600"', FRENCH, r"en-US.strings:4: .*U\+1F600"),
            (ENGLISH + 'OTHER "x"', FRENCH, r"en-US.strings:4: .*fr-FR.strings has no translation of OTHER"),
            (ENGLISH, FRENCH + 'OTHER "x"', r"fr-FR.strings:4: .*does not exist in en-US"),
            (ENGLISH, FRENCH.replace("FIXED", "FIXED = 300"), r"fr-FR.strings:1: .*only en-US"),
            (ENGLISH, FRENCH.replace("%s à %02d", "%02d à %s"), r"fr-FR.strings:3: .*directives"),
            (ENGLISH.replace(" = 1", ""), FRENCH, r"string 1, the language's own name, is missing"),
        ]
        for english, french, message in cases:
            with self.subTest(message):
                self.write("en-US.strings", english)
                self.write("fr-FR.strings", french)
                self.assertRaisesRegex(SourceError, message, load_strings, self.folder)

    def test_a_missing_translation_names_every_language_that_lacks_it(self):
        self.write("en-US.strings", ENGLISH + 'OTHER "x"\nLAST "y"')
        self.write("fr-FR.strings", FRENCH + 'LAST "y"')
        self.write("de-DE.strings", FRENCH)
        self.write("ja-JP.strings", FRENCH + 'OTHER "x"\nLAST "y"')
        self.assertRaisesRegex(SourceError, r"en-US.strings:4: error: fr-FR.strings and de-DE.strings have no translation "
                               r"of OTHER and 1 more$", load_strings, self.folder)

    def test_the_command_fails_with_one_line_and_writes_nothing(self):
        self.write("en-US.strings", "nonsense\n")
        header = self.folder / "ids.h"
        result = subprocess.run([ROOT / "tools/compile-strings", self.folder, "--guid", "0" * 32, "--header", header,
                                 "--package-list", self.folder / "list.bin"], capture_output=True, text=True)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr, r"\A\S+en-US.strings:1: error: [^\n]+\n\Z")
        self.assertFalse(header.exists())
