"""The password and date-and-time popups on the real firmware, in three languages."""

from machine import MachineTest

CLOCK = 100, 60
SECURITY = 45, 485
ADMINISTRATOR_PASSWORD = 95, 265
OK = 550, 544
BAND_COLOUR = 0x2B2C2D
DATE_TIME_BAND = (0, 216, 1024, 351)
PASSWORD_BAND = (0, 229, 1024, 350)
LANGUAGES = ("en-US", "fr-FR", "ru-RU")


class PopupsTest(MachineTest):
    def enter_advanced_mode_in(self, language):
        machine = self.machine
        if language == LANGUAGES[0]:
            machine.power_on()
        else:
            machine.power_on_in(language)
        machine.enter_advanced_mode()

    def shows_band(self, band):
        return BAND_COLOUR in self.machine.screen().colours(*band)

    def test_popups_in_three_languages(self):
        machine = self.machine
        for language in LANGUAGES:
            self.enter_advanced_mode_in(language)
            machine.screenshot(f"advanced_{language}")
            machine.click(*CLOCK)
            machine.wait_until(lambda: self.shows_band(DATE_TIME_BAND), "the date and time popup")
            machine.settle()
            machine.screenshot(f"date_time_{language}")
            machine.press("esc", pause=1)
            machine.wait_until(lambda: not self.shows_band(DATE_TIME_BAND), "the popup to close")
            machine.click(*SECURITY)
            machine.settle()
            machine.click(*ADMINISTRATOR_PASSWORD)
            machine.wait_until(lambda: self.shows_band(PASSWORD_BAND), "the password popup")
            machine.settle()
            machine.screenshot(f"password_{language}")
            # Tab goes on from the new password to its confirmation, and the pointer presses Ok.
            machine.type("abc123")
            machine.press("tab")
            machine.type("abc123")
            machine.click(*OK)
            machine.wait_until(lambda: not self.shows_band(PASSWORD_BAND), "the password to be taken")
            machine.click(*ADMINISTRATOR_PASSWORD)
            machine.wait_until(lambda: self.shows_band(PASSWORD_BAND), "the password popup again")
            machine.settle()
            machine.screenshot(f"password_set_{language}")
