#!/usr/bin/env python3
"""Measures the setup's speed and memory on the real firmware and prints each figure beside its limit.

Times are the processor time of the emulated processor (see probe.py); each is the median of several runs. This is a
benchmark, not a test: it reports a missed limit and ends with status 1, but nothing waits on it."""

import argparse
import statistics
import sys
import tempfile
import time
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "vm"))

from network_peer import NetworkPeer  # noqa: E402
from probe import ENGLISH, JAPANESE, ProbedMachine  # noqa: E402
from vm.state import build_settings  # noqa: E402

SCREEN_PIXELS = 1024 * 768
MEGABYTE = 1024 * 1024

# Where the board's advanced mode keeps what the benchmark walks through. A tab opens with its first row focused.
# From the first tab, Right reaches Tuning, whose fourth row is a drop-down, and Right again Advanced, whose third
# row links to a form.
TUNING_TAB, DROP_DOWN_ROW = 1, 3
ADVANCED_TAB, LINK_ROW = 2, 2
TOOLS_TAB = 5  # The flash utility is its first row.

UPDATE_INDEX = build_settings()["UPDATE_INDEX_FOLDER"] + build_settings()["BOARD_MODEL"] + ".idx"
CONNECTION_SECONDS = 120
DIALOG_PLACE, DIALOG_BAND = (1000, 400), 0x2B2C2D
# The main loop's passes after a key in the easy mode, whose screen is never finished.
EASY_MODE_POLLS = 100


class Figures:
    def __init__(self):
        self.rows = []

    def add(self, what, value, limit, unit, passed=None):
        passed = value <= limit if passed is None else passed
        self.rows.append((what, f"{value:.1f} {unit}", f"{limit} {unit}", passed))
        print(f"{what:<52} {value:>10.1f} {unit:<9} at most {limit} {unit}  {'ok' if passed else 'MISSED'}",
              flush=True)

    @property
    def all_met(self):
        return all(passed for *_, passed in self.rows)


