"""Updating the real firmware through OVMF's network stack, from servers that the test runs."""

import socket
import subprocess
import time

from network_peer import NetworkPeer
from machine import ROOT
from network_peer import WEB_SERVER
from update_steps import (DIALOG_BAND, FLASH_UTILITY_ROW, MESSAGE_PANEL, NOTICE, QUESTION, RELEASE_PANEL, UpdateTest,
                          build_settings, sample_update)

from fwbuild.volume import BLOCK_SIZE, update_file

SETTINGS = build_settings()
RELEASE = SETTINGS["SAMPLE_UPDATE_VERSION"]
INDEX = SETTINGS["UPDATE_INDEX_FOLDER"] + SETTINGS["BOARD_MODEL"] + ".idx"
ARCHIVE = f"/pub/releases/{RELEASE}.zip"
HOST, FALLBACK_DNS = SETTINGS["UPDATE_HOST"], SETTINGS["FALLBACK_DNS"]
# The index gives dates as DD/MM/YYYY.
MONTH, DAY, YEAR = SETTINGS["SAMPLE_UPDATE_DATE"].split("/")
INTERNET_STATUS = 110, 240
LANGUAGE_LINK = 250, 58
# Steps down the board's list of languages from the one before, which the list starts on.
LANGUAGE_STEPS = [("de-DE", ["down"] * 5), ("ja-JP", ["up"])]
NO_FOCUSED = 660  # The question's second button.
# Enough for a transfer that stalls to be given up, on a busy computer.
STALL_SECONDS = 120
MODEL_OFFSET, MODEL_SIZE = 36, 32  # In an update file.


