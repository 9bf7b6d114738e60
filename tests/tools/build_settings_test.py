"""settings.cmake in a small project of its own: what the file and the configure command each set."""

import re
import subprocess

from support import ROOT, FolderTest

PROJECT = f"""\
cmake_minimum_required(VERSION 3.25)
project(Settings NONE)
include("{ROOT}/cmake/build_setting.cmake")
include(settings.cmake)
file(CONFIGURE OUTPUT values.txt CONTENT "${{BOARD_NAME}}\\n${{BOARD_MODEL}}\\n")
"""


class BuildSettingsTest(FolderTest):
    def setUp(self):
        super().setUp()
        self.write("CMakeLists.txt", PROJECT)
        self.settings = (ROOT / "settings.cmake").read_text(encoding="utf-8")

    def set_in_file(self, name, value):
        self.settings, count = re.subn(rf'(\w+)\({name} "[^"]*"', rf'\1({name} "{value}"', self.settings)
        self.assertEqual(count, 1, f"settings.cmake sets {name} once")
        self.write("settings.cmake", self.settings)

    def run_cmake(self, *arguments):
        subprocess.run(["cmake", *arguments], cwd=self.folder, check=True, capture_output=True)
        return (self.folder / "build/values.txt").read_text().splitlines()

    def test_a_changed_file_takes_at_the_next_build_and_a_given_value_stays(self):
        self.set_in_file("BOARD_NAME", "FIRST NAME")
        self.assertEqual(self.run_cmake("-G", "Ninja", "-S", ".", "-B", "build", "-DBOARD_MODEL=GIVEN-MODEL"),
                         ["FIRST NAME", "GIVEN-MODEL"])
        self.set_in_file("BOARD_NAME", "SECOND NAME")
        self.set_in_file("BOARD_MODEL", "FILE-MODEL")
        self.assertEqual(self.run_cmake("--build", "build"), ["SECOND NAME", "GIVEN-MODEL"],
                         "the build configures again with the file's name and keeps the model given")
