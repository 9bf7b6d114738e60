"""The network stack's forms: an IPv4 address, an IPv6 setting and a VLAN, each saved and read back after a reset.

IPv4 and IPv6 save through their own "Save Changes and Exit", which asks setup to save everything and leave it: the
boot then goes on without a reset, and the values are read back after the next one.
"""

import unittest
import uuid

from driver_forms_test import IPV4, IPV6, LABEL_X, VLAN, DriverForms
from machine import POST_STARTED

# The virtual machine's network card, whose address names the network drivers' variables.
MAC = "525400123456"
IP4_CONFIG2_VENDOR = uuid.UUID("5B446ED1-E30B-4FAA-871A-3654ECA36080")
VLAN_CONFIG_VENDOR = uuid.UUID("9E23D768-D2F3-4366-9FC3-3A7ABA864374")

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


if __name__ == "__main__":
    unittest.main()
