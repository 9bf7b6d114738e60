"""The folder that holds what a machine keeps while it is off, and the command that starts it."""

import hashlib
import json
import os
import shutil
from pathlib import Path

from .disks import FLASH_SIZE, FatDisk, MachineError, find_program, make_flash

ROOT = Path(__file__).resolve().parents[2]
IMAGES = ROOT / "build/uefi/images"
OVMF_CODE = Path("/usr/share/OVMF/OVMF_CODE_4M.fd")
OVMF_VARS = Path("/usr/share/OVMF/OVMF_VARS_4M.fd")

NETWORK = "user,restrict=on"
_STICK_MEGABYTES = 128
# The font that the reference board reads from its disks by URL_FONT_NAME (the file of URL_FONT_FILE in its volume).
_URL_FONT = Path("/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf")


def drive_serial(port):
    """The serial number that the drive on that port answers IDENTIFY DEVICE with."""
    return f"VORNE{port + 1:015d}"


def build_settings():
    """The settings of the firmware that was built, as settings.cmake and the configure command gave them."""
    path = IMAGES.parent / "build_settings.json"
    if not path.exists():
        raise MachineError(f"{path} is missing; 'make uefi' makes it")
    return json.loads(path.read_text(encoding="utf-8"))


def sample_update():
    """The update file of the current build. Files of earlier models stay in the folder of images."""
    return built(build_settings()["SAMPLE_UPDATE_FILE"])


def built(name):
    path = IMAGES / name
    if not path.exists():
        raise MachineError(f"{path} is missing; 'make uefi' builds it")
    return path


def _drive(name, path, *options):
    escaped = str(path).replace(",", ",,")
    return ["-drive", ",".join([f"id={name}", "format=raw", f"file={escaped}", *(options or ["if=none"])])]


class State:
    def __init__(self, folder):
        self.folder = Path(folder)
        self.variables = self.folder / "vars.fd"
        self.flash = self.folder / "flash.img"
        self.log = self.folder / "debug.log"
        self.stick = FatDisk(self.folder / "usb.img")
        self.disks = [FatDisk(self.folder / f"disk{number}.img") for number in (1, 2)]

    def prepare(self):
        """Makes what is missing. A new build replaces the firmware, but neither the settings nor the user's files."""
        if not OVMF_CODE.exists():
            raise MachineError("OVMF is not installed; 'make packages' installs it")
        volume = built("firmware.fv").read_bytes()
        self.folder.mkdir(parents=True, exist_ok=True)
        stamp = self.folder / "build.sha256"
        build = hashlib.sha256(volume).hexdigest().encode()
        is_new_build = not stamp.exists() or stamp.read_bytes() != build

        if not self.variables.exists():
            shutil.copyfile(OVMF_VARS, self.variables)
        if is_new_build or not self.flash.exists():
            make_flash(self.flash, volume)
        is_new_stick = not self.stick.path.exists()
        if is_new_stick:
            self.stick.format("STICK", _STICK_MEGABYTES)
        for number, disk in enumerate(self.disks, 1):
            if not disk.path.exists():
                self._install_system(disk, f"DISK {number}")
        # One disk is enough for the board to find its font, and the others keep only what tests put there.
        self._put_url_font(self.disks[0])
        self._check_sizes()
        if is_new_build or is_new_stick:
            self._put_update()
        stamp.write_bytes(build)

    def _put_update(self):
        """The stick holds the current build's update file and none that an earlier build put there."""
        update, record = sample_update(), self.folder / "update.name"
        earlier = record.read_text(encoding="utf-8") if record.exists() else None
        if earlier and earlier != update.name and earlier in self.stick.list():
            self.stick.delete(earlier)
        self.stick.put(update, update.name)
        record.write_text(update.name, encoding="utf-8")

    @staticmethod
    def _install_system(disk, label):
        disk.format(label, 32)
        disk.make_folder("EFI")
        disk.make_folder("EFI/BOOT")
        disk.put(built("disk_loader.efi"), "EFI/BOOT/BOOTX64.EFI")

    @staticmethod
    def _put_url_font(disk):
        name = build_settings()["URL_FONT_NAME"].removeprefix("file://").replace("\\", "/")
        if name not in disk.list():
            disk.put(_URL_FONT, name)

    def _check_sizes(self):
        for path, size in [(self.variables, OVMF_VARS.stat().st_size), (self.flash, FLASH_SIZE),
                           (self.stick.path, _STICK_MEGABYTES << 20)]:
            if not path.is_file() or path.stat().st_size != size:
                raise MachineError(f"{path} is damaged; delete it to have it made anew")

    def command(self, network=NETWORK):
        """Everything but the display."""
        log = str(self.log).replace(",", ",,")
        # Named threads let a test tell the processor's thread from the others.
        command = [find_program("qemu-system-x86_64"), "-name", "Firmware setup,debug-threads=on", "-nodefaults",
                   "-machine", "q35",
                   "-m", "512", "-kernel", os.fspath(built("loader.efi"))]
        command += _drive("code", OVMF_CODE, "if=pflash", "readonly=on") + _drive("vars", self.variables, "if=pflash")
        command += ["-device", "VGA,xres=1024,yres=768"]
        command += ["-chardev", f"file,id=log,path={log},append=on", "-device", "isa-debugcon,chardev=log"]
        command += _drive("flash", self.flash) + ["-device", "virtio-blk-pci,drive=flash"]
        for port, disk in enumerate(self.disks):
            command += _drive(f"disk{port}", disk.path)
            command += ["-device", f"ide-hd,drive=disk{port},bus=ide.{port},model=VORNE SSD {port + 1},"
                                   f"serial={drive_serial(port)}"]
        command += ["-device", "qemu-xhci", "-device", "usb-tablet"]
        command += _drive("stick", self.stick.path) + ["-device", "usb-storage,drive=stick,removable=on"]
        command += ["-netdev", f"{network},id=net", "-device", "virtio-net-pci,netdev=net,romfile="]
        return command
