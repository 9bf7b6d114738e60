"""A language chosen in setup on the real firmware, kept through a reset."""

import uuid

from machine import MachineTest

# The board keeps "PlatformLang" under a vendor of its own, as the firmware beneath would put its own list back.
SHADOWED_GLOBALS = uuid.UUID("7E2C58B1-D346-4A9F-8C07-B15F6E93A24D")

LANGUAGE_LINK = 250, 58
SIMPLIFIED_CHINESE = 3  # in the board's list of languages
RUSSIAN = 7
TABS = (0, 82, 838, 28)
AWAY = 512, 650


class LanguageTest(MachineTest):
    def tabs(self):
        self.machine.move(*AWAY)
        self.machine.settle()
        return self.machine.screen().area(*TABS)

    def test_east_asian_font_is_read_from_the_disk(self):
        machine = self.machine
        machine.power_on()
        machine.enter_advanced_mode()
        english = self.tabs()
        # The list names each language in its own script, which asks for the font.
        machine.click(*LANGUAGE_LINK)
        machine.wait_for_log("Setup: font read from file://DroidSansFallback.ttf")
        machine.settle()
        machine.press(*["down"] * SIMPLIFIED_CHINESE, "ret")
        chinese = self.tabs()
        machine.screenshot("language_chinese")
        self.assertTrue(chinese != english, "the tabs still read in English")
        self.assertGreater(len(machine.screen().colours(*TABS)), 8, "the tabs show no glyphs")

    def test_chosen_language_outlives_the_reset(self):
        machine = self.machine
        machine.power_on()
        machine.enter_advanced_mode()
        english = self.tabs()

        machine.click(*LANGUAGE_LINK)
        machine.settle()
        machine.press(*["down"] * RUSSIAN, "ret")
        russian = self.tabs()
        self.assertTrue(russian != english, "the tabs still read in English")
        self.assertEqual(machine.variable("PlatformLang", SHADOWED_GLOBALS), b"ru-RU\0")

        machine.press("f10", "ret", pause=1)
        machine.wait_for_log("Booted from")
        machine.execute("system_reset")
        machine.enter_setup()
        machine.screenshot("language_easy")
        machine.press("f7")
        machine.settle()
        self.assertEqual(machine.variable("PlatformLang", SHADOWED_GLOBALS), b"ru-RU\0")
        self.assertTrue(self.tabs() == russian, "the tabs do not read as they did before the reset")
        machine.screenshot("language_after_reset")
        machine.press("right", "right")
        machine.settle()
        machine.screenshot("language_form")
        machine.press("f5")
        machine.settle()
        machine.screenshot("language_message")
