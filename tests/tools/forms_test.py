"""The form compiler on small sources. That the setup driver accepts its output is tested in tests/board."""

import struct
import textwrap
import uuid

from support import FolderTest

from fwbuild.forms.ifr import FormPackage
from fwbuild.forms.image import setup_data_image
from fwbuild.forms.reader import read_form_set
from fwbuild.nvar import nvar_store
from fwbuild.source import SourceError
from fwbuild.strings import load_strings

HEADER = """
inline constexpr EFI_GUID kVendor = "00000000-0000-0000-0000-000000000001"_guid;
constexpr size_t kLength = 2 * sizeof(char16_t);
inline constexpr uint16_t kSpecialTyped = 1;
inline constexpr uint16_t kSpecialTemplate = 0xFFFF;
enum class Mode : uint8_t { Slow = 3, Fast };

struct PAIR {
    uint8_t values[2];
};

struct SETTINGS {
    static constexpr EFI_GUID kGuid = kVendor;
    static constexpr char16_t kName[] = u"Stored";
    using Text = std::array<char16_t, kLength>;

    uint8_t flag;  // Padding follows.
    uint32_t number;
    PAIR pairs[2];
    Text text;
};
"""
OPENING = """\
import "settings.h"
variable Settings SETTINGS
    seeded
formset A kVendor 1
    root kVendor
    user if Settings.pairs[0].values[0] == 1
form "" 9
    hidden
"""
OPENING_LINES = OPENING.count("\n")


