"""The folder that a virtual machine keeps while it is off: what a new build puts on its USB stick."""

import json
from unittest import mock

from support import FolderTest

from vm import state


class StateTest(FolderTest):
    def build(self, model):
        """A stand-in for the images of a build, each file holding the model's name."""
        images = self.folder / "build/uefi/images"
        images.mkdir(parents=True, exist_ok=True)
        update = f"{model}-QUOR-4700.CAP"
        for name in ("firmware.fv", "disk_loader.efi", update):
            (images / name).write_bytes(model.encode())
        (images.parent / "build_settings.json").write_text(
            json.dumps({"SAMPLE_UPDATE_FILE": update, "URL_FONT_NAME": "file://FONT.TTF"}))

    def test_the_stick_holds_only_the_update_file_of_the_current_build(self):
        with mock.patch.object(state, "IMAGES", self.folder / "build/uefi/images"):
            machine = state.State(self.folder / "machine")
            self.build("FIRST-MODEL")
            machine.prepare()
            self.build("SECOND-MODEL")
            machine.prepare()
            updates = [name for name in machine.stick.list() if name.endswith(".CAP")]
            self.assertEqual(updates, ["SECOND-MODEL-QUOR-4700.CAP"], "after the model changed")
            self.assertEqual(machine.stick.read(updates[0]), b"SECOND-MODEL")
