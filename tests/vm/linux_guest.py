"""A small Linux guest that runs one shell script as root and powers the machine off.

The guest is one EFI image on a FAT disk, \\EFI\\BOOT\\BOOTX64.EFI: Debian's kernel, packed with systemd's EFI stub
together with its own command line and a busybox initramfs. Its init mounts proc, sysfs, devtmpfs and efivarfs
(at /sys/firmware/efi/efivars), runs the script with its output on the first serial port (ttyS0, whatever the
command line says), and calls `poweroff -f`. It boots in some 25 s under emulation.

    from linux_guest import guest_disk, script_output

    disk = guest_disk(folder, "cat /proc/cmdline")     # a disk image in that folder
    machine.attach_guest(disk)                         # drive 1, and the serial console on
    machine.power_on()
    machine.wait_for_power_off(600)                    # the kernel is slow without KVM: allow minutes
    print(script_output(machine.serial()))             # what the script printed, standard error included

The machine's firmware runs as ever before the guest: keys, screenshots and the debug log work as in other tests.
`script_output` fails when the script has not run to its end; `script_status` gives its exit status. A script that
ends with `reboot -f` restarts the machine instead, and the guest then runs again at the next boot from drive 1;
`guest_disk` called again while the machine is off gives the next boot another script. Linux marks most files of
efivarfs immutable, such as BootOrder: `mutable FILE...` (a small helper of the guest's, built with the initramfs)
clears that mark before a script writes or deletes one.
The kernel, busybox and the stub come from the packages linux-image-amd64, busybox-static and systemd-boot-efi;
the initramfs without the script is kept in .cache/linux-guest and made anew when one of them changes.
"""

import gzip
import hashlib
import io
import re
import subprocess
import tempfile
from pathlib import Path

from machine import ROOT
from vm.disks import FatDisk, MachineError, find_program

# What the kernel's stub starts it with. A loader's own options would replace it.
COMMAND_LINE = "console=ttyS0 quiet"
BEGINS = "guest script begins"
ENDS = "guest script ends with status"

_CACHE = ROOT / ".cache/linux-guest"
_STUB = Path("/usr/lib/systemd/boot/efi/linuxx64.efi.stub")
_BUSYBOX = Path("/bin/busybox")
_DISK_MEGABYTES = 64
# Busybox has no chattr, so the guest gets a helper of its own that clears the immutable mark.
_MUTABLE_SOURCE = r"""
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int count, char** names) {
    int failed = 0;
    for (int i = 1; i < count; ++i) {
        int flags = 0;
        const int file = open(names[i], O_RDONLY);
        if (file < 0 || ioctl(file, FS_IOC_GETFLAGS, &flags) != 0) {
            perror(names[i]);
            failed = 1;
        } else if (flags &= ~FS_IMMUTABLE_FL, ioctl(file, FS_IOC_SETFLAGS, &flags) != 0) {
            perror(names[i]);
            failed = 1;
        }
        if (file >= 0) close(file);
    }
    return failed;
}
"""
# Where the stub finds its parts: above its own sections and far enough apart for a kernel of some 8 MB.
_SECTIONS = [(".osrel", 0x20000), (".cmdline", 0x30000), (".linux", 0x2000000), (".initrd", 0x3000000)]

_INIT = f"""#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
insmod /efivarfs.ko
mount -t efivarfs efivarfs /sys/firmware/efi/efivars
# The serial port itself, not the console, so that the output reaches the test whatever the command line says.
exec >/dev/ttyS0 2>&1
echo "{BEGINS}"
sh /script
echo "{ENDS} $?"
sync
poweroff -f
"""


def debian_kernel():
    kernels = sorted(Path("/boot").glob("vmlinuz-*"))
    if not kernels:
        raise MachineError("no kernel in /boot; 'make packages' installs linux-image-amd64")
    kernel = kernels[-1]
    version = kernel.name.removeprefix("vmlinuz-")
    module = Path(f"/lib/modules/{version}/kernel/fs/efivarfs/efivarfs.ko")
    if not module.exists():
        raise MachineError(f"{module} is missing")
    return kernel, module


