"""Drives the real firmware in QEMU the way a person would. Every wait ends, by success or by a time-out."""

import json
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))

from vm.disks import FatDisk  # noqa: E402
from vm.state import NETWORK, ROOT, State  # noqa: E402

from nvram import SHADOW_VENDOR, read_variables, write_variable  # noqa: E402

_TESTS = Path(__file__).resolve().parent
# Generous: several emulated machines may share the processors.
TIMEOUT = 120
SETUP_ENTERED = "Progress code 03050007"
POST_STARTED = "Boot manager: POST"

_AXIS_RANGE = 32768
_KEY_OF = {" ": "spc", ".": "dot", "-": "minus", "+": "shift+equal", "\n": "ret", ":": "shift+semicolon", "/": "slash"}


class Screen:
    def __init__(self, ppm):
        _, size, _, self.pixels = ppm.split(b"\n", 3)
        self.width, self.height = map(int, size.split())

    def pixel(self, x, y):
        """As 0xRRGGBB."""
        start = 3 * (y * self.width + x)
        return int.from_bytes(self.pixels[start:start + 3], "big")

    def area(self, x, y, width, height):
        starts = (3 * (row * self.width + x) for row in range(y, y + height))
        return b"".join(self.pixels[start:start + 3 * width] for start in starts)

    def colours(self, x, y, width, height):
        return {int.from_bytes(rgb, "big") for rgb, in struct.iter_unpack("3s", self.area(x, y, width, height))}


