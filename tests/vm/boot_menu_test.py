"""The boot menus: BootOrder's order, a name too long for its row, and a disabled option in the POST menu, and what Esc
boots there."""

import struct

from machine import POST_STARTED, SETUP_ENTERED, MachineTest
from nvram import GLOBAL_VARIABLE, write_variable

BAND = 0x2B2C2D
HIGHLIGHT = 0x1CECFE
UNOFFERED_GREY = 0x727271
# The list's rows on the 1024 x 768 screen: their left and right ends, their height and the top of the first, in
# setup's boot menu and in the POST one, which has a legend above its list.
LIST_LEFT, LIST_RIGHT, ROW_HEIGHT = 258, 765, 22
FIRST_ROW, FIRST_POST_ROW = 278, 336
OUT_OF_THE_WAY = (1010, 690)


def split_option(data):
    """Attributes and path length, description, and what follows it."""
    end = 6
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[:6], data[6:end].decode("utf-16-le"), data[end + 2:]


def row_ink(screen, row, first_row=FIRST_ROW):
    """Left and right end of the text of a row, and its colours, where the text differs from the row's own colour."""
    top = first_row + row * ROW_HEIGHT
    ground = screen.pixel(LIST_LEFT + 2, top + 2)
    inked = [(x, screen.pixel(x, y)) for y in range(top, top + ROW_HEIGHT - 2) for x in range(LIST_LEFT, LIST_RIGHT + 40)
             if screen.pixel(x, y) not in (ground, BAND)]
    if not inked:
        return None
    return min(x for x, _ in inked), max(x for x, _ in inked), {colour for _, colour in inked}


def brightest(colours):
    return max(sum(colour.to_bytes(3, "big")) for colour in colours)


class BootMenuTest(MachineTest):
    def boot_once(self):
        self.machine.power_on()
        self.machine.wait_for_log("Booted from DISK 1")
        self.machine.power_off()

    def test_f8_in_the_advanced_mode_follows_boot_order_and_cuts_a_long_name(self):
        machine = self.machine
        self.boot_once()
        head, _, tail = split_option(machine.variable("Boot0001"))
        long_name = ("VORNE SSD 1 under a description of four thousand characters " * 70)[:4000]
        write_variable(machine.state.variables, "Boot0001", GLOBAL_VARIABLE,
                       head + long_name.encode("utf-16-le") + b"\0\0" + tail)
        write_variable(machine.state.variables, "BootOrder", GLOBAL_VARIABLE, struct.pack("<2H", 2, 1))

        machine.power_on()
        machine.enter_advanced_mode()
        machine.move(*OUT_OF_THE_WAY)
        machine.press("f8")
        machine.wait_until(lambda: machine.screen().pixel(LIST_LEFT + 2, FIRST_ROW + 2) == HIGHLIGHT, "the boot menu")
        machine.settle()
        machine.screenshot("boot_menu")
        screen = machine.screen()
        first, second = row_ink(screen, 0), row_ink(screen, 1)
        # "DISK 2 (VORNE SSD 2)" first; the long name fills its row and ends inside the list.
        self.assertLess(first[1], LIST_LEFT + 250)
        self.assertGreater(second[1], LIST_RIGHT - 60)
        self.assertLessEqual(second[1], LIST_RIGHT)
        # Below the two rows down to the buttons: nothing but the band and the list.
        self.assertIsNone(row_ink(screen, 2))
        self.assertLessEqual(len(screen.colours(LIST_LEFT, FIRST_ROW + 3 * ROW_HEIGHT, 500, 200)), 2)

    def open_post_menu(self):
        machine = self.machine
        machine.power_on()
        machine.wait_for_log(POST_STARTED)

        def has_opened():
            machine.press("f8")
            return machine.screen().pixel(LIST_LEFT + 2, FIRST_POST_ROW + 2) == HIGHLIGHT

        machine.wait_until(has_opened, "the POST boot menu")
        machine.move(*OUT_OF_THE_WAY)
        machine.settle()

    def test_the_post_menu_follows_boot_order_and_esc_boots_its_first_line(self):
        """Boot0002 before Boot0001: the first line is DISK 2, and Esc boots it rather than the first option found."""
        machine = self.machine
        self.boot_once()
        write_variable(machine.state.variables, "BootOrder", GLOBAL_VARIABLE, struct.pack("<2H", 2, 1))
        for key in ("ret", "esc"):
            self.open_post_menu()
            machine.screenshot(f"post_boot_menu_in_boot_order_{key}")
            machine.press(key)
            machine.wait_for_log("Booted from")
            self.assertIn("Booted from DISK 2", machine.log()[machine.log().rindex(POST_STARTED):], key)
            machine.power_off()

    def test_a_disabled_option_comes_last_in_the_post_menu_and_cannot_be_chosen(self):
        machine = self.machine
        self.boot_once()
        head, name, tail = split_option(machine.variable("Boot0002"))
        attributes = struct.unpack_from("<I", head)[0] & ~1
        write_variable(machine.state.variables, "Boot0002", GLOBAL_VARIABLE,
                       struct.pack("<I", attributes) + head[4:] + name.encode("utf-16-le") + b"\0\0" + tail)

        self.open_post_menu()
        machine.screenshot("post_boot_menu")
        screen = machine.screen()
        # DISK 1 and "Enter Setup" in white, then DISK 2 in grey.
        rows = [row_ink(screen, row, FIRST_POST_ROW) for row in range(4)]
        self.assertIsNotNone(rows[0])
        self.assertGreater(brightest(rows[1][2]), 3 * 0xF0)
        self.assertIn(UNOFFERED_GREY, rows[2][2])
        self.assertLessEqual(brightest(rows[2][2]), brightest([UNOFFERED_GREY]))
        self.assertIsNone(rows[3])

        # End stops at "Enter Setup"; a click on the grey row does nothing.
        machine.click(400, FIRST_POST_ROW + 2 * ROW_HEIGHT + 10)
        machine.press("end", "ret")
        machine.wait_for_log(SETUP_ENTERED)
        self.assertNotIn("Booted from", machine.log()[machine.log().rindex(POST_STARTED):])
