"""The main road on the real firmware: enter setup, change settings, save, reset and boot."""

import struct
import time
import uuid

from board_forms import steps_to
from machine import POST_STARTED, MachineTest
from nvram import NV_BS_RT, write_variable

BOARD_SETTINGS = uuid.UUID("3E7C51A9-0D64-4B8F-9A27-C6F1845BD03E")
# A variable with this attribute takes only signed writes, so every plain write of it fails.
SIGNED_WRITES_ONLY = 0x20

VALUE_COLUMN = 600
TAB_Y = 98
TUNING_TAB, ADVANCED_TAB, BOOT_TAB, TOOLS_TAB, EXIT_TAB = 200, 286, 447, 513, 575
# The platform-setup form sets that the firmware's own drivers publish, listed last under Advanced.
FIRMWARE_FORM_SETS = 10
SUBTITLE_COLOUR = 0xF2B700
LAST_ROW_Y, ROW_HEIGHT = 553, 36
SUMMARY_OK = 563, 611
ADVANCED_MODE_LINK = 680, 724
# Where the open form's rows are: the clock and the readings beside them change by themselves.
FORM_AREA = 0, 112, 838, 470


def row_y(index, separators=0):
    """The middle of a form's row, for a form that has only questions and separators above it."""
    return 134 + 36 * index + 14 * separators


# The rows of the board's keypad for a text or hexadecimal field; Shift, which latches, is the first of the fourth.
TEXT_PAD = ("1234567890", "qwertyuiop", "asdfghjkl\b", "\0zxcvbnm./", ":-_?=&% \n")


def keypad_keys(text):
    """The middles of the keys that type the text on the keypad that opens when a field is clicked. The pad keeps its
    lower right corner where the pad of digits has it, whose first key stands at 868,585."""
    def key(character):
        row = next(number for number, keys in enumerate(TEXT_PAD) if character in keys)
        return 868 + 33 * (TEXT_PAD[row].index(character) - 5), 585 + 31 * (row - 1)
    for character in text:
        if character.isupper():
            yield from (key("\0"), key(character.lower()), key("\0"))
        else:
            yield key(character)


