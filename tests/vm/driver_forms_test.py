"""The forms of the firmware's own drivers and of network cards' ROMs: each edit reaches its driver, or setup says
that it did not.

One edit of each kind of driver: a varstore that the driver serves through routing (the platform's resolution, HTTP
boot, iPXE's settings on a card whose EEPROM holds them), questions that the driver acts on in its callbacks (Secure
Boot's mode, RAM disks, the iSCSI initiator name), a driver's own form (the file explorer), and a ROM that gives no
values (iPXE on a card without an option block), whose rows setup greys rather than offer defaults in their place. The
network stack's and the certificates' forms are in network_forms_test.py, with the list of every form set.
"""

import struct
import uuid

from machine import POST_STARTED, MachineTest
from nvram import GLOBAL_VARIABLE

PLATFORM_CONFIG_VENDOR = uuid.UUID("7235C51C-0C80-4CAB-87AC-3B084A6304B1")

# Network cards with iPXE's ROM. The rtl8139's EEPROM holds iPXE's option block; the e1000 has none, so its ROM
# refuses to give or take any value.
def ipxe_card(model):
    return ["-netdev", "user,id=n2,restrict=on",
            "-device", f"{model},netdev=n2,romfile=/usr/lib/ipxe/qemu/efi-{model}.rom"]


RTL_CARD, E1000_CARD = ipxe_card("rtl8139"), ipxe_card("e1000")

# The firmware's form sets under Advanced, in the firmware's order, as the list shows them scrolled to its end.
SECURE_BOOT, HEALTH_MANAGER, RAM_DISK, TLS, PLATFORM, ISCSI, VLAN, IPV4, IPV6, HTTP_BOOT = range(10)
# With the card its own form set and the network stack's for it follow, and the list scrolls further: iPXE's row.
IPXE_Y_WITH_CARD = 409
FIRST_ROW_Y, ROW_HEIGHT = 229, 36
# Where a form's values and its rows are.
VALUE_X, LABEL_X = 670, 100
SUMMARY_LIST = 256, 296, 512, 28
SUMMARY_OK, SUMMARY_CANCEL = (563, 611), (703, 611)
MAIN_TAB, EXIT_TAB, SAVE_CHANGES_Y = (132, 96), (575, 96), 291
# In iPXE's form scrolled to its end.
HOST_NAME_Y = 157
# The frame around a form, which stays still while the clock and the monitor's readings change: the title, the tabs,
# the form's path, the monitor's title and the footer.
STILL_AREAS = [(0, 0, 300, 40), (0, 80, 830, 30), (0, 118, 830, 30), (840, 80, 184, 30), (0, 700, 1024, 68)]


def row_y(row):
    return FIRST_ROW_Y + row * ROW_HEIGHT


class DriverForms(MachineTest):
    """What the tests of other drivers' forms do at the machine."""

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

    def text_in_field(self, y):
        """The text of a value's field, without its frame, which shows the focus."""
        return self.picture(536, y, 200, 12)

    def enter(self, y, text):
        self.click(VALUE_X, y)
        self.machine.press("backspace")
        self.machine.type(text + "\n")
        self.machine.settle()

    def away(self):
        """The focus goes to the form's first row, as when it opens, and the pointer where it hides nothing."""
        self.machine.press("home")
        self.machine.move(10, 690)
        self.machine.settle()


