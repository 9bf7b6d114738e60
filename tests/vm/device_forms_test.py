"""The forms of the TLS certificates and of the TPM, and the list of every form set that the firmware's drivers show
under Device Drivers: each is edited, saved and read back by a test, or the table says why its driver takes no edit.
"""

import subprocess
import tempfile
import time
import unittest
import uuid
from pathlib import Path

import driver_forms_test
import network_forms_test
from driver_forms_test import (HEALTH_MANAGER, HTTP_BOOT, IPV4, IPV6, ISCSI, LABEL_X, PLATFORM, RAM_DISK, SECURE_BOOT,
                               SUMMARY_CANCEL, SUMMARY_OK, TLS, VALUE_X, VLAN, DriverForms)
from network_forms_test import FIRST_LINK_Y

TLS_CA_CERTIFICATE = "TlsCaCertificate", uuid.UUID("FD2340D0-3DAB-4349-A6C7-3B4F12B48EAE")
# TLS's certificate forms, each opened by the link in its first row.
ENROLL_Y, CERT_GUID_Y, COMMIT_Y = 179, 265, 321
CERT_OWNER = uuid.UUID("12345678-1234-1234-1234-123456789abc")
CERT_FILE = "vorne-ca.cer"
# With a TPM the list holds TCG2's form set after the platform's, and scrolls one row further.
TCG2_Y_WITH_TPM = 373
TCG2_VERSION = "TCG2_VERSION", uuid.UUID("6339D487-26BA-424B-9A5D-687E25D740BC")
ACPI_REVISION_AT = 8  # In TCG2_VERSION, after the eight bytes of the physical presence interface's version.
ACPI_REVISION_Y, REVISION_3 = 303, (557, 334)

# Every form set under Device Drivers in this machine, in the order of the list, and what becomes of an edit there:
# the test that makes one, saves it and reads it back, or the reason why its driver takes none and the test that shows
# that it takes none.
EDITED, REFUSED = "edited", "refused"
LIST_TEST = "DeviceFormsTest.test_every_form_set_is_edited_or_its_refusal_shown"
FORM_SETS = {
    SECURE_BOOT: (EDITED, "DriverFormsTest.test_secure_boot_custom_mode_opens_its_pages", ""),
    HEALTH_MANAGER: (REFUSED, LIST_TEST, "it lists the drivers that report their health, each a row that asks the "
                                         "driver to mend itself; it holds no value to store"),
    RAM_DISK: (EDITED, "DriverFormsTest.test_ram_disk_is_created_and_removed_and_its_entry_stays", ""),
    TLS: (EDITED, "DeviceFormsTest.test_tls_certificate_is_enrolled_from_a_file", ""),
    PLATFORM: (EDITED, "DriverFormsTest.test_platform_resolution_is_saved_and_read_back", ""),
    ISCSI: (EDITED, "DriverFormsTest.test_iscsi_initiator_name_is_kept_after_the_reset", ""),
    VLAN: (EDITED, "NetworkFormsTest.test_vlan_is_kept_after_the_reset", ""),
    IPV4: (EDITED, "NetworkFormsTest.test_ipv4_address_is_saved_by_its_own_action_and_read_back", ""),
    IPV6: (EDITED, "NetworkFormsTest.test_ipv6_setting_is_saved_by_its_own_action_and_read_back", ""),
    HTTP_BOOT: (EDITED, "DriverFormsTest.test_http_boot_uri_becomes_a_boot_option", ""),
}
# With a device that a driver needs, its form set joins the list.
DEVICE_FORM_SETS = {
    "TCG2 Configuration, with a TPM 2.0": (EDITED, "DeviceFormsTest.test_tpm_table_revision_is_saved_and_read_back", ""),
    "iPXE on an rtl8139": (EDITED, "DriverFormsTest.test_ipxe_host_name_reaches_the_rom_and_is_read_back", ""),
    "iPXE on an e1000": (REFUSED, "DriverFormsTest.test_ipxe_rom_that_gives_no_values_leaves_its_rows_greyed",
                         "its settings live in the card's option block, which QEMU's e1000 lacks, so the ROM refuses "
                         "every read and write"),
}


