"""What a Linux guest started by the boot flow gets: its own command line, and one boot logo table that is ours."""

import struct

from linux_guest import COMMAND_LINE, guest_disk, script_output
from machine import MachineTest

# Where the quiet-boot logo stands on the 1024 x 768 screen, and its size.
LOGO_BOX = (307, 165, 409, 256)
BMP_SIZE = struct.Struct("<18xii")
# Linux boots slowly without KVM.
GUEST_TIMEOUT = 600

SCRIPT = """
cat /proc/cmdline
ls /sys/firmware/acpi/tables | grep -c '^BGRT'
cat /sys/firmware/acpi/bgrt/xoffset /sys/firmware/acpi/bgrt/yoffset
od -An -tx1 -N26 -v /sys/firmware/acpi/bgrt/image | tr -d ' \\n'
"""


class GuestBootTest(MachineTest):
    def test_the_kernel_keeps_its_command_line_and_finds_one_logo_table(self):
        machine = self.machine
        machine.attach_guest(guest_disk(machine.state.folder, SCRIPT))
        machine.power_on()
        machine.wait_for_power_off(GUEST_TIMEOUT)
        command_line, tables, x, y, header = script_output(machine.serial()).splitlines()
        self.assertEqual(command_line.strip(), COMMAND_LINE)
        self.assertEqual(int(tables), 1)
        self.assertEqual((int(x), int(y)), LOGO_BOX[:2], "the logo table's place, for the reference board's logo")
        self.assertEqual(BMP_SIZE.unpack(bytes.fromhex(header)), LOGO_BOX[2:], "the size of the reference board's logo")