class SetupTest(MachineTest):
    def press(self, *keys):
        for key in keys:
            self.machine.press(key)
            if key in ("left", "right"):
                self.machine.settle()

    def walk(self, *keys):
        """Keys that each wait for the one before: setup drops the keys that queue up while a page is built."""
        for key in keys:
            self.machine.press(key)
            self.machine.settle()

    def go_to_serial_address(self):
        """From the Advanced tab."""
        self.walk(*steps_to("ADVANCED", "ONBOARD_DEVICES"), "ret", *steps_to("ONBOARD_DEVICES", "SERIAL_ADDRESS"))

    def value_picture(self, y):
        return self.machine.screen().area(540, y - 8, 200, 16)

    def assert_saved_and_boots_the_other_disk(self, asset_tag):
        self.machine.wait_for_log("Booted from DISK 2")
        self.assertEqual(len(self.machine.variable("BootOrder")), 4, "a driver took the save for a command")
        self.assertEqual(struct.unpack_from("<H", self.machine.variable("ClockSettings")), (2133,))
        devices = self.machine.variable("DeviceSettings")
        self.assertEqual(struct.unpack_from("<H", devices, 8), (0x2F8,))
        self.assertEqual(devices[14:54].decode("utf-16-le").rstrip("\0"), asset_tag)
        self.assertIn("Memory Frequency [Auto]->[DDR4-2133]", self.machine.variable("BiosEventLog").decode("utf-16-le"))

    def test_by_keyboard(self):
        self.machine.power_on()
        self.machine.enter_advanced_mode()
        self.press("right")
        before = self.value_picture(row_y(3, separators=1))
        self.press("down", "down", "down", "ret", "down", "ret", "home")
        self.machine.settle()
        changed = self.value_picture(row_y(3, separators=1))
        self.assertTrue(changed != before, "the row still shows the old value")

        self.press("right")
        self.go_to_serial_address()
        self.machine.type("2f8\n")
        self.press("right", "right", "down", "down", "down", "down", "ret", "down", "ret")  # Boot Option #1
        self.press("right")
        self.walk(*steps_to("TOOLS", "ASSET_TAG"))
        self.machine.type("Rack7\n")
        self.press("f10", "ret")
        self.assert_saved_and_boots_the_other_disk("Rack7")

        self.machine.execute("system_reset")
        self.machine.enter_advanced_mode()
        self.press("right")
        self.assertTrue(self.value_picture(row_y(3, separators=1)) == changed, "the row lost the saved value")

    def click(self, *points):
        for x, y in points:
            self.machine.click(x, y)
            self.machine.settle()

    def enter_advanced_mode_by_pointer(self):
        self.machine.enter_setup()  # Nothing but Delete reaches the firmware during POST.
        self.click(ADVANCED_MODE_LINK)

    def pictures_of_the_values(self, rows):
        """Of each (tab, y), as shown right after the tab's click."""
        pictures = []
        for tab_x, y in rows:
            self.click((tab_x, TAB_Y))
            pictures.append(self.value_picture(y))
        return pictures

    def test_by_pointer(self):
        self.machine.power_on()
        self.enter_advanced_mode_by_pointer()
        frequency_y, first_boot_option_y, asset_tag_y = row_y(3, separators=1), row_y(4, separators=1) + 30, \
            row_y(3, separators=1)
        rows = (TUNING_TAB, frequency_y), (BOOT_TAB, first_boot_option_y), (TOOLS_TAB, asset_tag_y)
        before = self.pictures_of_the_values(rows)
        self.click((TUNING_TAB, TAB_Y), (VALUE_COLUMN, frequency_y), (VALUE_COLUMN, frequency_y + 52))
        self.click((BOOT_TAB, TAB_Y), (VALUE_COLUMN, first_boot_option_y), (VALUE_COLUMN, first_boot_option_y + 52))
        self.click((ADVANCED_TAB, TAB_Y), (100, row_y(2)), (VALUE_COLUMN, row_y(4)), *keypad_keys("2F8\n"))
        self.click((TOOLS_TAB, TAB_Y), (VALUE_COLUMN, asset_tag_y), *keypad_keys("A-7\n"))
        self.click((EXIT_TAB, TAB_Y), (100, row_y(0)))
        self.machine.click(*SUMMARY_OK)
        self.assert_saved_and_boots_the_other_disk("A-7")

        self.machine.execute("system_reset")
        self.enter_advanced_mode_by_pointer()
        for tab, (old, new) in zip(("Tuning", "Boot", "Tools"), zip(before, self.pictures_of_the_values(rows))):
            self.assertTrue(old != new, f"the {tab} tab shows the old value")

    def test_form_of_another_driver_shows_its_values(self):
        self.machine.power_on()
        self.machine.enter_advanced_mode()
        # Under Advanced, network boot over HTTP, the last of the firmware's form sets.
        self.press("right", "right", "end", "ret")
        self.machine.settle()
        self.machine.screenshot("driver_form")
        screen = self.machine.screen()
        description, empty_address = (screen.colours(540, row_y(row) - 8, 200, 16) for row in (1, 3))
        self.assertIn(0xFFFFFF, description)
        self.assertEqual(len(empty_address), 1)

    def test_failed_write_is_shown_and_not_taken_for_saved(self):
        machine = self.machine
        machine.power_on()
        machine.wait_for_log("Booted from DISK 1")
        machine.power_off()
        devices = machine.variable("DeviceSettings")
        write_variable(machine.state.variables, "DeviceSettings", BOARD_SETTINGS, devices,
                       NV_BS_RT | SIGNED_WRITES_ONLY)

        machine.power_on()
        machine.enter_advanced_mode()
        self.press("right", "right")
        self.go_to_serial_address()
        machine.type("2f8\n")
        machine.settle()
        page = machine.screen().area(*FORM_AREA)
        self.press("f10", "ret")
        machine.settle()
        machine.screenshot("save_failed")
        self.assertTrue(machine.screen().area(*FORM_AREA) != page, "nothing says that the save failed")

        self.press("ret")
        machine.settle()
        time.sleep(5)
        self.assertEqual(machine.log().count(POST_STARTED), 2, "the machine was reset")
        self.assertNotIn("Booted from", machine.log()[machine.log().rindex(POST_STARTED):])
        self.assertEqual(machine.variable("DeviceSettings"), devices)
        self.assertIsNone(machine.variable("BiosEventLog"))
        self.assertTrue(machine.screen().area(*FORM_AREA) == page, "the error did not return to the page")

    def test_write_delay_longer_than_the_read_delay_is_refused_where_it_is_chosen(self):
        machine = self.machine
        machine.power_on()
        machine.enter_advanced_mode()
        self.press("right")
        self.walk(*steps_to("TUNING", "MEMORY_TIMINGS"), "ret", *steps_to("MEMORY_TIMINGS", "READ_DELAY"))
        self.walk("ret", "down", "down", "down", "ret", "down")  # tRCDRD 14, and on to tRCDWR.
        page = machine.screen().area(*FORM_AREA)
        self.walk("ret", *["down"] * 5, "ret")  # tRCDWR 16
        machine.screenshot("write_delay_refused")
        self.assertTrue(machine.screen().area(*FORM_AREA) != page, "nothing says why the value was refused")
        self.walk("ret")
        self.assertTrue(machine.screen().area(*FORM_AREA) == page, "the refused value was taken")

        self.press("f10", "ret")
        machine.wait_for_log("Booted from DISK 1")
        clocks = machine.variable("ClockSettings")
        self.assertEqual((clocks[3], clocks[4]), (14, 0), "tRCDRD is not 14 beside an automatic tRCDWR")

    def test_reset_button_puts_its_forms_defaults_back(self):
        machine = self.machine
        machine.power_on()
        machine.wait_for_log("Booted from DISK 1")
        machine.power_off()
        devices = bytearray(machine.variable("DeviceSettings"))
        devices[4] = 0  # The audio controller off,
        struct.pack_into("<H", devices, 8, 0x2F8)  # and the serial port at COM2.
        write_variable(machine.state.variables, "DeviceSettings", BOARD_SETTINGS, bytes(devices), NV_BS_RT)

        machine.power_on()
        machine.enter_advanced_mode()
        self.press("right", "right")
        self.walk(*steps_to("ADVANCED", "ONBOARD_DEVICES"), "ret",
                  *steps_to("ONBOARD_DEVICES", "RESTORE_DEVICE_DEFAULTS"), "ret")
        machine.screenshot("device_defaults_restored")
        self.press("f10", "ret")
        machine.wait_for_log("Booted from DISK 1")
        stored = machine.variable("DeviceSettings")
        self.assertEqual(stored[4], 1, "the audio controller is still off")
        self.assertEqual(struct.unpack_from("<H", stored, 8), (0x3F8,))

    def test_every_form_set_of_the_firmware_opens_as_a_page(self):
        self.machine.power_on()
        self.machine.enter_advanced_mode()
        self.press("right", "right", "end")
        self.machine.settle()
        screen = self.machine.screen()
        # Their list starts under the subtitle, so that the count is seen.
        subtitle_y = LAST_ROW_Y - FIRMWARE_FORM_SETS * ROW_HEIGHT
        self.assertIn(SUBTITLE_COLOUR, screen.colours(20, subtitle_y - 7, 90, 15), "not as many form sets")
        first_row = screen.area(10, 120, 816, 28)
        titles = []
        for _ in range(FIRMWARE_FORM_SETS):
            self.press("ret")
            self.machine.settle()
            screen = self.machine.screen()
            titles.append(screen.area(10, 120, 816, 28))
            self.assertGreater(len(screen.colours(10, 152, 480, 420)), 2, "the form shows no questions")
            self.press("esc", "up")
            self.machine.settle()
        self.assertNotIn(first_row, titles, "a link did not open its form")
        self.assertEqual(len(set(titles)), FIRMWARE_FORM_SETS, "two links opened the same form")
