"""Updating the real firmware from the stick."""

import os
import time

from update_steps import NOTICE, QUESTION, UpdateTest, sample_update

from fwbuild.volume import BLOCK_SIZE, update_file

ASSET_TAG = "R7".encode("utf-16-le")
FOLDER_LIST = 320, 236, 660, 224
# From the key to the listing on the screen, into a folder of ten thousand files and back up.
LARGE_FOLDER_FILES, AT_ONCE_SECONDS = 10000, 0.5


class FlashTest(UpdateTest):
    def open_stick(self):
        version = self.open_flash_utility()
        self.press("ret", "ret")  # From a storage device, the first drive.
        return version

    def read_file(self):
        self.machine.press("ret")
        self.wait_for_dialog(QUESTION)
        self.press("ret")

    def test_the_new_version_runs_with_the_old_settings(self):
        machine = self.machine
        machine.power_on()
        machine.enter_advanced_mode()
        self.open_tools()
        self.press("end", "shift+r", "7")
        machine.press("ret", pause=1)
        self.press("f10")
        machine.press("ret")

        machine.enter_advanced_mode()
        settings = {name: machine.variable(name) for name in ("Setup", "DeviceSettings", "BootOrder")}
        self.assertIn(ASSET_TAG, settings["DeviceSettings"])
        old_version = self.open_stick()
        machine.screenshot("flash_utility")
        self.read_file()
        self.confirm_and_flash()

        machine.enter_advanced_mode()
        self.assertNotEqual(self.open_flash_utility(), old_version)
        machine.screenshot("flash_utility_updated")
        self.assertEqual({name: machine.variable(name) for name in settings}, settings)

    def test_a_truncated_file_and_another_models_file_are_refused(self):
        machine = self.machine
        update = sample_update().read_bytes()
        for name, content in [("CUT.CAP", update[:-BLOCK_SIZE]), ("OTHER.CAP", update_file(update[BLOCK_SIZE:], "OTHER"))]:
            (machine.state.folder / name).write_bytes(content)
            machine.state.stick.put(machine.state.folder / name, name)
        chip = machine.state.flash.read_bytes()
        machine.power_on()
        machine.enter_advanced_mode()
        self.open_stick()

        messages = []
        for _ in range(2):
            self.press("down")
            self.read_file()
            self.wait_for_dialog(NOTICE)
            messages.append(machine.screen().area(225, 279, 600, 20))
            self.press("ret")
        self.assertNotEqual(*messages, "only the second file has a flash driver that can be asked")
        machine.power_off()
        self.assertTrue(machine.state.flash.read_bytes() == chip, "the flash chip was written")

    def test_every_folder_that_opens_lists_its_way_back(self):
        """OVMF's FAT driver opens nothing whose path passes some 260 characters: the ninth of these folders."""
        machine = self.machine
        path = ""
        for depth in range(9):
            path += f"/{depth:02d}_" + "x" * 27
            machine.state.stick.make_folder(path.lstrip("/"))
        machine.power_on()
        machine.enter_advanced_mode()
        self.open_stick()
        self.press("down", "ret")  # Past the update file into the first folder.
        for _ in range(7):
            self.press("down", "ret")  # Past "..".
        self.press("down")
        folder = machine.screen().area(*FOLDER_LIST)
        machine.press("ret")
        self.wait_for_dialog(NOTICE)
        machine.screenshot("flash_folder_refused")
        self.press("ret", "down")  # The focus starts again at the top.
        self.assertTrue(machine.screen().area(*FOLDER_LIST) == folder, "the eighth folder with '..' is shown still")

    def test_a_folder_of_ten_thousand_files_opens_and_closes_at_once(self):
        machine = self.machine
        files = [machine.state.folder / f"F{number:05d}.CAP" for number in range(LARGE_FOLDER_FILES)]
        for file in files:
            file.write_bytes(b"\1")
        machine.state.stick.put_files(files, "BIG")
        machine.power_on()
        machine.enter_advanced_mode()
        self.open_stick()
        self.press("down")  # Past the update file to the folder.

        def time_key(key, what):
            """The clock's time and the machine's processor time from the key to the new listing on the screen, which is
            looked for without a pause."""
            before = machine.screen().area(*FOLDER_LIST)
            start, start_processor = time.monotonic(), machine.processor_seconds()
            machine.press(key, pause=0)
            machine.wait_until(lambda: machine.screen().area(*FOLDER_LIST) != before, what, pause=0)
            seconds = time.monotonic() - start, machine.processor_seconds() - start_processor
            machine.settle()
            return seconds

        into = time_key("ret", "the large folder")
        machine.screenshot("flash_large_folder")
        self.press("end")
        machine.screenshot("flash_large_folder_end")
        self.press("home")
        up = time_key("ret", "the way back up")
        print(f"\ninto the folder {into[0]:.2f} s ({into[1]:.2f} s of the machine's processor), "
              f"back up {up[0]:.2f} s ({up[1]:.2f} s), at a load of {os.getloadavg()[0]:.0f}")
        # A busy host stretches the clock's times, so only the processor's are held to the bound.
        self.assertLess(into[1], AT_ONCE_SECONDS)
        self.assertLess(up[1], AT_ONCE_SECONDS)
