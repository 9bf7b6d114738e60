"""What the toolkit draws on the real firmware: text in five scripts from three fonts, and the tablet's cursor."""

import uuid
from collections import Counter

from machine import MachineTest
from nvram import write_variable

BOARD_SETTINGS = uuid.UUID("3E7C51A9-0D64-4B8F-9A27-C6F1845BD03E")
ASSET_TAG_AT, ASSET_TAG_LENGTH = 14, 20
ADVANCED_TAB, TOOLS_TAB, TAB_Y = 286, 513, 98
ONBOARD_DEVICES_Y = 134 + 36 * 2
ASSET_TAG_Y = 134 + 36 * 3 + 14  # the fourth row of the tools form, under one separator
VALUE_AREA = (540, ASSET_TAG_Y - 10, 260, 20)
# Latin, Cyrillic, Chinese, Japanese and Korean: the last three come from the fallback font.
WORDS = ["Aé", "Жд", "设", "あ", "한"]
WORD_GAP = 3  # blank columns that part two words; the letters of a word are closer


def ink(screen, area):
    """The pixels that differ from the area's commonest colour, as a set of (x, y) within the area."""
    x0, y0, width, height = area
    pixels = {(x, y): screen.pixel(x0 + x, y0 + y) for y in range(height) for x in range(width)}
    background, _ = Counter(pixels.values()).most_common(1)[0]
    return {place for place, colour in pixels.items() if colour != background}


def words(points):
    """Splits the ink into runs of columns with at least WORD_GAP blank columns between them."""
    runs, last = [], None
    for column in sorted({x for x, _ in points}):
        if last is None or column - last > WORD_GAP:
            runs.append([])
        runs[-1].append(column)
        last = column
    return [{(x, y) for x, y in points if run[0] <= x <= run[-1]} for run in runs]


def is_empty_box(points):
    """A missing glyph is drawn as a hollow rectangle: a filled outline around nothing."""
    left, right = min(x for x, _ in points), max(x for x, _ in points)
    top, bottom = min(y for _, y in points), max(y for _, y in points)
    if right - left < 4 or bottom - top < 6:
        return False
    outline = [(x, y) for x in range(left, right + 1) for y in (top, bottom)]
    outline += [(x, y) for y in range(top, bottom + 1) for x in (left, right)]
    inside = [(x, y) for x in range(left + 2, right - 1) for y in range(top + 2, bottom - 1)]
    outline_inked = sum(place in points for place in outline) / len(outline)
    inside_inked = sum(place in points for place in inside) / max(len(inside), 1)
    return outline_inked > 0.8 and inside_inked < 0.1


class ToolkitTest(MachineTest):
    def test_five_scripts_draw_without_an_empty_box_and_the_cursor_follows_the_tablet(self):
        machine = self.machine
        machine.power_on()
        machine.wait_for_log("Booted from DISK 1")
        machine.power_off()
        devices = bytearray(machine.variable("DeviceSettings", BOARD_SETTINGS))
        tag = "  ".join(WORDS)
        self.assertLess(len(tag), ASSET_TAG_LENGTH)
        devices[ASSET_TAG_AT:ASSET_TAG_AT + 2 * ASSET_TAG_LENGTH] = tag.encode("utf-16-le").ljust(2 * ASSET_TAG_LENGTH,
                                                                                                 b"\0")
        write_variable(machine.state.variables, "DeviceSettings", BOARD_SETTINGS, bytes(devices))

        machine.power_on()
        machine.enter_advanced_mode()
        machine.click(TOOLS_TAB, TAB_Y)
        machine.move(1000, 740)  # out of the way of the row
        machine.settle()
        machine.screenshot("five_scripts")
        found = words(ink(machine.screen(), VALUE_AREA))
        self.assertEqual(len(found), len(WORDS), "a word is missing or split")
        for word, points in zip(WORDS, found):
            self.assertGreater(len(points), 10, word)
            self.assertFalse(is_empty_box(points), f"{word} is drawn as an empty box")

        # The cursor is drawn where the tablet points, and leaves nothing behind when it goes.
        spot = (300, 700, 24, 24)
        before = machine.screen().area(*spot)
        machine.move(spot[0] + 2, spot[1] + 2)
        machine.settle()
        under_cursor = machine.screen()
        self.assertIn(0xFFFFFF, under_cursor.colours(*spot))
        self.assertNotEqual(under_cursor.area(*spot), before)
        machine.move(1000, 740)
        machine.settle()
        self.assertEqual(machine.screen().area(*spot), before)

        # The controls' pictures, for a person to look at: switches, drop-downs and fields on a form.
        machine.click(ADVANCED_TAB, TAB_Y)
        machine.settle()
        machine.click(100, ONBOARD_DEVICES_Y)
        machine.move(1000, 740)
        machine.settle()
        machine.screenshot("controls")
