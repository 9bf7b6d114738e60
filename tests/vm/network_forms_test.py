"""The network stack's forms and the TLS certificates, and the list of every form set that the firmware's drivers show
under Device Drivers: each is edited, saved and read back by a test, or the table says why its driver takes no edit.

IPv4 and IPv6 save through their own "Save Changes and Exit", which asks setup to save everything and leave it: the
boot then goes on without a reset, and the values are read back after the next one.
"""

import subprocess
import tempfile
import unittest
import uuid
from pathlib import Path

import driver_forms_test
from driver_forms_test import (HEALTH_MANAGER, HTTP_BOOT, IPV4, IPV6, ISCSI, LABEL_X, PLATFORM, RAM_DISK, SECURE_BOOT,
                               SUMMARY_CANCEL, TLS, VALUE_X, VLAN, DriverForms)
from machine import POST_STARTED

# The virtual machine's network card, whose address names the network drivers' variables.
MAC = "525400123456"
IP4_CONFIG2_VENDOR = uuid.UUID("5B446ED1-E30B-4FAA-871A-3654ECA36080")
IP6_CONFIG_VENDOR = uuid.UUID("937FE521-95AE-4D1A-8929-48BCD90AD31A")
VLAN_CONFIG_VENDOR = uuid.UUID("9E23D768-D2F3-4366-9FC3-3A7ABA864374")
TLS_CA_CERTIFICATE = "TlsCaCertificate", uuid.UUID("FD2340D0-3DAB-4349-A6C7-3B4F12B48EAE")

BOOTED = "Booted from DISK 1"
# Where the first form of a form set that opens with a link to its real one has that link.
FIRST_LINK_Y = 169
# The box that setup shows for a driver's request to save and leave.
BOX_OK = 584, 550

# IPv4's form with "Configured" on.
CONFIGURED_ON = 577, 169
ADDRESS_Y, NETMASK_Y, GATEWAY_Y, IPV4_SAVE_Y = 241, 277, 313, 395
# IPv6's current settings.
DAD_COUNT_Y, IPV6_SAVE_Y = 439, 566
# VLAN's form.
VLAN_ID_Y, ADD_VLAN_Y, FIRST_VLAN_Y = 199, 271, 347
# TLS's certificate forms, each opened by the link in its first row.
ENROLL_Y, CERT_GUID_Y, COMMIT_Y = 179, 265, 321
CERT_OWNER = uuid.UUID("12345678-1234-1234-1234-123456789abc")
CERT_FILE = "vorne-ca.cer"

# Every form set under Device Drivers in this machine, in the order of the list, and what becomes of an edit there: a
# test that makes one, saves it and reads it back, or the reason why its driver takes none.
EDITED, REFUSED = "edited", "refused"
FORM_SETS = {
    SECURE_BOOT: (EDITED, "DriverFormsTest.test_secure_boot_custom_mode_opens_its_pages"),
    HEALTH_MANAGER: (REFUSED, "it lists the drivers that report their health and holds no question"),
    RAM_DISK: (EDITED, "DriverFormsTest.test_ram_disk_is_created_and_removed_and_its_entry_stays"),
    TLS: (EDITED, "NetworkFormsTest.test_tls_certificate_is_enrolled_from_a_file"),
    PLATFORM: (EDITED, "DriverFormsTest.test_platform_resolution_is_saved_and_read_back"),
    ISCSI: (EDITED, "DriverFormsTest.test_iscsi_initiator_name_is_kept_after_the_reset"),
    VLAN: (EDITED, "NetworkFormsTest.test_vlan_is_kept_after_the_reset"),
    IPV4: (EDITED, "NetworkFormsTest.test_ipv4_address_is_saved_by_its_own_action_and_read_back"),
    IPV6: (EDITED, "NetworkFormsTest.test_ipv6_setting_is_saved_by_its_own_action_and_read_back"),
    HTTP_BOOT: (EDITED, "DriverFormsTest.test_http_boot_uri_becomes_a_boot_option"),
}
# With a network card that carries iPXE's ROM, its form set joins the list.
IPXE_FORM_SETS = {
    "iPXE on an rtl8139": (EDITED, "DriverFormsTest.test_ipxe_host_name_reaches_the_rom_and_is_read_back"),
    "iPXE on an e1000": (REFUSED, "its settings live in the card's option block, which QEMU's e1000 lacks, so the ROM "
                                  "refuses every read and write (DriverFormsTest."
                                  "test_ipxe_rom_that_gives_no_values_leaves_its_rows_greyed)"),
}


