"""What the operating system can do to the firmware's variables: a real Linux as root, booted by the firmware."""

import base64
import re
import subprocess
import uuid
import zlib
from pathlib import Path

from boot_test import PASSWORD_VENDOR, stored_password
from linux_guest import guest_disk, script_output
from machine import POST_STARTED, ROOT, MachineTest
from vm.state import drive_serial

SETUP_VENDOR = uuid.UUID("EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9")
SETUP_SIZE = 449
DRIVE_LOCK_VENDOR = uuid.UUID("E19A6C35-42D7-4B80-A5F3-0C7D9B26E841")
# The guest's disk is on the first port.
GUEST_PORT = 0
PASSWORD = "Abc123"
# Set by the guest's first run, so that its second run knows it is the second.
MARK = "GuestRan-2b7c0e5e-55d1-4c1a-9a8e-6f0b3c1d7a42"
POWER_OFF_TIMEOUT = 600
SUMMARY_OK = 563, 611
PASSWORD_OK = 549, 543
PASSWORD_PROMPT = "Progress code 03051006"


def command_variables():
    """(name, vendor) of each variable of the firmware's own table of command variables."""
    guids = {}
    for header in (ROOT / "platform/uefi/private").glob("*.h"):
        guids.update(re.findall(r'(\w+Guid) = "([0-9A-F-]{36})"_guid', header.read_text()))
    table = (ROOT / "platform/runtime/command_variables.cpp").read_text()
    return [(name, uuid.UUID(guids[vendor])) for name, vendor in re.findall(r'\{u"(\w+)", &(\w+), \w+\}', table)]


def efivar(name, vendor):
    return f"$V/{name}-{vendor}"


def drive_lock_name(port):
    """The board's name for the password record of that drive: the CRC of the serial as IDENTIFY DEVICE gives it."""
    serial = drive_serial(port).encode().ljust(20)
    return f"DriveLock{zlib.crc32(bytes(serial[i ^ 1] for i in range(20))):08X}"


def unlocker(folder):
    """A static program for the guest that lifts efivarfs' guard on a variable, base64-encoded."""
    program = Path(folder) / "unlock"
    subprocess.run(["gcc", "-Os", "-static", "-nostdlib", "-fno-stack-protector", "-fno-asynchronous-unwind-tables",
                    "-s", "-o", program, Path(__file__).with_name("unlock_variable.c")], check=True)
    return base64.b64encode(program.read_bytes()).decode()


def guest_script(unlock):
    planted = []
    for name, vendor in command_variables():
        value = r"\004\000\000\000" if name == "BootFlow" else r"\005\000\000\000" if name == "TPMBootFlow" else r"\001"
        planted.append(f"printf '\\007\\000\\000\\000{value}' > {efivar(name, vendor)} || echo 'not planted: {name}'")
    names = "|".join(name for name, _ in command_variables())
    record = efivar("ZELVKTSetup", PASSWORD_VENDOR)
    setup = efivar("Setup", SETUP_VENDOR)
    lock = efivar(drive_lock_name(GUEST_PORT), DRIVE_LOCK_VENDOR)
    return f"""V=/sys/firmware/efi/efivars
base64 -d > /tmp/unlock <<'END'
{unlock}
END
chmod +x /tmp/unlock
# A write that the firmware refused can leave an empty file behind until the next start.
[ "$(cat {record} 2>/dev/null | wc -c)" -gt 0 ] && echo "record: read" || echo "record: unread"
[ "$(cat {setup} 2>/dev/null | wc -c)" -gt 0 ] && echo "setup: read" || echo "setup: unread"
if [ ! -e $V/{MARK} ]; then
    echo "first run"
    for variable in $V/*; do echo "variable $(basename $variable)"; od -An -v -tx1 $variable; done
fi
# Each variable is written in one piece, as efivarfs needs.
(printf '\\007\\000\\000\\000'; head -c 81 /dev/zero) > /tmp/record
[ -e {record} ] && /tmp/unlock {record}
cat /tmp/record > {record} 2>/dev/null && echo "record: written" || echo "record: unwritten"
(printf '\\007\\000\\000\\000'; head -c {SETUP_SIZE} /dev/zero) > /tmp/setup
[ -e {setup} ] && /tmp/unlock {setup}
cat /tmp/setup > {setup} 2>/dev/null && echo "setup: written" || echo "setup: unwritten"
if [ ! -e $V/{MARK} ]; then
    printf '\\007\\000\\000\\000\\001' > $V/{MARK}
    {chr(10).join("    " + line for line in planted).strip()}
    # A user password on a drive that has none, whose digest nobody knows.
    (printf '\\007\\000\\000\\000'; head -c 64 /dev/urandom) > /tmp/lock
    cat /tmp/lock > {lock} && echo "drive lock: planted" || echo "drive lock: refused"
else
    echo "second run"
    ls $V | grep -E '^({names}|DriveLock[0-9A-F]+)-' | sed 's/^/left: /'
fi
"""