class Archive:
    """A cpio archive in the "newc" form that the kernel unpacks; several may follow each other."""

    _DIRECTORY, _FILE, _LINK = 0o040755, 0o100755, 0o120777

    def __init__(self):
        self._out = io.BytesIO()
        self._inode = 1

    def _entry(self, name, mode, data=b""):
        fields = [self._inode, mode, 0, 0, 1, 0, len(data), 0, 0, 0, 0, len(name) + 1, 0]
        self._inode += 1
        self._out.write(b"070701" + b"".join(b"%08X" % field for field in fields) + name.encode() + b"\0")
        self._pad()
        self._out.write(data)
        self._pad()

    def _pad(self):
        self._out.write(b"\0" * (-self._out.tell() % 4))

    def folder(self, name):
        self._entry(name, self._DIRECTORY)

    def file(self, name, data):
        self._entry(name, self._FILE, data)

    def finish(self):
        self._entry("TRAILER!!!", 0)
        return self._out.getvalue()


def _mutable_helper(work):
    source, program = Path(work) / "mutable.c", Path(work) / "mutable"
    source.write_text(_MUTABLE_SOURCE)
    result = subprocess.run([find_program("gcc"), "-static", "-Os", "-s", "-o", program, source], capture_output=True)
    if result.returncode != 0:
        raise MachineError(f"the guest's helper did not build: {' '.join(result.stderr.decode().split())}")
    return program.read_bytes()


def _base_initramfs():
    kernel, module = debian_kernel()
    parts = [_BUSYBOX.read_bytes(), module.read_bytes(), _INIT.encode(), _MUTABLE_SOURCE.encode()]
    key = hashlib.sha256(b"".join(hashlib.sha256(part).digest() for part in parts)).hexdigest()[:16]
    cached = _CACHE / f"initramfs-{key}.cpio.gz"
    if not cached.exists():
        archive = Archive()
        for folder in ["bin", "dev", "proc", "sys", "tmp"]:
            archive.folder(folder)
        archive.file("bin/busybox", parts[0])
        archive.file("efivarfs.ko", parts[1])
        archive.file("init", parts[2])
        _CACHE.mkdir(parents=True, exist_ok=True)
        with tempfile.TemporaryDirectory(dir=_CACHE) as work:
            archive.file("bin/mutable", _mutable_helper(work))
        for stale in _CACHE.glob("initramfs-*"):
            stale.unlink()
        partial = cached.with_suffix(".partial")
        partial.write_bytes(gzip.compress(archive.finish(), 6))
        partial.rename(cached)
    return kernel, cached.read_bytes()


def guest_image(folder, script, command_line=COMMAND_LINE):
    """The guest as one EFI image in the folder."""
    if not _STUB.exists():
        raise MachineError(f"{_STUB} is missing; 'make packages' installs systemd-boot-efi")
    kernel, base = _base_initramfs()
    folder = Path(folder)
    script_archive = Archive()
    script_archive.file("script", script.encode())
    parts = {
        ".osrel": b'NAME="Test guest"\nID=guest\n',
        ".cmdline": command_line.encode() + b"\0",
        ".linux": kernel.read_bytes(),
        # The kernel unpacks archives one after the other; a plain one is safest in front of a compressed one.
        ".initrd": script_archive.finish() + base,
    }
    image = folder / "guest.efi"
    with tempfile.TemporaryDirectory(dir=folder) as work:
        arguments = []
        for name, address in _SECTIONS:
            part = Path(work) / name.strip(".")
            part.write_bytes(parts[name])
            arguments += ["--add-section", f"{name}={part}", "--change-section-vma", f"{name}={address:#x}"]
        result = subprocess.run([find_program("objcopy"), *arguments, _STUB, image], capture_output=True)
        if result.returncode != 0:
            raise MachineError(f"objcopy failed: {' '.join(result.stderr.decode().split())}")
    return image


def guest_disk(folder, script, label="LINUX", command_line=COMMAND_LINE):
    """A disk with one FAT partition that boots the guest, which runs the script (shell text) as root."""
    folder = Path(folder)
    disk = FatDisk(folder / f"{label.lower()}.img")
    disk.format(label, _DISK_MEGABYTES)
    disk.make_folder("EFI")
    disk.make_folder("EFI/BOOT")
    disk.put(guest_image(folder, script, command_line), "EFI/BOOT/BOOTX64.EFI")
    return disk.path


def script_status(serial):
    """The exit status of the script that last ran to its end; None when none did."""
    ends = re.findall(rf"{ENDS} (\d+)", serial)
    return int(ends[-1]) if ends else None


def script_output(serial):
    """What the last run of the script printed, without the lines of the kernel and the firmware around it."""
    start = serial.rfind(BEGINS)
    end = serial.find(ENDS, start)
    if start < 0 or end < 0:
        raise AssertionError(f"the guest's script did not run to its end; the console ends:\n{serial[-1500:]}")
    text = serial[start + len(BEGINS):end].replace("\r\n", "\n")
    return text.strip("\n")