class NetworkFormsTest(DriverForms):
    def leave_through_the_drivers_save(self, y):
        """Its own save asks setup to save and leave; the boot goes on, and a key there restarts the machine."""
        machine = self.machine
        self.click(LABEL_X, y)
        self.click(*BOX_OK)
        machine.wait_for_log(BOOTED)
        self.assertEqual(machine.log().count(POST_STARTED), 1, "setup reset the machine instead of leaving")
        machine.press("ret")
        machine.enter_advanced_mode()

    def enter(self, y, text):
        self.click(VALUE_X, y)
        self.machine.press("backspace")
        self.machine.type(text + "\n")
        self.machine.settle()

    def away(self):
        """The focus goes to the form's first row, as when it opens, and the pointer where it hides nothing."""
        self.machine.press("home")
        self.machine.move(10, 690)
        self.machine.settle()

    def test_ipv4_address_is_saved_by_its_own_action_and_read_back(self):
        machine = self.machine
        machine.power_on()
        machine.enter_advanced_mode()
        self.open_form_set(IPV4)
        self.click(*CONFIGURED_ON)
        for y, text in [(ADDRESS_Y, "10.0.2.15"), (NETMASK_Y, "255.255.255.0"), (GATEWAY_Y, "10.0.2.2")]:
            self.enter(y, text)
        self.away()
        typed = [self.text_in_field(y) for y in (ADDRESS_Y, NETMASK_Y, GATEWAY_Y)]
        self.leave_through_the_drivers_save(IPV4_SAVE_Y)

        stored = machine.variable(MAC, IP4_CONFIG2_VENDOR)
        self.assertIn(bytes([10, 0, 2, 15, 255, 255, 255, 0]), stored)
        self.assertIn(bytes([10, 0, 2, 2]), stored)
        self.open_form_set(IPV4)
        self.away()
        machine.screenshot("ipv4_read_back")
        self.assertEqual([self.text_in_field(y) for y in (ADDRESS_Y, NETMASK_Y, GATEWAY_Y)], typed)

    def test_ipv6_setting_is_saved_by_its_own_action_and_read_back(self):
        machine = self.machine
        machine.power_on()
        machine.enter_advanced_mode()
        self.open_form_set(IPV6)
        self.click(LABEL_X, FIRST_LINK_Y)
        self.away()
        before = self.text_in_field(DAD_COUNT_Y)
        self.enter(DAD_COUNT_Y, "3")
        self.away()
        typed = self.text_in_field(DAD_COUNT_Y)
        self.assertTrue(typed != before, "the count was not taken")
        self.leave_through_the_drivers_save(IPV6_SAVE_Y)

        self.open_form_set(IPV6)
        self.click(LABEL_X, FIRST_LINK_Y)
        self.away()
        machine.screenshot("ipv6_read_back")
        self.assertTrue(self.text_in_field(DAD_COUNT_Y) == typed, "the driver did not keep the count")

    def test_vlan_is_kept_after_the_reset(self):
        machine = self.machine
        machine.power_on()
        machine.enter_advanced_mode()
        self.open_form_set(VLAN)
        self.click(LABEL_X, FIRST_LINK_Y)
        self.away()
        no_vlan = self.picture(LABEL_X, FIRST_VLAN_Y, 400)
        self.enter(VLAN_ID_Y, "7")
        self.click(LABEL_X, ADD_VLAN_Y)
        self.away()
        listed = self.picture(LABEL_X, FIRST_VLAN_Y, 400)
        self.assertTrue(listed != no_vlan, "the new VLAN is not listed")
        self.assertEqual(machine.variable(MAC, VLAN_CONFIG_VENDOR), (7).to_bytes(2, "little"))

        machine.power_off()
        machine.power_on()
        machine.enter_advanced_mode()
        self.open_form_set(VLAN)
        self.click(LABEL_X, FIRST_LINK_Y)
        self.away()
        machine.screenshot("vlan_read_back")
        self.assertTrue(self.picture(LABEL_X, FIRST_VLAN_Y, 400) == listed, "the VLAN is gone")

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

    def test_every_form_set_is_edited_or_its_refusal_shown(self):
        classes = {"DriverFormsTest": driver_forms_test.DriverFormsTest, "NetworkFormsTest": NetworkFormsTest}
        self.assertEqual(sorted(FORM_SETS), list(range(len(FORM_SETS))))
        for entry, (kind, what) in [*FORM_SETS.items(), *IPXE_FORM_SETS.items()]:
            if kind == EDITED:
                owner, test = what.split(".")
                self.assertTrue(callable(getattr(classes[owner], test, None)), f"{entry}: {what} is no test")
            else:
                self.assertEqual(kind, REFUSED, entry)

        # The health manager's one row is a text: taking it changes nothing that a save would write.
        machine = self.machine
        machine.power_on()
        machine.enter_advanced_mode()
        nothing_changed = self.summary_lines()
        self.click(*SUMMARY_CANCEL)
        self.open_form_set(HEALTH_MANAGER)
        self.click(LABEL_X, FIRST_LINK_Y)
        machine.press("ret", "spc")
        machine.settle()
        machine.screenshot("health_manager")
        self.assertTrue(self.summary_lines() == nothing_changed, "the health manager's form took an edit")


if __name__ == "__main__":
    unittest.main()