class DeviceFormsTest(DriverForms):
    def choose_file_on_the_second_disk(self, entry):
        """In the file explorer, which the driver draws itself: the drive, then the entry of its root folder."""
        machine = self.machine
        for key in ["down"] * 2 + ["ret"] + ["down"] * entry + ["ret"]:
            machine.press(key, pause=0.6)
        machine.settle()

    def test_tls_certificate_is_enrolled_from_a_file(self):
        machine = self.machine
        with tempfile.TemporaryDirectory() as folder:
            certificate = Path(folder) / CERT_FILE
            subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "/dev/null",
                            "-outform", "DER", "-out", certificate, "-days", "30", "-subj", "/CN=Vorne Test CA"],
                           check=True, capture_output=True)
            machine.state.disks[1].put(certificate, CERT_FILE)
            der = certificate.read_bytes()
        machine.power_on()
        machine.enter_advanced_mode()
        self.open_form_set(TLS)
        self.click(LABEL_X, FIRST_LINK_Y)  # Server CA Configuration
        self.click(LABEL_X, ENROLL_Y)  # Enroll Cert
        self.click(LABEL_X, ENROLL_Y)  # Enroll Cert Using File
        # The new file, the new folder, the gap, the folder EFI, then the certificate.
        self.choose_file_on_the_second_disk(4)
        machine.screenshot("tls_file_chosen")
        self.click(VALUE_X, CERT_GUID_Y)
        machine.type(str(CERT_OWNER) + "\n")
        machine.settle()
        self.click(LABEL_X, COMMIT_Y)
        machine.screenshot("tls_committed")

        stored = machine.variable(*TLS_CA_CERTIFICATE)
        self.assertIsNotNone(stored, "no certificate was enrolled")
        self.assertIn(der, stored)
        self.assertIn(CERT_OWNER.bytes_le + der, stored)

    def start_tpm(self):
        """A software TPM 2.0, and what QEMU needs to give the machine one."""
        folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        socket = folder / "socket"
        tpm = subprocess.Popen(["swtpm", "socket", "--tpm2", "--tpmstate", f"dir={folder}", "--ctrl",
                                f"type=unixio,path={socket}"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(tpm.wait)
        self.addCleanup(tpm.kill)
        deadline = time.monotonic() + 10
        while not socket.exists():
            self.assertLess(time.monotonic(), deadline, "the software TPM did not start")
            time.sleep(0.05)
        return ["-chardev", f"socket,id=tpm,path={socket}", "-tpmdev", "emulator,id=tpm,chardev=tpm",
                "-device", "tpm-tis,tpmdev=tpm"]

    def test_tpm_table_revision_is_saved_and_read_back(self):
        machine = self.machine
        machine.power_on(*self.start_tpm())
        machine.enter_advanced_mode()
        self.open_form_set(None, TCG2_Y_WITH_TPM)
        self.click(VALUE_X, ACPI_REVISION_Y)
        self.click(*REVISION_3)
        self.away()
        chosen = self.text_in_field(ACPI_REVISION_Y)
        machine.press("f10")
        machine.settle()
        self.click(*SUMMARY_OK)
        machine.enter_advanced_mode()
        self.assertEqual(machine.variable(*TCG2_VERSION)[ACPI_REVISION_AT], 3)
        self.open_form_set(None, TCG2_Y_WITH_TPM)
        self.away()
        machine.screenshot("tcg2_read_back")
        self.assertTrue(self.text_in_field(ACPI_REVISION_Y) == chosen, "the revision was not kept")

    def test_every_form_set_is_edited_or_its_refusal_shown(self):
        classes = {"DriverFormsTest": driver_forms_test.DriverFormsTest, "DeviceFormsTest": DeviceFormsTest,
                   "NetworkFormsTest": network_forms_test.NetworkFormsTest}
        self.assertEqual(sorted(FORM_SETS), list(range(len(FORM_SETS))))
        for entry, (kind, test, reason) in [*FORM_SETS.items(), *DEVICE_FORM_SETS.items()]:
            owner, method = test.split(".")
            self.assertTrue(callable(getattr(classes[owner], method, None)), f"{entry}: {test} is no test")
            self.assertIn(kind, (EDITED, REFUSED), entry)
            self.assertEqual(kind == REFUSED, bool(reason), f"{entry}: a refusal, and only one, says why")

        # The health manager's row of a driver asks that driver to mend itself, which leaves nothing for a save.
        machine = self.machine
        machine.power_on()
        machine.enter_advanced_mode()
        nothing_changed = self.summary_lines()
        self.click(*SUMMARY_CANCEL)
        self.open_form_set(HEALTH_MANAGER)
        self.click(LABEL_X, FIRST_LINK_Y)
        self.away()
        machine.screenshot("health_manager")
        self.assertTrue(self.summary_lines() == nothing_changed, "the health manager's form took an edit")


if __name__ == "__main__":
    unittest.main()
