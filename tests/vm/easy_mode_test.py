"""The easy mode and the front page on the real firmware. The fans spin, so the easy page never stands still."""

import subprocess

from machine import MachineTest, Screen
from vm.state import ROOT

CORE_VOLTAGE = (508, 110, 200, 28)
BOOT_ROWS = [(860, 396), (860, 444)]
# The pictures of the front page's panels, and its title.
PANEL_ICONS = (90, 462, 844, 52)
FRONT_TITLE = (90, 50, 300, 70)
BOOT_ORDER_PANEL = 772, 511
BOOT_ORDER_TITLE = (100, 80, 300, 48)
TITLE_ORANGE = 0xF08040
# The strip holds four whole panels; the room right of the fourth shows the page's background, and no part of the fifth.
FIRST_PANEL = (90, 450, 195, 122)
STRIP_SLACK = (871, 452, 62, 118)
BACKGROUND = ROOT / "build/uefi/generated/board/front_page/background.png"
AMBER, WHITE = 0xF2B700, 0xFFFFFF


def background_area(rectangle):
    picture = subprocess.run(["pngtopnm", BACKGROUND], check=True, capture_output=True).stdout
    return Screen(picture).area(*rectangle)


class EasyModeTest(MachineTest):
    def setUp(self):
        super().setUp()
        self.machine.power_on()
        self.machine.enter_setup()
        self.machine.wait_until(self.shows_easy_page, "the easy page")

    def area(self, rectangle):
        return self.machine.screen().area(*rectangle)

    def shows_easy_page(self):
        """By the amber blades of a fan, where the advanced mode has none."""
        return 0xF2B700 in self.machine.screen().colours(18, 473, 52, 52)

    def test_readings_move_and_a_dragged_row_boots_first(self):
        machine = self.machine
        voltage = self.area(CORE_VOLTAGE)
        machine.wait_until(lambda: self.area(CORE_VOLTAGE) != voltage, "another core voltage")
        machine.screenshot("easy_mode")

        machine.press("f7")
        machine.wait_until(lambda: not self.shows_easy_page(), "the advanced mode")
        machine.press("f7")
        machine.wait_until(self.shows_easy_page, "the easy page again")

        (x, first), (_, second) = BOOT_ROWS
        machine.drag((x, second), (x, first - 6))
        machine.press("f10", "ret", pause=1)
        machine.wait_for_log("Booted from DISK 2")

    def enter_front_page(self):
        self.machine.press("f7", "tab", "esc", "ret", pause=1)
        self.machine.settle()

    def test_front_page_in_three_languages(self):
        machine = self.machine
        for language in ("en-US", "fr-FR", "ru-RU"):
            if language != "en-US":
                machine.power_on_in(language)
                machine.enter_setup()
                machine.wait_until(self.shows_easy_page, "the easy page")
                machine.screenshot(f"easy_mode_{language}")
            self.enter_front_page()
            machine.screenshot(f"front_page_{language}")
            screen = machine.screen()
            self.assertIn(AMBER, screen.colours(*PANEL_ICONS), language)
            self.assertIn(WHITE, screen.colours(*FRONT_TITLE), language)
            machine.click(*BOOT_ORDER_PANEL)
            machine.wait_until(lambda: TITLE_ORANGE in machine.screen().colours(*BOOT_ORDER_TITLE), "the boot order")
            machine.settle()
            machine.screenshot(f"boot_order_{language}")
            machine.press("esc", "ret", pause=1)

    def test_front_page_strip_moves_by_whole_panels(self):
        machine = self.machine
        self.enter_front_page()
        first = self.area(FIRST_PANEL)
        slack = background_area(STRIP_SLACK)
        self.assertTrue(self.area(STRIP_SLACK) == slack, "a panel shows in part")
        machine.press("right", "right", "right", "right", pause=1)
        machine.settle()
        machine.screenshot("front_page_last_panels")
        self.assertTrue(self.area(FIRST_PANEL) != first, "the strip did not move")
        self.assertTrue(self.area(STRIP_SLACK) == slack, "a panel shows in part")
        machine.press("left", "left", "left", "left", pause=1)
        machine.settle()
        self.assertTrue(self.area(FIRST_PANEL) == first, "the strip did not come back")

    def test_shell_returns_to_the_front_page(self):
        machine = self.machine
        self.enter_front_page()
        icons = self.area(PANEL_ICONS)
        machine.screenshot("front_page")

        machine.press("right", "right", "ret", pause=1)
        machine.wait_for_log("Shell started")
        machine.screenshot("shell")
        machine.press("spc", pause=1)
        machine.settle()
        machine.press("left", "left", pause=1)
        machine.wait_until(lambda: self.area(PANEL_ICONS) == icons, "the front page again")
