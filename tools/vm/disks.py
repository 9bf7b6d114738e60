"""Raw disk images: the flash chip, and disks with one FAT partition."""

import shutil
import struct
import subprocess
import zlib

SECTOR = 512
PARTITION_START = 2048 * SECTOR
_FAT16 = 0x0E

# As in board/flash/flash_chip.h.
_FLASH_LABEL = b"FIRMWARE FLASH"
_FLASH_SECTOR = 4096
_FLASH_SLOT = 16 << 20
FLASH_SIZE = _FLASH_SECTOR + 2 * _FLASH_SLOT


class MachineError(Exception):
    """Why the machine cannot start, in one line."""


def find_program(name):
    path = shutil.which(name) or shutil.which(name, path="/usr/sbin:/sbin")
    if not path:
        raise MachineError(f"{name} is not installed; 'make packages' installs it")
    return path


def run(program, *arguments):
    result = subprocess.run([find_program(program), *map(str, arguments)], capture_output=True)
    if result.returncode != 0:
        raise MachineError(f"{program} failed: {' '.join(result.stderr.decode().split())}")
    return result.stdout


def make_flash(path, volume):
    """A chip with the volume in its first slot."""
    header = struct.pack("<4sIII", b"SLOT", 1, len(volume), zlib.crc32(volume))
    with open(path, "wb") as chip:
        chip.write(_FLASH_LABEL.ljust(_FLASH_SECTOR, b"\0") + header.ljust(_FLASH_SECTOR, b"\0") + volume)
        chip.truncate(FLASH_SIZE)


class FatDisk:
    """Paths on it are written with forward slashes, from its root."""

    def __init__(self, path):
        self.path = path
        self._image = ["-i", f"{path}@@{PARTITION_START}"]

    def format(self, label, megabytes):
        size = megabytes << 20
        signature = zlib.crc32(label.encode())
        partition = struct.pack("<4xB3xII", _FAT16, PARTITION_START // SECTOR, (size - PARTITION_START) // SECTOR)
        with open(self.path, "wb") as disk:
            disk.write((struct.pack("<440xI2x", signature) + partition).ljust(SECTOR - 2, b"\0") + b"\x55\xaa")
            disk.truncate(size)
        run("mkfs.fat", "-F", 16, "-n", label, "--offset", PARTITION_START // SECTOR, self.path)

    def make_folder(self, name):
        run("mmd", *self._image, f"::/{name}")

    def put(self, source, name):
        run("mcopy", "-o", *self._image, source, f"::/{name}")

    def put_files(self, sources, folder):
        """Into a new folder, in the order given, in one pass over the image."""
        self.make_folder(folder)
        run("mcopy", "-o", *self._image, *sources, f"::/{folder}/")

    def delete(self, name):
        run("mdel", *self._image, f"::/{name}")

    def read(self, name):
        return run("mtype", *self._image, f"::/{name}")

    def list(self):
        return [line.removeprefix("::/") for line in run("mdir", "-b", "-f", *self._image, "::").decode().splitlines()]