class FormsTest(FolderTest):
    def compile(self, text):
        self.write("settings.h", HEADER)
        self.write("en-US.strings", 'NAME = 1 "English"\nA "a"\nB "b"\nC "c"\n')
        # The hidden form is the first one here, so the form under test needs no link.
        source = self.write("test.forms", OPENING + textwrap.dedent(text))
        return read_form_set(source, load_strings(self.folder), self.folder)

    def rows(self, text):
        return self.compile("form A 1\n    hidden\n" + textwrap.indent(textwrap.dedent(text), "    "))

    def test_defaults_land_at_the_offsets_of_the_header(self):
        form_set = self.rows("""\
            numeric Settings.number A
                default 0x01020304
                fail-safe 5
            oneof Settings.pairs[1].values[1] B
                options Mode::Slow..Mode::Fast
                default Mode::Fast
            string Settings.text C
                default "ab"
            """)
        (variable,) = form_set.variables
        self.assertEqual(variable.name, "Stored")
        self.assertEqual(variable.standard.hex(" ", -4), "00000000 04030201 00000004 61006200 00000000")
        self.assertEqual(variable.fail_safe.hex(" ", -4), "00000000 05000000 00000004 61006200 00000000")

    def test_a_condition_becomes_a_postfix_expression_over_a_hidden_question(self):
        form_set = self.rows("""\
            subtitle A
                hide if not Settings.number & 0x100 == 0 or Settings.number < Mode::Fast
            """)
        package = FormPackage(form_set)
        (question,) = form_set.forms[0].controls
        self.assertEqual((question.question_id, question.storage.offset), (1, 4))
        position = package.positions[form_set.forms[1].controls[0]]
        self.assertEqual(package.data[position.condition:position.opcode], bytes.fromhex(
            "0a82  40840100 43040001 3502 420300 2f02 1702  40040100 420304 3302  1602 2902"))

    def test_only_a_row_without_conditions_gets_an_access_class(self):
        form_set = self.rows("""\
            access admin
            checkbox Settings.flag A
                default 0
            numeric Settings.number B
                hide if Settings.flag == 0
                default 0
            string Settings.text C
                access anyone
            """)
        rows = [(row.has_access_class, [each.effect for each in row.conditions]) for row in form_set.forms[1].controls]
        self.assertEqual(rows, [(True, ["grey"]), (False, ["hide", "grey"]), (False, [])])

    def test_keys_are_unique_on_a_form_and_survive_new_rows(self):
        def keys(text):
            form_set = self.rows(text)
            image = setup_data_image(form_set, FormPackage(form_set))
            pages, controls = struct.unpack_from("<II", image, 44)
            (page,) = struct.unpack_from("<I", image, pages + 4 + 4 * 2)
            (count,) = struct.unpack_from("<I", image, page + 28)
            return [struct.unpack_from("<HH", image, controls + offset + 34)
                    for offset in struct.unpack_from(f"<{count}I", image, page + 32)]

        before = keys("string Settings.text A\nseparator\nseparator\n")
        after = keys("subtitle B\nstring Settings.text C\nseparator\nseparator\n")
        self.assertEqual(len(set(after)), 4)
        self.assertEqual(after[1:], before)

    def test_mistakes_are_named_with_their_line(self):
        form = "form A 1\n    hidden\n"
        cases = [
            (form + "    slider Settings.flag A", 3, "'slider' does not belong in a form"),
            (form + "    subtitle MISSING", 3, "there is no string MISSING"),
            (form + "    subtitle A\n   subtitle B", 4, "indentation"),
            (form + "    checkbox Settings.other A", 3, "there is no field other"),
            (form + "    checkbox Settings.pairs[2] A", 3, "there is no element 2"),
            (form + "    checkbox Settings.number A", 3, "needs 1 byte"),
            (form + "    checkbox Settings.flag A", 3, "needs a default"),
            (form + "    numeric Settings.flag A\n        default 256", 4, "does not fit in 8 bits"),
            (form + "    numeric Settings.flag A\n        range 1 5\n        default 6", 3, "default 6"),
            (form + "    oneof Settings.flag A\n        options 1 3\n        default 2", 3, "default 2"),
            (form + "    oneof Settings.flag A\n        options 1..3 2", 4, "already an option with the value 2"),
            (form + '    string Settings.text A\n        default "abcde"', 4, "only 4 characters"),
            (form + "    subtitle A\n    hide if Settings.flag == 0", 4, "has no rows"),
            (form + "    subtitle A\n        hide if Settings.flag", 4, "is not a comparison"),
            (form + "    subtitle A\n        hide if Settings.flag == kNone", 4, "kNone is neither"),
            (form + "    command A\n        repeat Settings.flag", 4, "has no special record"),
            (form + "    link B", 3, "there is no form B"),
            (form + "    link LIGHTNING", 3, "there is no form LIGHTNING"),
            (form + "    oneof Settings.flag A\n       option 1 A\n        option 2 B", 5,
             "the indent is wrong: 'option' stands inside the option above"),
            (form + "    subtitle A\n     subtitle B", 4, "the indent is wrong: 'subtitle' stands inside the subtitle"),
            (form + "    checkbox Settings.flag A\n        default 1\n    checkbox Settings.flag B\n        default 0", 6,
             f"the default of Settings.flag differs from the one at .*test.forms:{OPENING_LINES + 4}"),
            (form + "    checkbox Settings.flag A\n        default 1\n        fail-safe 0\n"
             "    checkbox Settings.flag B\n        default 1", 7, "differs from the one at"),
            (form + "    link B\n    link B\nform B 2", 4, "links to B already"),
            (form + "    action A\n        callback\n    action A\n        callback", 5, "needs one of its own"),
            (form + "form B 1", 3, "same id"),
            ("form B 2", 1, "no link leads to B"),
            ("variable Other uint8_t", 1, "needs a guid"),
            ("variable Other SETTINGS", 1, "already taken by Settings"),
            ("variable Other uint8_t\n    guid kVendor\n    index 5\n    served", 1, "cannot be served"),
            ('include "test.forms"', 1, "includes itself"),
        ]
        for text, line, message in cases:
            with self.subTest(message):
                self.assertRaisesRegex(SourceError, f"test.forms:{OPENING_LINES + line}: error: .*{message}",
                                       self.compile, text)

    def test_a_defaults_store_counts_its_guids_from_the_end(self):
        first, second = uuid.UUID(int=1), uuid.UUID(int=2)
        store = nvar_store([("A", first, b"\x11"), ("B", second, b"\x22\x33")])
        self.assertEqual(store, b"NVAR\x0e\0\xff\xff\xff\x82\0A\0\x11" + b"NVAR\x0f\0\xff\xff\xff\x82\1B\0\x22\x33"
                         + b"\xff" * 10 + second.bytes_le + first.bytes_le)
