"""The fan page on the real firmware."""

from machine import MachineTest

MANUAL_LABEL = 667, 584
APPLY_BUTTON = 692, 676
EDITED_CURVE = 0xFF0000
POINT_RING = 0xF2B700


def chart_point(degrees, percent):
    return 335 + degrees * 495 // 100, 500 - percent * 246 // 100


class FanTest(MachineTest):
    def wait_for_colour(self, colour, place, what):
        x, y = place
        self.machine.wait_until(lambda: colour in self.machine.screen().colours(x - 10, y - 10, 21, 21), what)

    def open_fan_page(self):
        self.machine.enter_setup()
        self.machine.press("f6")

    def test_dragged_curve_survives_the_reset(self):
        self.machine.power_on()
        self.open_fan_page()
        self.wait_for_colour(POINT_RING, chart_point(90, 100), "the standard curve")
        self.machine.click(*MANUAL_LABEL)
        self.wait_for_colour(EDITED_CURVE, chart_point(90, 100), "the manual curve")
        self.machine.drag(chart_point(50, 50), chart_point(60, 40))
        self.machine.click(*APPLY_BUTTON)
        self.machine.press("esc", "f10", "ret", pause=1)

        self.open_fan_page()
        settings = self.machine.variable("Ventro")
        self.assertEqual((settings[1], settings[7], settings[9]), (3, 60, 40))
        self.wait_for_colour(EDITED_CURVE, chart_point(90, 100), "the manual curve")
        self.wait_for_colour(POINT_RING, chart_point(60, 40), "the dragged point")
        self.machine.screenshot("fan_page")

    def test_page_in_three_languages(self):
        for language in ("en-US", "de-DE", "ru-RU"):
            if language == "en-US":
                self.machine.power_on()
            else:
                self.machine.power_on_in(language)
            self.open_fan_page()
            self.wait_for_colour(POINT_RING, chart_point(90, 100), "the standard curve")
            self.machine.screenshot(f"fan_page_{language}")