class InternetUpdateTest(UpdateTest):
    def setUp(self):
        super().setUp()
        machine = self.machine
        image, archive = machine.state.folder / "NEW.CAP", machine.state.folder / "update.zip"
        image.write_bytes(sample_update().read_bytes())
        subprocess.run(["zip", "-q", "-j", archive, image], check=True)
        self.peer = NetworkPeer(machine.state.folder)
        self.addCleanup(self.peer.close)
        self.peer.files[ARCHIVE] = archive.read_bytes()
        self.peer.files[INDEX] = (f"<version> {RELEASE}\r\n<release-date> {DAY}/{MONTH}/{YEAR}\r\n"
                                  f"<path> \\pub\\releases\\{RELEASE}.zip\r\n").encode()

        self.old_version = self.start_internet_update(self.peer.netdev)

    def download_and_flash(self):
        """Ends in the flash utility of the new firmware."""
        self.wait_for_dialog(RELEASE_PANEL)
        self.machine.screenshot("internet_release")
        self.machine.press("ret")
        self.confirm_and_flash()
        self.assertTrue(self.machine.state.stick.read("NEW.CAP") == sample_update().read_bytes(), "the stick's copy")
        self.machine.enter_advanced_mode()
        self.assertNotEqual(self.open_flash_utility(), self.old_version, "the new firmware runs")

    def restart_update(self):
        """From a panel, back to the flash page, and from its internet status into the update again."""
        self.press("esc")
        self.machine.click(*INTERNET_STATUS)
        self.machine.settle()

    def show_every_panel(self, language):
        """From the connection panel to the flash page, with the connection down again."""
        machine = self.machine
        machine.screenshot(f"internet_{language}_connection")
        self.press("right", "ret")
        machine.screenshot(f"internet_{language}_pppoe")
        self.restart_update()
        self.press("right", "right", "ret")
        machine.screenshot(f"internet_{language}_addresses")
        self.restart_update()
        machine.press("ret")
        self.wait_for_dialog(RELEASE_PANEL)
        machine.screenshot(f"internet_{language}_release")
        self.press("esc")
        index = self.peer.files.pop(INDEX)
        machine.click(*INTERNET_STATUS)
        self.wait_for_dialog(MESSAGE_PANEL)  # which takes the connection down
        machine.screenshot(f"internet_{language}_message")
        self.peer.files[INDEX] = index
        self.press("ret")

    def test_every_panel_in_three_languages(self):
        machine = self.machine
        self.show_every_panel("en-US")
        for turn, (language, steps) in enumerate(LANGUAGE_STEPS):
            self.press("esc")
            self.wait_for_dialog(QUESTION)
            machine.press("ret")
            if turn == 0:
                # The first update began with the machine, which went on to the easy mode. The tabs move with their
                # names, so the keys find the one of the utility.
                machine.press("f7")
                machine.settle()
                self.press(*["right"] * 5)
            machine.settle()
            machine.click(*LANGUAGE_LINK)
            machine.settle()
            machine.press(*steps, "ret")
            machine.settle()
            self.click_until(FLASH_UTILITY_ROW, lambda: machine.screen().pixel(1000, 400) == DIALOG_BAND, "the utility")
            self.press("right", "ret")
            self.show_every_panel(language)
        self.assertEqual([path for _, path in self.peer.requests], [INDEX, INDEX] * 3)

    def test_by_dhcp_after_which_the_firmware_is_up_to_date(self):
        self.machine.press("ret")
        self.download_and_flash()
        self.assertEqual(self.peer.queries, [(FALLBACK_DNS, HOST)])

        self.press("right", "ret", "ret")
        self.wait_for_dialog(MESSAGE_PANEL)
        self.machine.screenshot("internet_up_to_date")
        self.assertEqual(self.peer.requests, [("10.0.2.15", path) for path in (INDEX, ARCHIVE, INDEX)])

    def test_by_fixed_addresses(self):
        self.press("right", "right", "ret")
        for octet in "10.0.2.77.255.255.255.0.10.0.2.2.10.0.2.3".split("."):
            self.press(*octet.lstrip("0"), "tab")
        self.machine.screenshot("internet_fixed_addresses")
        self.press("tab", "ret")
        self.download_and_flash()
        self.assertEqual(self.peer.queries, [("10.0.2.3", HOST)])
        self.assertEqual(self.peer.requests, [("10.0.2.77", INDEX), ("10.0.2.77", ARCHIVE)])

    def test_a_server_that_stops_halfway_gives_a_message(self):
        machine = self.machine
        chip = machine.state.flash.read_bytes()
        self.peer.stalling.add(ARCHIVE)
        machine.press("ret")
        self.wait_for_dialog(RELEASE_PANEL)
        machine.press("ret")
        self.wait_for_dialog(MESSAGE_PANEL)
        self.assertEqual([path for _, path in self.peer.requests], [INDEX, ARCHIVE])
        machine.power_off()
        self.assertNotIn("NEW.CAP", machine.state.stick.list())
        self.assertTrue(machine.state.flash.read_bytes() == chip, "the flash chip was written")

    def test_an_archive_can_neither_plant_a_script_nor_overwrite_a_file(self):
        """The server names the stick's copy of the image, which is written under a name that no file has yet."""
        machine, update = self.machine, sample_update().read_bytes()
        kept = machine.state.stick.read(sample_update().name)
        other_board = update_file(update[BLOCK_SIZE:], "OTHER")
        cases = [  # The entry, its content, how the download is asked for, the box it ends in and the keys that close it
            (sample_update().name, other_board, lambda: machine.press("ret"), NOTICE, ["ret"]),
            ("startup.nsh", update, lambda: machine.click(*INTERNET_STATUS), QUESTION, ["right", "ret"]),
        ]
        for name, content, start, box, keys in cases:
            entry = machine.state.folder / "entry" / name
            entry.parent.mkdir(exist_ok=True)
            entry.write_bytes(content)
            archive = machine.state.folder / f"{name}.zip"
            subprocess.run(["zip", "-q", "-j", archive, entry], check=True)
            self.peer.files[ARCHIVE] = archive.read_bytes()
            start()
            self.wait_for_dialog(RELEASE_PANEL)
            machine.press("ret")
            self.wait_for_dialog(box)
            machine.screenshot(f"internet_copy_of_{name}")
            machine.press(*keys)
            machine.settle()
        machine.power_off()
        stick = machine.state.stick
        self.assertEqual(stick.read(sample_update().name), kept)
        # The copy that the image check refused is gone again, so that the flash utility does not list it.
        self.assertNotIn(sample_update().name.replace(".CAP", "-1.CAP"), stick.list(), "the refused copy was kept")
        self.assertTrue(stick.read("Download.cap") == update, "the downloaded file's copy differs")
        self.assertNotIn("startup.nsh", [name.lower() for name in stick.list()])

    def test_a_trickling_archive_fails_in_time_and_esc_cancels_a_download(self):
        machine = self.machine
        self.peer.trickling.add(ARCHIVE)
        machine.press("ret")
        self.wait_for_dialog(RELEASE_PANEL)
        machine.press("ret")
        started = time.monotonic()
        self.wait_for_dialog(MESSAGE_PANEL)
        self.assertLess(time.monotonic() - started, STALL_SECONDS)

        self.press("ret")
        machine.click(*INTERNET_STATUS)
        machine.settle()
        machine.press("ret")
        self.wait_for_dialog(RELEASE_PANEL)
        machine.press("ret")
        machine.wait_for_log("HTTP ReceiveFile1")
        machine.press("esc")
        self.wait_for_dialog(RELEASE_PANEL)
        machine.screenshot("internet_download_cancelled")
        machine.power_off()
        self.assertNotIn("NEW.CAP", machine.state.stick.list())

    def test_a_closed_connection_and_a_dead_first_address(self):
        """The index comes with "Connection: close", and the first address of the name's answer does not answer."""
        self.peer.closing.add(INDEX)
        self.peer.addresses = [socket.inet_aton("203.0.113.81"), WEB_SERVER]
        self.machine.press("ret")
        self.download_and_flash()

    def test_an_archive_of_the_running_version_is_not_newer(self):
        machine = self.machine
        sample = sample_update().read_bytes()
        model = sample[MODEL_OFFSET:MODEL_OFFSET + MODEL_SIZE].rstrip(b"\0").decode()
        running = update_file((ROOT / "build/uefi/images/firmware.fv").read_bytes(), model)
        image, archive = machine.state.folder / "OLD.CAP", machine.state.folder / "old.zip"
        image.write_bytes(running)
        subprocess.run(["zip", "-q", "-j", archive, image], check=True)
        self.peer.files[ARCHIVE] = archive.read_bytes()
        chip = machine.state.flash.read_bytes()
        machine.press("ret")
        self.wait_for_dialog(RELEASE_PANEL)
        machine.press("ret")
        self.wait_for_dialog(NO_FOCUSED)
        machine.screenshot("internet_not_newer")
        machine.press("ret")
        machine.settle()
        machine.power_off()
        self.assertTrue(machine.state.flash.read_bytes() == chip, "the flash chip was written")
