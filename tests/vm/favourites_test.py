"""The Pinset page on the real firmware, in three languages: the tree unfolds by its picture and folds by its label."""

from machine import MachineTest

TOGGLE = (143, 626, 31, 31)
TOGGLE_PICTURE = 158, 641
TOGGLE_LABEL = 200, 641
TREE = (147, 112, 461, 508)
TOGGLE_GREY = 0xB4BCC6
LANGUAGES = ("en-US", "de-DE", "ja-JP")


class FavouritesTest(MachineTest):
    def enter_advanced_mode_in(self, language):
        machine = self.machine
        if language == LANGUAGES[0]:
            machine.power_on()
        else:
            machine.power_on_in(language)
        machine.enter_advanced_mode()

    def area(self, rectangle):
        return self.machine.screen().area(*rectangle)

    def test_pinset_page_in_three_languages(self):
        machine = self.machine
        for language in LANGUAGES:
            self.enter_advanced_mode_in(language)
            machine.press("f3")
            machine.wait_until(lambda: TOGGLE_GREY in machine.screen().colours(*TOGGLE), "the Pinset page")
            machine.move(512, 740)
            machine.settle()
            machine.screenshot(f"pinset_{language}")
            folded_tree, folded_toggle = self.area(TREE), self.area(TOGGLE)

            machine.click(*TOGGLE_PICTURE)
            machine.move(512, 740)
            machine.settle()
            machine.screenshot(f"pinset_unfolded_{language}")
            self.assertTrue(self.area(TREE) != folded_tree, f"{language}: the tree did not unfold")
            self.assertTrue(self.area(TOGGLE) != folded_toggle, f"{language}: the toggle shows the same picture")

            machine.click(*TOGGLE_LABEL)
            machine.move(512, 740)
            machine.settle()
            self.assertTrue(self.area(TREE) == folded_tree, f"{language}: the label did not fold the tree")
            self.assertTrue(self.area(TOGGLE) == folded_toggle, f"{language}: the toggle did not turn back")