class DriverFormsTest(DriverForms):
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

    def open_ipxe_form(self, card):
        """Gives the summary of no changes; the form is then open, scrolled to the host name."""
        machine = self.machine
        machine.power_on(*card)
        machine.enter_advanced_mode()
        nothing_changed = self.summary_lines()
        self.click(*SUMMARY_CANCEL)
        self.open_form_set(None, IPXE_Y_WITH_CARD)
        machine.press("end")
        machine.settle()
        return nothing_changed

    def type_host_name(self):
        self.click(VALUE_X, HOST_NAME_Y)
        self.machine.type("vorne")
        self.machine.settle()

    def host_name_row(self):
        """Its prompt and its text, but not the pointer that clicked it."""
        return self.picture(0, HOST_NAME_Y, 500) + self.picture(536, HOST_NAME_Y, 100, 12)

    def test_ipxe_host_name_reaches_the_rom_and_is_read_back(self):
        machine = self.machine
        nothing_changed = self.open_ipxe_form(RTL_CARD)
        untouched = self.host_name_row()
        self.type_host_name()
        machine.press("ret", "end")
        machine.settle()
        typed = self.host_name_row()
        self.assertTrue(typed != untouched, "the host name was not taken")
        self.assertTrue(self.summary_lines() != nothing_changed, "the summary lists no change")
        machine.screenshot("ipxe_summary")
        self.click(*SUMMARY_CANCEL)
        # Saved without a reset, which the card's option block would not outlive; what the form shows next is what
        # the ROM gives back.
        self.click(*EXIT_TAB)
        self.click(LABEL_X, SAVE_CHANGES_Y)
        machine.press("ret")
        machine.settle()
        self.click(*MAIN_TAB)
        self.open_form_set(None, IPXE_Y_WITH_CARD)
        machine.press("end")
        machine.settle()
        machine.screenshot("ipxe_read_back")
        self.assertEqual(machine.log().count(POST_STARTED), 1, "the machine was reset")
        self.assertTrue(self.host_name_row() == typed, "the ROM did not give the host name back")

    def test_ipxe_rom_that_gives_no_values_leaves_its_rows_greyed(self):
        machine = self.machine
        nothing_changed = self.open_ipxe_form(E1000_CARD)
        greyed = self.host_name_row()
        self.type_host_name()
        machine.screenshot("ipxe_greyed")
        self.assertTrue(self.host_name_row() == greyed, "a value nobody knows was edited")
        self.assertTrue(self.summary_lines() == nothing_changed, "the summary lists a change")

    def test_iscsi_initiator_name_is_kept_after_the_reset(self):
        machine = self.machine
        machine.power_on()
        machine.enter_advanced_mode()
        self.open_form_set(ISCSI)
        blank = self.text_in_field(169)
        self.click(VALUE_X, 169)  # iSCSI Initiator Name
        machine.type("iqn.2026-12.example:vorne")
        machine.settle()
        machine.press("ret")
        machine.settle()
        machine.press("f10")
        machine.settle()
        self.click(*SUMMARY_OK)
        machine.enter_advanced_mode()
        self.open_form_set(ISCSI)
        machine.screenshot("iscsi_read_back")
        self.assertTrue(self.text_in_field(169) != blank, "the initiator name was not kept")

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

    def form_picture(self):
        """The prompt of HTTP boot's second row, which has the focus neither when the form opens nor after."""
        return self.picture(0, 205, 300)

    def test_esc_in_the_boot_uri_takes_back_the_typing_and_returns_to_the_link(self):
        machine = self.machine
        machine.power_on()
        machine.enter_advanced_mode()
        nothing_changed = self.summary_lines()
        self.click(*SUMMARY_CANCEL)
        self.open_form_set(HTTP_BOOT)
        self.click(VALUE_X, 241)  # Boot URI, with the keypad
        before = self.text_in_field(241)
        form = self.form_picture()
        machine.type("http://10.0.2.2/a.efi")
        machine.settle()
        machine.screenshot("http_boot_uri_typed")
        machine.press("esc")
        machine.settle()
        machine.screenshot("http_boot_uri_taken_back")
        self.assertTrue(self.form_picture() == form, "Esc left the form")
        self.assertTrue(self.text_in_field(241) == before, "the typed address stayed")
        machine.press("esc")
        machine.settle()
        machine.screenshot("http_boot_link_focused")
        machine.press("ret")
        machine.settle()
        self.assertTrue(self.form_picture() == form, "the focus was not on the form's link")
        machine.press("esc")
        machine.settle()
        self.assertTrue(self.summary_lines() == nothing_changed, "the typed address reached the driver")
