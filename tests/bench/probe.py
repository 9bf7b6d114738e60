"""The virtual machine with the probe driver in front of the unchanged firmware, and the commands that it takes."""

import socket
import struct
import sys
import time
import uuid
from pathlib import Path
from typing import NamedTuple

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "vm"))

from machine import NETWORK, TIMEOUT, Machine  # noqa: E402

from fwbuild import volume  # noqa: E402
from vm.disks import make_flash  # noqa: E402
from vm.state import built  # noqa: E402

_PROBE_FILE = uuid.UUID("A7E35B10-48C9-4D2F-9B6E-1F80C5D73A24")

# As in probe/host_link.h.
_PORT = 0x3E8
_COMMAND = struct.Struct("<HHHH")
_REPORT = struct.Struct("<QIIII")
_PRESS, _CONFIGURE, _WATCH_MEMORY, _PUBLISH, _DOWNLOAD, _TRACE_PHASES, _LANGUAGE = range(7)
_PHASE_MARK = 0x4B52414D45534148
ENGLISH, JAPANESE = 0, 1

_SCAN_CODES = {"up": 1, "down": 2, "right": 3, "left": 4, "home": 5, "end": 6, "delete": 8, "esc": 0x17,
               **{f"f{number}": 0x0A + number for number in range(1, 13)}}
_CHARACTERS = {"ret": 13, "tab": 9}


class Cost(NamedTuple):
    milliseconds: float
    blits: int
    blitted_pixels: int
    bytes_in_use: int
    peak_bytes: int


def _firmware_with_probe():
    sections = [volume.section("depex", volume.DEPENDS_ON_NOTHING),
                volume.section("pe32", built("bench_probe.efi").read_bytes())]
    shipped_files = built("firmware.fv").read_bytes()[volume.HEADER_SIZE:]
    return volume.volume([volume.firmware_file("driver", _PROBE_FILE, sections), shipped_files])


class PhaseMark(NamedTuple):
    milliseconds: float  # processor time when the mark came
    phase: str
    begins: bool


def phase_costs(start, marks, end):
    """The processor time of each phase without the phases marked within it, in the order in which they first began;
    "other" is what no phase holds. Also how often each began."""
    costs, counts = {"other": 0.0}, {"other": 0}
    running, last = ["other"], start
    for mark in marks:
        costs[running[-1]] += mark.milliseconds - last
        last = mark.milliseconds
        if mark.begins:
            costs.setdefault(mark.phase, 0.0)
            counts[mark.phase] = counts.get(mark.phase, 0) + 1
            running.append(mark.phase)
        elif running[-1] == mark.phase:
            running.pop()
        else:
            raise AssertionError(f"phase {mark.phase} ends without having begun")
    costs[running[-1]] += end - last
    return costs, counts


class ProbedMachine(Machine):
    """It stands still between two commands. Times are the processor time of the thread that emulates the processor,
    which is the time on the clock of an otherwise idle computer, but suffers far less from a busy one."""

    def __init__(self, folder):
        super().__init__(folder)
        make_flash(self.state.flash, _firmware_with_probe())
        self.marks = []

    def boot(self, network=NETWORK):
        """Switches the machine off and on, and returns when it waits for the setup key."""
        self.power_off()
        path = self.state.folder / "probe"
        path.unlink(missing_ok=True)
        with socket.create_server(str(path), family=socket.AF_UNIX) as listener:
            listener.settimeout(TIMEOUT)
            # Or the first touch of each page of memory would cost the host more than the firmware spends on it.
            self.power_on("-mem-prealloc", "-chardev", f"socket,id=probe,path={path}",
                          "-device", f"isa-serial,chardev=probe,iobase={_PORT},irq=5", network=network)
            self._link, _ = listener.accept()
        self._link.settimeout(TIMEOUT)
        thread = self.execute("query-cpus-fast")[0]["thread-id"]
        self._thread = Path(f"/proc/{thread}/task/{thread}")
        self._read_report()

    def _receive(self, size):
        received = b""
        while len(received) < size:
            if not (part := self._link.recv(size - len(received))):
                raise AssertionError(f"QEMU has ended; the log ends:\n{self.log()[-1500:]}")
            received += part
        return received

    def _read_report(self):
        """Takes the time of each phase mark that comes before the report."""
        while True:
            status, *counts = _REPORT.unpack(self._receive(_REPORT.size))
            if status != _PHASE_MARK:
                return status, *counts
            begins, length = counts[0], counts[1]
            phase = self._receive(length).decode()
            self.marks.append(PhaseMark(self._processor_milliseconds(), phase, begins == 1))
            self._link.sendall(_COMMAND.pack(0, 0, 0, 0))

    def _processor_milliseconds(self):
        # The kernel's count lags while the thread runs.
        while (self._thread / "stat").read_text().rpartition(")")[2].split()[0] == "R":
            time.sleep(0.0005)
        return int((self._thread / "schedstat").read_text().split()[0]) / 1e6

    def _command(self, operation, number=0, scan_code=0, character=0):
        start = self._processor_milliseconds()
        self._link.sendall(_COMMAND.pack(operation, scan_code, character, number))
        status, *counts = self._read_report()
        if status != 0:
            raise AssertionError(f"command {operation} ended with {status:#x}; the log ends:\n{self.log()[-1500:]}")
        return Cost(self._processor_milliseconds() - start, *counts)

    def feed(self, key, polls=0):
        """From the key being read until the screen is finished, or until that many keyboard polls."""
        cost = self._command(_PRESS, polls, _SCAN_CODES.get(key, 0), 0 if key in _SCAN_CODES else _CHARACTERS[key])
        if cost.blits == 0:
            raise AssertionError(f"{key} changed nothing; see {self.screenshot('bench')}")
        return cost

    def finish_screen(self):
        return self._command(_PRESS)

    def run_passes(self, count):
        return self._command(_PRESS, count)

    def configure(self, easy_mode):
        """Also turns the page animation off and, from the next boot on, the network on."""
        self._command(_CONFIGURE, easy_mode)

    def watch_memory(self):
        self._command(_WATCH_MEMORY)

    def publish(self, questions):
        """Setup takes notice in its next pass."""
        self._command(_PUBLISH, questions)

    def download(self, number):
        return self._command(_DOWNLOAD, number)

    def traced_feed(self, key):
        """As feed, with the cost of each phase that setup marks meanwhile."""
        self._command(_TRACE_PHASES, 1)
        self.marks = []
        start = self._processor_milliseconds()
        cost = self.feed(key)
        end = self._processor_milliseconds()
        marks, self.marks = self.marks, []
        self._command(_TRACE_PHASES, 0)
        return cost, *phase_costs(start, marks, end)

    def set_language(self, language):
        """From the next boot on."""
        self._command(_LANGUAGE, language)
