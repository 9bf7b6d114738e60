"""What the tests of both ways to update have in common."""

from machine import MachineTest

from vm.state import build_settings, sample_update  # noqa: F401 (for the tests of both ways)

TOOLS_TAB, FLASH_UTILITY_ROW = (513, 98), (100, 134)
PAGE = 0, 112, 837, 500  # Without the clock and the hardware monitor.
ACCENT, DIALOG_BAND = 0xF2B700, 0x2B2C2D
RUNNING_VERSION = 400, 133, 300, 22
PROGRESS_BAR_END = 860, 650

# The dialogs differ in where the button that has the focus begins.
NOTICE, QUESTION, RELEASE_PANEL, MESSAGE_PANEL = 480, 520, 496, 636
_BUTTON_ROW = 541


def is_orange(colour):
    """Also in the shade of a dialog."""
    red, _, blue = colour.to_bytes(3, "big")
    return red > 0x60 and red > 3 * blue


class UpdateTest(MachineTest):
    def press(self, *keys):
        """Keys that each change the page. Setup drops a key that comes before the last one was dealt with."""
        for key in keys:
            before = self.page()
            self.machine.press(key, pause=0)
            self.machine.wait_until(lambda: self.page() != before, f"the effect of {key}")
            self.machine.settle(quiet=0.2)

    def page(self):
        return self.machine.screen().area(*PAGE)

    def click_until(self, place, condition, what):
        """A busy computer can make the machine miss a click."""
        def click():
            self.machine.click(*place)
            self.machine.settle()
            return condition()

        self.machine.wait_until(click, what)

    def open_tools(self):
        self.click_until(TOOLS_TAB, lambda: ACCENT in self.machine.screen().colours(*TOOLS_TAB, 1, 14), "the tools")

    def wait_for_dialog(self, left):
        def is_shown():
            screen = self.machine.screen()
            lit = [(screen.pixel(left + x, _BUTTON_ROW) & 0xFF) > 0xB0 for x in (-6, 6, 124, 136)]
            return lit == [False, True, True, False]

        self.machine.wait_until(is_shown, f"a dialog whose button is at {left}")
        self.machine.settle()

    def open_flash_utility(self):
        """From the advanced mode. Gives the picture of the running version."""
        self.open_tools()
        self.click_until(FLASH_UTILITY_ROW, lambda: self.machine.screen().pixel(1000, 400) == DIALOG_BAND, "the utility")
        return self.machine.screen().area(*RUNNING_VERSION)

    def confirm_and_flash(self):
        """From the last question to the start of the new firmware."""
        machine = self.machine
        self.wait_for_dialog(QUESTION)
        machine.press("ret", pause=0)
        machine.wait_until(lambda: is_orange(machine.screen().pixel(*PROGRESS_BAR_END)), "a full progress bar")
        machine.wait_for_log("Loader: starting flash slot 1")

    def start_internet_update(self, network):
        """From power-on to the connection panel, with the machine's card on that network. Gives the picture of the
        running version."""
        machine = self.machine
        # The network is off at first. Switching it on resets the machine, which comes back to the same question.
        machine.power_on(network=network)
        machine.enter_advanced_mode()
        version = self.open_flash_utility()
        self.press("right", "ret")
        self.wait_for_dialog(QUESTION)
        machine.press("ret")
        machine.wait_until(lambda: machine.variable("EnterYvUpdate") == b"\1", "the request for the flash utility")
        machine.wait_until(lambda: machine.variable("EnterYvUpdate") == b"\0", "the flash utility")
        machine.wait_until(lambda: machine.screen().pixel(1000, 400) == DIALOG_BAND, "its first question")
        machine.settle()
        self.press("right", "ret")
        return version
