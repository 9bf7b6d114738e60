"""Updating the real firmware from the stick."""

from update_steps import NOTICE, QUESTION, UpdateTest, sample_update

from fwbuild.volume import BLOCK_SIZE, update_file

ASSET_TAG = "R7".encode("utf-16-le")
FOLDER_LIST = 320, 236, 660, 224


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
