"""What the tests of both ways to update have in common."""

from machine import ROOT, MachineTest

TOOLS_TAB, FLASH_UTILITY_ROW = (513, 98), (100, 134)
VERSION_LINE = 0, 738, 1024, 26
# Pixels that tell what is on the screen.
DIALOG = (100, 400), 0x2B2C2D
SECOND_BUTTON = 660, 534, 130, 35
PROGRESS_BAR = (80, 654), 0xF08040


def sample_update():
    return next((ROOT / "build/uefi/images").glob("*.CAP"))


class UpdateTest(MachineTest):
    def shows(self, mark):
        place, colour = mark
        return self.machine.screen().pixel(*place) == colour

    def press(self, *keys):
        for key in keys:
            self.machine.press(key)
            self.machine.settle()

    def open_flash_utility(self):
        self.machine.click(*TOOLS_TAB)
        self.machine.settle()
        self.machine.click(*FLASH_UTILITY_ROW)
        self.machine.wait_until(lambda: self.shows(DIALOG), "the question about the method")
        self.machine.settle()
