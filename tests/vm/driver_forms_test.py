"""The forms of the firmware's own drivers and of a network card's ROM: each edit reaches its driver, or setup says
that it did not.

One edit of each kind of driver: a varstore that the driver serves through routing (the platform's resolution, HTTP
boot), questions that the driver acts on in its callbacks (Secure Boot's mode, RAM disks), a driver's own form (the file
explorer), and a ROM that refuses every value (iPXE keeps no settings for an emulated card). The health manager only
lists drivers, and TLS wants a certificate file to enroll.
"""

import struct
import time
import uuid

from machine import POST_STARTED, MachineTest
from nvram import GLOBAL_VARIABLE

PLATFORM_CONFIG_VENDOR = uuid.UUID("7235C51C-0C80-4CAB-87AC-3B084A6304B1")
IPXE_CARD = ["-netdev", "user,id=n2,restrict=on",
             "-device", "e1000,netdev=n2,romfile=/usr/lib/ipxe/qemu/efi-e1000.rom"]

# The firmware's form sets under Advanced, in the firmware's order, as the list shows them scrolled to its end.
SECURE_BOOT, HEALTH_MANAGER, RAM_DISK, TLS, PLATFORM, ISCSI, VLAN, IPV4, IPV6, HTTP_BOOT = range(10)
# With the card its own form set and the network stack's for it follow, and the list scrolls further: iPXE's row.
IPXE_Y_WITH_CARD = 409
FIRST_ROW_Y, ROW_HEIGHT = 229, 36
# Where a form's values and its rows are.
VALUE_X, LABEL_X = 670, 100
SUMMARY_LIST = 256, 296, 512, 28
SUMMARY_OK, SUMMARY_CANCEL = (563, 611), (703, 611)
# The frame around a form, which stays still while the clock and the monitor's readings change: the title, the tabs,
# the form's path, the monitor's title and the footer.
STILL_AREAS = [(0, 0, 300, 40), (0, 80, 830, 30), (0, 118, 830, 30), (840, 80, 184, 30), (0, 700, 1024, 68)]


def row_y(row):
    return FIRST_ROW_Y + row * ROW_HEIGHT


