"""The driver's file, and what run-vm says when it cannot start."""

import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

from machine import ROOT


class ImageTest(unittest.TestCase):
    def test_driver_is_a_relocatable_boot_service_driver_without_imports(self):
        image = (ROOT / "build/setup.efi").read_bytes()
        header, = struct.unpack_from("<I", image, 0x3C)
        optional = header + 24
        self.assertEqual(image[header:header + 6], b"PE\0\0\x64\x86")
        self.assertEqual(struct.unpack_from("<H", image, optional), (0x20B,))
        self.assertEqual(struct.unpack_from("<H", image, optional + 68), (11,))
        self.assertNotEqual(struct.unpack_from("<I", image, optional + 112 + 5 * 8 + 4), (0,), "no relocations")
        details = subprocess.check_output(["x86_64-w64-mingw32-objdump", "-p", ROOT / "build/setup.efi"], text=True)
        self.assertNotIn("DLL Name", details)

    def test_a_broken_state_folder_gives_one_line(self):
        for name, complaint in [("vars.fd", "vars.fd is damaged"), ("usb.img", "usb.img is damaged")]:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                (Path(folder) / name).write_bytes(b"cut short")
                result = subprocess.run([ROOT / "tools/run-vm", "--state", folder, "--headless"],
                                        capture_output=True, text=True, timeout=60)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(len(result.stderr.splitlines()), 1)
                self.assertIn(complaint, result.stderr)
