"""From power-on to a disk's loader: the logo, BootNext and the power-on password in Japanese."""

import re
import struct
import time
import uuid
from pathlib import Path

from machine import POST_STARTED, ROOT, MachineTest
from nvram import GLOBAL_VARIABLE, NV_BS_RT, SHADOW_VENDOR, write_variable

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
        self.assertTrue(any(map(is_amber, machine.screen().colours(*LOGO_BOX))))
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
        machine.wait_for_log("Booted from DISK 2")
        self.assertIsNone(machine.variable("BootNext"))
        self.assertNotEqual(machine.variable("ZELVKTSetup")[:40], stored_password("open"))