class DriverFormsTest(MachineTest):
    def open_form_set(self, row, y=None):
        self.machine.press("right", "right", "end")
        self.machine.settle()
        self.click(LABEL_X, row_y(row) if y is None else y)

    def click(self, x, y):
        self.machine.click(x, y)
        self.machine.settle()

    def picture(self, x, y, width=280, height=22):
        return self.machine.screen().area(x, y - height // 2, width, height)

    def still_pictures(self):
        screen = self.machine.screen()
        return [screen.area(*area) for area in STILL_AREAS]

    def summary_lines(self):
        self.machine.press("f10")
        self.machine.settle()
        return self.machine.screen().area(*SUMMARY_LIST)

    def test_platform_resolution_is_saved_and_read_back(self):
        machine = self.machine
        machine.power_on()
        machine.enter_advanced_mode()
        nothing_changed = self.summary_lines()
        self.click(*SUMMARY_CANCEL)
        self.open_form_set(PLATFORM)
        unset = self.picture(540, 169)

        self.click(VALUE_X, 205)
        self.click(567, 302)  # 800x600, the fourth of the modes.
        self.assertTrue(self.summary_lines() != nothing_changed, "the summary lists no change")
        machine.screenshot("platform_summary")
        self.click(*SUMMARY_OK)
        machine.enter_advanced_mode()
        self.assertEqual(struct.unpack_from("<II", machine.variable("PlatformConfig", PLATFORM_CONFIG_VENDOR)),
                         (800, 600))
        self.open_form_set(PLATFORM)
        machine.screenshot("platform_read_back")
        self.assertTrue(self.picture(540, 169) != unset, "the stored resolution is not shown")

    def test_secure_boot_custom_mode_opens_its_pages(self):
        machine = self.machine
        machine.power_on()
        machine.enter_advanced_mode()
        self.open_form_set(SECURE_BOOT)
        below_the_rows = self.picture(10, 313, 400)
        self.click(VALUE_X, 241)
        self.click(583, 294)  # Custom Mode
        self.assertTrue(self.picture(10, 313, 400) != below_the_rows, "no custom options appeared")
        path = self.picture(10, 133, 600)
        self.click(LABEL_X, 277)
        machine.screenshot("secure_boot_custom")
        self.assertTrue(self.picture(10, 133, 600) != path, "the custom options did not open")

    def test_ram_disk_is_created_and_removed_and_its_entry_stays(self):
        machine = self.machine
        machine.power_on()
        machine.enter_advanced_mode()
        machine.press("right", "right", "end")
        machine.settle()
        entry = self.picture(10, row_y(RAM_DISK))
        self.click(LABEL_X, row_y(RAM_DISK))
        no_disk = self.picture(531, 326, 188)

        self.click(LABEL_X, 215)  # Create raw
        self.click(VALUE_X, 179)
        machine.type("100000\n")
        machine.settle()
        self.click(LABEL_X, 225)  # Create & Exit
        machine.screenshot("ram_disk_created")
        self.assertTrue(self.picture(531, 326, 188) != no_disk, "no disk was listed")

        self.click(577, 326)  # Its selection, on
        self.click(LABEL_X, 373)  # Remove selected RAM disk(s).
        self.assertTrue(self.picture(531, 326, 188) == no_disk, "the disk is still listed")

        machine.press("esc", "end")
        machine.settle()
        self.assertTrue(self.picture(10, row_y(RAM_DISK)) == entry, "the entry left its place")

    def test_whole_page_is_drawn_after_the_file_explorer(self):
        machine = self.machine
        machine.power_on()
        machine.enter_advanced_mode()
        self.open_form_set(RAM_DISK)
        machine.move(LABEL_X, 251)  # Create from file
        machine.settle()
        before = self.still_pictures()
        machine.button(True)
        machine.button(False)
        form = self.machine.screen().area(300, 300, 300, 100)
        machine.wait_until(lambda: self.machine.screen().area(300, 300, 300, 100) != form, "the file explorer")
        machine.screenshot("file_explorer")
        machine.press("esc")
        machine.settle()
        machine.screenshot("after_file_explorer")
        self.assertTrue(self.still_pictures() == before, "a part of the frame stayed as the explorer left it")

    def test_ipxe_host_name_is_listed_and_its_refusal_shown(self):
        machine = self.machine
        machine.power_on(*IPXE_CARD)
        machine.enter_advanced_mode()
        nothing_changed = self.summary_lines()
        self.click(*SUMMARY_CANCEL)
        self.open_form_set(None, IPXE_Y_WITH_CARD)
        machine.press("end")
        machine.settle()
        self.click(VALUE_X, 157)  # Host name
        machine.type("vorne")
        machine.settle()
        machine.press("ret")
        machine.settle()
        page = self.machine.screen().area(0, 112, 838, 470)
        typed = self.picture(536, 157, 100, 12)  # Its text, not the frame that the focus colours.
        self.assertTrue(self.summary_lines() != nothing_changed, "the summary lists no change")
        machine.screenshot("ipxe_summary")
        # This ROM keeps no settings for an emulated card: it refuses every value, which setup must say.
        machine.press("ret")
        machine.settle()
        machine.screenshot("ipxe_refused")
        self.assertTrue(self.machine.screen().area(0, 112, 838, 470) != page, "nothing says that it failed")
        machine.press("ret")
        machine.settle()
        time.sleep(2)
        self.assertEqual(machine.log().count(POST_STARTED), 1, "the machine was reset")
        self.assertTrue(self.picture(536, 157, 100, 12) == typed, "the edit was lost")

    def test_http_boot_uri_becomes_a_boot_option(self):
        machine = self.machine
        machine.power_on()
        machine.enter_advanced_mode()
        self.open_form_set(HTTP_BOOT)
        self.click(VALUE_X, 241)  # Boot URI
        machine.type("http://10.0.2.2/a.efi")
        machine.settle()
        machine.press("ret")
        machine.settle()
        machine.press("f10")
        machine.settle()
        self.click(*SUMMARY_OK)
        machine.wait_for_log(POST_STARTED)
        options = [machine.variable(f"Boot{number:04X}", GLOBAL_VARIABLE) for number in range(8)]
        descriptions = [option[6:].decode("utf-16-le").split("\0")[0] for option in options if option]
        self.assertIn("UEFI HTTP", descriptions)
