"""From power-on to a disk's loader: the logo, BootNext and the power-on password in Japanese."""

import re
import struct
import time
import uuid
import zlib
from pathlib import Path

from machine import POST_STARTED, ROOT, MachineTest
from nvram import GLOBAL_VARIABLE, NV_BS_RT, SHADOW_VENDOR, delete_variable, write_variable

PASSWORD_VENDOR = uuid.UUID("C811FA38-42C8-4579-A9BB-60E94EDDFB34")
PASSWORD_PROMPT = "Progress code 03051006"
HINT_GREY = 0x989898
LOGO_BOX = (307, 165, 409, 255)
UNIFONT = Path("/usr/share/unifont/unifont.hex")
# The password prompt's title starts in column 39 of row 13 of the text screen, which is centred on the 1024 x 768
# one; a wide glyph's 16 rows start one below the top of its cell.
TITLE_CELL = (424, 336 + 1)
TITLE_INK = 0xFFFFFF


def stored_password(text):
    multiplier = int(re.search(r'PASSWORD_MULTIPLIER "(\w+)"', (ROOT / "settings.cmake").read_text())[1], 0)
    padded = text.upper().ljust(20, "\0")
    return struct.pack("<20H", *(ord(letter) ^ place * multiplier & 0xFFFF for place, letter in enumerate(padded, 1)))


def unifont_rows(character):
    code = f"{ord(character):04X}:"
    bitmap = next(line[len(code):].strip() for line in UNIFONT.open() if line.startswith(code))
    return [int(bitmap[start:start + 4], 16) for start in range(0, len(bitmap), 4)]


def glyph_rows(screen, left, top):
    """The 16 x 16 pixels there as Unifont writes a wide glyph, a row to a number with the left pixel highest."""
    return [sum(1 << 15 - x for x in range(16) if screen.pixel(left + x, top + y) == TITLE_INK) for y in range(16)]


def load_option(description, stored):
    """A load option with the device path and data of a stored one and a description of its own."""
    attributes, path_size = struct.unpack_from("<IH", stored)
    end = next(at for at in range(6, len(stored), 2) if stored[at:at + 2] == b"\0\0") + 2
    return struct.pack("<IH", attributes, path_size) + (description + "\0").encode("utf-16-le") + stored[end:]


def is_amber(colour):
    red, green, blue = colour.to_bytes(3, "big")
    return red > 0xE0 and 0xA0 < green < 0xD0 and blue < 0x20


class BootTest(MachineTest):
    def test_logo_first_disk_boot_next_and_password(self):
        machine = self.machine
        machine.power_on()
        machine.wait_for_log(POST_STARTED)
        machine.wait_until(lambda: HINT_GREY in machine.screen().colours(300, 689, 424, 19), "the hint line")
        machine.screenshot("logo")
        self.assertTrue(any(map(is_amber, machine.screen().colours(*LOGO_BOX))),
                        "the reference board's logo, amber where it stands on the screen, is not shown")
        machine.wait_for_log("Booted from DISK 1")
        machine.power_off()

        # The firmware beneath the board makes options of its own, so the second disk's is found by its name.
        second = next(number for number in range(32)
                      if "DISK 2".encode("utf-16-le") in (machine.variable(f"Boot{number:04X}") or b""))
        variables = machine.state.variables
        write_variable(variables, "Timeout", GLOBAL_VARIABLE, struct.pack("<H", 1))
        write_variable(variables, "BootNext", GLOBAL_VARIABLE, struct.pack("<H", second))
        # As earlier versions stored it, masked and with runtime access: it is taken over, hashed.
        record = stored_password("open") + machine.variable("ZELVKTSetup")[40:]
        write_variable(variables, "ZELVKTSetup", PASSWORD_VENDOR, record, NV_BS_RT)
        write_variable(variables, "PlatformLang", SHADOW_VENDOR, b"ja-JP\0")

        machine.power_on()
        machine.wait_for_log(PASSWORD_PROMPT)
        machine.settle()
        # The title reads "パスワードを入力". The platform's console font has no kana: the board's package gives them.
        self.assertEqual(glyph_rows(machine.screen(), *TITLE_CELL), unifont_rows("パ"))
        machine.type("shut\n\n")
        time.sleep(3)
        machine.screenshot("password")
        self.assertEqual(machine.log().count("Booted from"), 1)
        machine.type("open\n")
        # The hint under the logo speaks the language too.
        machine.wait_until(lambda: HINT_GREY in machine.screen().colours(200, 689, 624, 19), "the Japanese hint")
        machine.screenshot("hint-ja")
        machine.wait_for_log("Booted from DISK 2")
        self.assertIsNone(machine.variable("BootNext"))
        self.assertNotEqual(machine.variable("ZELVKTSetup")[:40], stored_password("open"))

    def test_an_option_and_a_hot_key_named_in_lower_case(self):
        """Another tool may write the digits of Boot#### and Key#### in lower case."""
        machine = self.machine
        machine.power_on()
        machine.wait_for_log("Booted from DISK 1")
        machine.power_off()

        def number_of(disk):
            return next(number for number in range(32)
                        if disk.encode("utf-16-le") in (machine.variable(f"Boot{number:04X}") or b""))
        # The second disk's option moves to the new name, so only that name can boot it.
        second = f"Boot{number_of('DISK 2'):04X}"
        option = load_option("Written by another tool", machine.variable(second))
        variables = machine.state.variables
        delete_variable(variables, second, GLOBAL_VARIABLE)
        write_variable(variables, "Boot000a", GLOBAL_VARIABLE, option)
        write_variable(variables, "BootOrder", GLOBAL_VARIABLE, struct.pack("<2H", number_of("DISK 1"), 0x000A))
        write_variable(variables, "Timeout", GLOBAL_VARIABLE, struct.pack("<H", 3))
        one_key, scan_f9 = 1 << 30, 0x13
        key = struct.pack("<IIHHH", one_key, zlib.crc32(option), 0x000A, scan_f9, 0)
        write_variable(variables, "Key000b", GLOBAL_VARIABLE, key)

        machine.power_on()
        machine.wait_for_log(POST_STARTED)
        machine.press("f8", "f8", "f8", pause=0.5)
        machine.settle()
        machine.screenshot("boot-menu-lower-case")
        machine.press("down", "ret")
        machine.wait_for_log("Booted from DISK 2")
        machine.power_off()
        # Had the new name been missed, the board would have made the disk an option again.
        self.assertIsNone(machine.variable(second))

        machine.power_on()
        machine.wait_for_log(POST_STARTED)
        machine.press("f9", "f9", "f9", pause=0.5)
        machine.wait_until(lambda: machine.log().count("Booted from DISK 2") == 2, "the hot key's boot")
        self.assertEqual(machine.log().count("Booted from DISK 1"), 1)