class Bench:
    def __init__(self, folder, runs):
        self.folder = Path(folder)
        self.runs = runs
        self.figures = Figures()
        self.machine = ProbedMachine(self.folder / "machine")
        self.peer = None

    def close(self):
        self.machine.power_off()
        if self.peer:
            self.peer.close()

    def boot(self):
        self.machine.boot()

    def enter_setup(self):
        self.boot()
        return self.machine.feed("delete")

    def press(self, *keys):
        return [self.machine.feed(key) for key in keys]

    def to_tab(self, count):
        """From the first tab."""
        self.press(*["right"] * count)

    def measure_entry(self):
        entries = [self.enter_setup().milliseconds for _ in range(self.runs)]
        self.figures.add("DEL to the finished first page", statistics.median(entries), 300, "ms")

    def print_entry_phases(self):
        """Where an entry's time goes, from the phases that setup marks; each the median of the runs, in ms."""
        runs, counts = [], {}
        for _ in range(self.runs):
            self.boot()
            _, costs, counts = self.machine.traced_feed("delete")
            runs.append(costs)
        phases = list(dict.fromkeys(phase for costs in runs for phase in costs))
        phases.append(phases.pop(phases.index("other")))
        print(f"  {'phase of the entry':<50} {'ms':>10} {'times':>6}   (the median of {self.runs} traced entries)")
        for phase in phases:
            median = statistics.median(costs.get(phase, 0.0) for costs in runs)
            print(f"  {phase:<50} {median:>10.1f} {counts.get(phase, 0) or '':>6}")
        print(f"  {'all, traced':<50} {statistics.median(sum(costs.values()) for costs in runs):>10.1f}", flush=True)

    def measure_japanese_entry(self):
        """With the language whose font is the largest, needed at once."""
        self.machine.set_language(JAPANESE)
        entries = [self.enter_setup().milliseconds for _ in range(self.runs)]
        self.machine.set_language(ENGLISH)
        self.figures.add("DEL to the finished first page in Japanese", statistics.median(entries), 450, "ms")

    def measure_mode_switch(self):
        """F7 from the easy mode, whose fans never let the screen stand still, to the advanced mode."""
        self.boot()
        self.machine.configure(True)
        self.boot()
        self.machine.feed("delete", EASY_MODE_POLLS)
        switches = []
        for _ in range(self.runs):
            switches.append(self.machine.feed("f7").milliseconds)
            self.machine.feed("f7", EASY_MODE_POLLS)
        self.machine.configure(False)
        self.figures.add("F7 from the easy mode to the advanced mode", statistics.median(switches), 100, "ms")

    def measure_keys(self):
        self.to_tab(TUNING_TAB)
        costs = self.press(*["down", "up"] * self.runs * 2)
        self.figures.add("key to the repainted focus", statistics.median(cost.milliseconds for cost in costs), 4, "ms")
        largest = max(cost.blitted_pixels for cost in costs) / SCREEN_PIXELS
        self.figures.add("  largest part of the screen blitted for a key", 100 * largest, 20, "%", largest < 0.2)

    def measure_idle(self):
        cost = self.machine.run_passes(50)
        self.figures.add("blits in 50 passes of the idle loop", cost.blits, 0, "")

    def measure_form_page(self):
        self.to_tab(ADVANCED_TAB)
        self.press(*["down"] * LINK_ROW)
        openings = []
        for _ in range(self.runs):
            openings.append(self.machine.feed("ret").milliseconds)
            self.machine.feed("esc")
        self.press(*["left"] * ADVANCED_TAB)
        self.figures.add("opening a form page", statistics.median(openings), 100, "ms")

    def parse_cost(self, questions):
        """Publishing a form set: setup parses it and builds its pages in the passes that follow."""
        baseline = self.machine.run_passes(5).milliseconds
        self.machine.publish(questions)
        return self.machine.run_passes(5).milliseconds - baseline

    def measure_parsing(self):
        small = statistics.median(self.parse_cost(500) for _ in range(self.runs))
        large = statistics.median(self.parse_cost(5000) for _ in range(self.runs))
        self.machine.publish(0)
        self.figures.add("parsing 5,000 questions against 500", large / max(small, 0.001), 12, "times")

    def measure_memory(self):
        """Peak pool use over a walk through setup; then growth over page changes and popups, once warm."""
        self.boot()
        self.machine.watch_memory()
        self.machine.feed("delete")

        def round_trip():
            self.to_tab(TUNING_TAB)
            self.press(*["down"] * DROP_DOWN_ROW, "ret", "esc")  # a popup
            self.to_tab(ADVANCED_TAB - TUNING_TAB)
            self.press(*["down"] * LINK_ROW, "ret", "esc")  # a form page and back
            self.press(*["left"] * ADVANCED_TAB)

        for _ in range(3):
            round_trip()
        warm = self.machine.finish_screen().bytes_in_use
        # Each round trip changes the page six times and opens one popup.
        for _ in range(1000 // 7 + 1):
            round_trip()
        report = self.machine.finish_screen()
        self.figures.add("peak pool use in setup", report.peak_bytes / MEGABYTE, 64, "MB")
        self.figures.add("growth over 1,000 page changes and popups", (report.bytes_in_use - warm) / MEGABYTE, 1, "MB")

    def serve_archive(self, number, megabytes):
        payload = self.folder / f"{number}.bin"
        # Incompressible, so that the archive is as large as what it holds.
        with payload.open("wb") as out:
            out.write(Path("/dev/urandom").open("rb").read(megabytes * MEGABYTE))
        archive = self.folder / f"{number}.zip"
        with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as out:
            out.write(payload, "IMAGE.CAP")
        self.peer.files[f"/{number}.zip"] = archive.read_bytes()

    def measure_download(self):
        self.serve_archive(2, 2)
        self.serve_archive(16, 16)
        small = statistics.median(self.machine.download(2).milliseconds for _ in range(self.runs))
        large = statistics.median(self.machine.download(16).milliseconds for _ in range(self.runs))
        self.figures.add("downloading and unpacking 16 MB against 2 MB", large / max(small, 0.001), 10, "times")

    def run(self):
        # The easy mode's fans never let the screen stand still, so the benchmark uses the advanced mode.
        self.boot()
        self.machine.configure(False)
        self.measure_entry()
        self.print_entry_phases()
        self.measure_keys()
        self.measure_idle()
        self.press("left")
        self.measure_form_page()
        self.measure_parsing()
        self.measure_memory()
        self.measure_japanese_entry()
        self.measure_mode_switch()
        self.open_update_connection()
        self.measure_download()

    def open_update_connection(self):
        """The download client needs the connection that the internet update opens, which stays open while the
        update offers its release."""
        self.peer = NetworkPeer(self.folder)
        self.peer.files[UPDATE_INDEX] = b"<version> 9900\r\n<release-date> 01/01/2030\r\n<path> \\2.zip\r\n"
        self.machine.boot(network=self.peer.netdev)
        self.machine.feed("delete")
        self.to_tab(TOOLS_TAB)
        self.press("ret")  # The flash utility
        self.wait(lambda: self.machine.screen().pixel(*DIALOG_PLACE) == DIALOG_BAND, "the utility's question")
        self.wait(lambda: self.machine.finish_screen().blits == 0, "the question to stand still")
        self.press("right", "ret")  # By internet
        self.machine.feed("ret")  # By DHCP
        self.wait(lambda: any(path == UPDATE_INDEX for _, path in self.peer.requests), "the update index")
        self.machine.finish_screen()

    def wait(self, condition, what):
        """Lets setup run until the condition holds."""
        deadline = time.monotonic() + CONNECTION_SECONDS
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError(f"gave up waiting for {what}; see {self.machine.screenshot('bench')}")
            self.machine.run_passes(20)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--runs", type=int, default=5, help="of each timing, whose median counts (default: 5)")
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        bench = Bench(folder, arguments.runs)
        try:
            bench.run()
        finally:
            bench.close()
    sys.exit(0 if bench.figures.all_met else 1)


if __name__ == "__main__":
    main()