def dumped_variables(output):
    """The bytes of each variable that the guest could read, by file name."""
    variables, name = {}, None
    for line in output.splitlines():
        if line.startswith("variable "):
            name = line.removeprefix("variable ")
            variables[name] = b""
        elif name and re.fullmatch(r"[ 0-9a-f]+", line):
            variables[name] += bytes.fromhex(line)
    return variables


class OsVariablesTest(MachineTest):
    def shows_easy_page(self):
        """By the amber blades of a fan, where the advanced mode has none."""
        return 0xF2B700 in self.machine.screen().colours(18, 473, 52, 52)

    def run_guest(self):
        self.machine.wait_for_power_off(POWER_OFF_TIMEOUT)
        return script_output(self.machine.serial())

    def set_administrator_password(self):
        machine = self.machine
        machine.enter_advanced_mode()
        machine.press("end", "ret", "down", "ret")  # Main, Security, Administrator Password
        machine.settle()
        machine.type(f"{PASSWORD}\n{PASSWORD}")
        machine.click(*PASSWORD_OK)
        machine.settle()
        machine.press("f10")
        machine.settle()
        machine.click(*SUMMARY_OK)

    def test_a_root_shell_can_neither_read_the_passwords_and_settings_nor_steer_the_next_boot(self):
        machine = self.machine
        machine.attach_guest(guest_disk(machine.state.folder, guest_script(unlocker(machine.state.folder))))
        machine.power_on()
        self.set_administrator_password()
        first = self.run_guest()
        self.assertIn("first run", first)
        self.assertIn("record: unread", first)
        self.assertIn("record: unwritten", first)
        # The firmware's own copies of the others exist while the system runs, so the system cannot replace them.
        for name in ("BootFlow", "TPMBootFlow", "EnterYvUpdate"):
            self.assertNotIn(f"not planted: {name}\n", first)
        self.assertIn("setup: unread", first)
        self.assertIn("setup: unwritten", first)
        # On a drive without a password the record's name is free.
        self.assertIn("drive lock: planted", first)
        readable = dumped_variables(first)
        self.assertTrue(readable and not any(name.startswith("ZELVKTSetup-") for name in readable))
        for form in (PASSWORD.encode("utf-16-le"), PASSWORD.upper().encode("utf-16-le"), stored_password(PASSWORD)):
            self.assertFalse([name for name, data in readable.items() if form in data], "the password can be read")
        self.assertNotIn(stored_password(PASSWORD)[:8], machine.variable("ZELVKTSetup", PASSWORD_VENDOR))

        # The planted "TPMBootFlow" would ignore Delete, "BootFlow" keep the machine in setup, "EnterYvUpdate"
        # open the flash utility, and the drive's record ask for a password that nobody knows.
        machine.power_on()
        machine.wait_for_log(POST_STARTED)

        def asks_for_the_password():
            machine.press("delete")
            return PASSWORD_PROMPT in machine.log()

        machine.wait_until(asks_for_the_password, "the password prompt")
        machine.settle()
        machine.type(f"{PASSWORD}\n")
        machine.wait_until(self.shows_easy_page, "the easy page")
        voltage = machine.screen().area(502, 115, 200, 28)
        machine.wait_until(lambda: machine.screen().area(502, 115, 200, 28) != voltage, "a reading that moves")
        machine.press("f10", "ret", pause=1)
        second = self.run_guest()
        self.assertIn("second run", second)
        self.assertNotIn("left:", second)
        self.assertIn("record: unread", second)
        self.assertIn("setup: unread", second)
        self.assertIsNone(machine.variable(drive_lock_name(GUEST_PORT), DRIVE_LOCK_VENDOR))
        self.assertEqual(len(machine.variable("Setup", SETUP_VENDOR)), SETUP_SIZE)