class Machine:
    def __init__(self, folder):
        self.state = State(folder)
        self.state.prepare()
        self._process = None
        self._log_read = 0
        self._serial = None

    def attach_guest(self, disk):
        """Puts a disk (a guest of linux_guest.py) in place of drive 1 and records the serial console from now on."""
        self.attach_disk(1, disk)
        self._serial = self.state.folder / "serial.log"

    def attach_disk(self, number, disk):
        """Puts the disk image in place of drive 1 or 2 from the next power-on."""
        self.state.disks[number - 1] = FatDisk(Path(disk))

    # Power

    def power_on(self, *qemu_arguments, network=NETWORK):
        self._log_read = len(self.log())
        ours, theirs = socket.socketpair()
        control = ["-chardev", f"socket,id=qmp,fd={theirs.fileno()}", "-mon", "chardev=qmp,mode=control"]
        if self._serial:
            # Only with a guest: a serial port gives the firmware beneath a second console.
            serial = str(self._serial).replace(",", ",,")
            control += ["-chardev", f"file,id=serial,path={serial},append=on", "-serial", "chardev:serial"]
        with theirs, ours:
            self._process = subprocess.Popen(
                [*self.state.command(network), "-display", "none", *control, *qemu_arguments],
                stdin=subprocess.DEVNULL, pass_fds=[theirs.fileno()])
            ours.settimeout(TIMEOUT)
            self._qmp = ours.makefile("rw")
        self.execute("qmp_capabilities")

    def power_on_in(self, language):
        """Switches the machine off if it runs, stores the language that setup is to speak, and switches it on."""
        self.power_off()
        write_variable(self.state.variables, "PlatformLang", SHADOW_VENDOR, language.encode() + b"\0")
        self.power_on()

    def power_off(self):
        if self._process:
            self._process.kill()
            self._process.wait()
            self._qmp.close()
            self._process = None

    def execute(self, command, **arguments):
        print(json.dumps({"execute": command, "arguments": arguments}), file=self._qmp, flush=True)
        for line in self._qmp:
            reply = json.loads(line)
            if "error" in reply:
                raise AssertionError(f"{command}: {reply['error']['desc']}")
            if "return" in reply:
                return reply["return"]
        raise AssertionError("QEMU has ended")

    # Waiting

    def wait_until(self, condition, what, timeout=TIMEOUT, pause=0.05):
        deadline = time.monotonic() + timeout
        while not (result := condition()):
            if time.monotonic() > deadline or self._process.poll() is not None:
                raise AssertionError(f"gave up waiting for {what}; the log ends:\n{self.log()[-1500:]}")
            time.sleep(pause)
        return result

    def wait_for_log(self, text, timeout=TIMEOUT):
        """Waits for the text to be logged after the one that was last waited for."""
        self.wait_until(lambda: text in self.log()[self._log_read:], repr(text), timeout)
        self._log_read = self.log().index(text, self._log_read) + len(text)

    def wait_for_power_off(self, timeout=TIMEOUT):
        """Waits until the machine powers itself off, as a guest does when it is done."""
        try:
            self._process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"gave up waiting for the power-off; the console ends:\n{self.serial()[-1500:]}")
        self._qmp.close()
        self._process = None

    def settle(self, quiet=0.4):
        """Waits until the screen has stood still for a while, which a ticking clock still allows."""
        last, since = None, 0

        def is_still():
            nonlocal last, since
            pixels = self.screen().pixels
            if pixels != last:
                last, since = pixels, time.monotonic()
            return time.monotonic() - since >= quiet

        self.wait_until(is_still, "the screen to stand still")

    def processor_seconds(self):
        """The processor time that the machine's processor has taken, which other work on the host stretches less
        than the clock, and which leaves out QEMU's own work, such as the screenshots."""
        seconds = 0
        for thread in Path(f"/proc/{self._process.pid}/task").iterdir():
            if (thread / "comm").read_text().startswith("CPU "):
                fields = (thread / "stat").read_text().rsplit(")", 1)[1].split()
                seconds += (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        return seconds

    # Input

    def _send(self, kind, **data):
        self.execute("input-send-event", events=[{"type": kind, "data": data}])

    def press(self, *keys, pause=0.25):
        """Keys by QEMU's names, such as "delete" or "ctrl+f2". Setup drops keys that queue up, hence the pause."""
        for chord in keys:
            names = chord.split("+")
            for name, down in [(name, True) for name in names] + [(name, False) for name in reversed(names)]:
                self._send("key", down=down, key={"type": "qcode", "data": name})
            time.sleep(pause)

    def type(self, text):
        self.press(*(f"shift+{letter.lower()}" if letter.isupper() else _KEY_OF.get(letter, letter) for letter in text))

    def move(self, x, y, size=(1024, 768)):
        self.execute("input-send-event", events=[
            {"type": "abs", "data": {"axis": axis, "value": (2 * place + 1) * _AXIS_RANGE // (2 * extent)}}
            for axis, place, extent in zip("xy", (x, y), size)])
        time.sleep(0.1)

    def button(self, down, name="left"):
        self._send("btn", down=down, button=name)
        time.sleep(0.1)

    def click(self, x, y, name="left"):
        self.move(x, y)
        self.button(True, name)
        self.button(False, name)

    def drag(self, start, end, steps=8):
        self.move(*start)
        self.button(True)
        for step in range(1, steps + 1):
            self.move(*(first + (last - first) * step // steps for first, last in zip(start, end)))
        self.button(False)

    def enter_setup(self):
        """From power-on or a reset: taps Delete during POST until setup opens."""
        self.wait_for_log(POST_STARTED)

        def has_opened():
            self.press("delete")
            return SETUP_ENTERED in self.log()[self._log_read:]

        self.wait_until(has_opened, "setup to open")
        self.wait_until(lambda: len(self.screen().colours(0, 0, 1024, 100)) > 16, "the first page")

    def enter_advanced_mode(self):
        self.enter_setup()
        # Setup opens in the easy mode, whose turning fans never let the screen settle.
        self.press("f7")
        self.settle()

    # Looking

    def log(self):
        return self.state.log.read_text(errors="replace") if self.state.log.exists() else ""

    def serial(self):
        """All that the serial console has shown since the guest was attached."""
        return self._serial.read_text(errors="replace") if self._serial and self._serial.exists() else ""

    def screen(self):
        path = self.state.folder / "screen.ppm"
        self.execute("screendump", filename=os.fspath(path))
        return Screen(path.read_bytes())

    def screenshot(self, name):
        """Saves build/screenshots/<name>.png for a person to look at."""
        path = ROOT / "build/screenshots" / f"{name}.png"
        path.parent.mkdir(parents=True, exist_ok=True)
        self.execute("screendump", filename=os.fspath(path), format="png")
        return path

    def variable(self, name, vendor=None):
        """A non-volatile variable as the flash holds it now; None when there is none."""
        stored = read_variables(self.state.variables.read_bytes())
        return next((data for (key, guid), data in stored.items() if key == name and vendor in (None, guid)), None)


class MachineTest(unittest.TestCase):
    """Gives each test a new machine, switched off."""

    def _formatMessage(self, msg, standardMsg):  # noqa: N802 (unittest's name)
        """A failed assertion without a message of its own is named by its line, so that the failure says what was
        checked even where the values alone say little."""
        if msg is None:
            caller = next((frame for frame in reversed(traceback.extract_stack()[:-1])
                           if Path(frame.filename).resolve().parent == _TESTS
                           and Path(frame.filename).resolve() != Path(__file__).resolve()), None)
            msg = f"{Path(caller.filename).name}:{caller.lineno}: {caller.line}" if caller else None
        return super()._formatMessage(msg, standardMsg)

    def setUp(self):
        self.machine = Machine(self.enterContext(tempfile.TemporaryDirectory()))
        self.addCleanup(self.machine.power_off)
