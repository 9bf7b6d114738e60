"""The screenshot and the settings profiles, with the real USB and FAT drivers."""

import struct

from machine import MachineTest

BMP_HEADER_SIZE = 54
# Without the clock and the hardware monitor, which move.
FORM_AREA = 0, 80, 840, 688
KEY_EFFECT_SECONDS = 5
PROFILE_DRIVE_LIST = 90, 230, 180, 30
FOCUS_COLOUR = 0x1CECFE


def bmp_area(bmp, x, y, width, height):
    """In the form of Screen.area."""
    whole_width, whole_height = struct.unpack_from("<ii", bmp, 18)
    pixels = b"".join(bmp[start:start + 4 * width] for start in (
        BMP_HEADER_SIZE + 4 * ((whole_height - 1 - row) * whole_width + x) for row in range(y, y + height)))
    rgb = bytearray(3 * width * height)
    rgb[0::3], rgb[1::3], rgb[2::3] = pixels[2::4], pixels[1::4], pixels[0::4]
    return bytes(rgb)


class ToolsTest(MachineTest):
    def setUp(self):
        super().setUp()
        self.machine.power_on()
        self.machine.enter_advanced_mode()

    def press(self, *keys):
        """Setup drops a key that comes before the last one was dealt with, so each waits for the screen to change;
        a busy computer can keep the machine still for longer than a settle takes."""
        for key in keys:
            before = self.machine.screen().area(*FORM_AREA)
            self.machine.press(key)
            try:
                self.machine.wait_until(lambda: self.machine.screen().area(*FORM_AREA) != before, key,
                                        timeout=KEY_EFFECT_SECONDS)
            except AssertionError:
                pass  # A key that changes nothing on the screen.
            self.machine.settle()

    def wait_for_file(self, ending, size):
        """The content of the file on the stick, once it has reached the size."""
        stick = self.machine.state.stick

        def content():
            files = [stick.read(name) for name in stick.list() if name.endswith(ending)]
            return next((file for file in files if len(file) >= size), None)

        file = self.machine.wait_until(content, f"a file *{ending}")
        self.machine.settle()
        return file

    def test_screenshot_equals_the_screen(self):
        self.press("right")
        screen = self.machine.screen()
        self.press("f12", "ret")
        bmp = self.wait_for_file(".BMP", BMP_HEADER_SIZE + 4 * screen.width * screen.height)
        self.assertEqual(struct.unpack_from("<2sI", bmp), (b"BM", len(bmp)))
        # The plain header that every picture tool reads: 32 bits a pixel, uncompressed, the bottom row first.
        self.assertEqual(struct.unpack_from("<IIiiHHII", bmp, 10),
                         (BMP_HEADER_SIZE, 40, screen.width, screen.height, 1, 32, 0, 4 * screen.width * screen.height))
        self.assertTrue(bmp_area(bmp, *FORM_AREA) == screen.area(*FORM_AREA), "the screenshot differs from the screen")

    def open_profile_page(self):
        """From the Tuning tab."""
        self.press("right", "right", "right", "right", "down", "ret")

    def test_saved_profile_restores_changed_settings(self):
        self.press("right", "down", "down", "down", "ret", "down", "ret")  # Memory Frequency
        self.open_profile_page()
        self.press("f2", "a", "ret")
        self.wait_for_file("a.CMO", 1)

        self.machine.execute("system_reset")
        self.machine.enter_advanced_mode()
        self.assertNotEqual(struct.unpack_from("<H", self.machine.variable("ClockSettings")), (2133,))
        self.press("right")
        self.open_profile_page()
        self.press("end", "ret", "ret")
        self.machine.screenshot("profile_loaded")
        self.press("ret", "esc", "ret", "f10")
        self.machine.press("ret")
        self.machine.wait_for_log("Booted from DISK 1")
        self.assertEqual(struct.unpack_from("<H", self.machine.variable("ClockSettings")), (2133,))

    def test_profile_page_in_three_languages(self):
        for language in ("en-US", "fr-FR", "ru-RU"):
            if language != "en-US":
                self.machine.power_on_in(language)
                self.machine.enter_advanced_mode()
            self.press("right")
            self.open_profile_page()
            self.machine.wait_until(lambda: FOCUS_COLOUR in self.machine.screen().colours(*PROFILE_DRIVE_LIST),
                                    "the chosen drive")
            self.machine.screenshot(f"profile_page_{language}")
