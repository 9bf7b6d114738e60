"""A real access concentrator beside the machine: a Linux guest in a second QEMU that runs Debian's pppoe-server and
pppd, which log in the machine by PAP or CHAP and hand it its addresses by IPCP.

The two QEMUs share one Ethernet segment, a Unix socket between them, so nothing leaves this computer. The guest boots
Debian's kernel directly with a busybox initramfs that also holds pppoe-server, pppoe and pppd with their libraries,
and the modules of the network card and of PPP. It serves the logins in `LOGINS` one after the other, all with the
same user and password: for each one it writes pppd's options, says so on its serial port, and serves sessions until
the test asks for the next. pppd logs every packet that it sends and receives (its option `debug`), on the same serial port.

    concentrator = Concentrator(folder)               # boots the guest, which listens on the socket
    machine.power_on(network=concentrator.netdev)     # the machine's card on the same segment
    concentrator.wait_for("serving pap")              # waits for pppd's log of the current login to show it
    ...
    concentrator.next_login()                         # stops pppd, which ends a session with a PADT, and serves CHAP
"""

import gzip
import hashlib
import socket
import subprocess
import threading
import time
from pathlib import Path

from linux_guest import Archive, debian_kernel
from machine import ROOT, TIMEOUT
from vm.disks import MachineError, find_program

USER, PASSWORD = "vorne-user", "Secret-42"
# What pppoe-server gives pppd as its own address and the machine's.
LOCAL_ADDRESS, MACHINE_ADDRESS = "10.64.0.1", "10.64.0.77"
NAME_SERVERS = "10.64.0.53", "10.64.0.54"
SERVICE_NAME = "BIOS"  # The one that the machine asks for.
# The logins that the concentrator serves in turn, with the pppd options of each. "no-ip" offers no network protocol,
# and "held" starts no pppd, so that its session stays in the machine's LCP until the test ends it.
LOGINS = {"pap": ["require-pap"], "chap": ["require-chap"], "no-ip": ["require-chap", "noip"], "held": None}
# pppd asks for an echo this often, and ends the link after this many are lost: a reply that pppd does not take
# ends the session under the test.
ECHO_SECONDS, ECHOES_LOST = 1, 3

_CACHE = ROOT / ".cache/concentrator"
_PROGRAMS = [Path("/usr/sbin/pppoe-server"), Path("/usr/sbin/pppoe"), Path("/usr/sbin/pppd")]
_MODULES = ["drivers/net/slip/slhc.ko", "drivers/net/ppp/ppp_generic.ko", "drivers/net/ppp/ppp_async.ko",
            "drivers/net/ethernet/intel/e1000/e1000.ko"]
_COMMAND_LINE = "console=ttyS0 quiet"
_MEGABYTES = 256
_NEXT = "next"  # What the test types on the guest's console to move on.
_MAC = "02:00:00:00:00:01"
_HELD_PPPD = "/etc/ppp/held-pppd"  # In place of pppd: waits until it is stopped.


def _serve_each_login():
    turns = []
    for login, options in LOGINS.items():
        pppd = _HELD_PPPD if options is None else "/usr/sbin/pppd"
        options = [*(options or []), *(f"ms-dns {server}" for server in NAME_SERVERS),
                   f"lcp-echo-interval {ECHO_SECONDS}", f"lcp-echo-failure {ECHOES_LOST}", "name concentrator", "debug"]
        turns.append(f"""cat > /etc/ppp/pppoe-server-options <<'END'
{chr(10).join(options)}
END
pppoe-server -I eth0 -S {SERVICE_NAME} -C concentrator -L {LOCAL_ADDRESS} -R {MACHINE_ADDRESS} -N 1 -q {pppd}
echo "serving {login}"
while read line && [ "$line" != {_NEXT} ]; do :; done
# pppd ends a session that is up with an LCP terminate, and pppoe then sends the PADT; pppoe-server sends it for a
# session whose pppd was held.
killall pppd held-pppd 2>/dev/null
while pidof pppd held-pppd pppoe >/dev/null; do sleep 0.2; done
killall pppoe-server
while pidof pppoe-server >/dev/null; do sleep 0.2; done
echo "ended {login}"
""")
    return "".join(turns)


_INIT = f"""#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts /var/run /var/log /var/lock /etc/ppp
mount -t devpts devpts /dev/pts
for module in {' '.join(Path(m).name for m in _MODULES)}; do insmod /modules/$module; done
exec </dev/ttyS0 >/dev/ttyS0 2>&1
stty -echo
hostname concentrator
ip link set lo up
while ! ip link set eth0 up 2>/dev/null; do sleep 0.2; done
syslogd -n -O /dev/ttyS0 &
cat > /etc/ppp/ip-up <<'END'
#!/bin/sh
echo "session up: $1 local $4 remote $5" > /dev/ttyS0
END
chmod +x /etc/ppp/ip-up
printf '#!/bin/sh\nwhile :; do sleep 1; done\n' > {_HELD_PPPD}
chmod +x {_HELD_PPPD}
printf '"{USER}" * "{PASSWORD}" *\\n' > /etc/ppp/pap-secrets
cp /etc/ppp/pap-secrets /etc/ppp/chap-secrets
chmod 600 /etc/ppp/pap-secrets /etc/ppp/chap-secrets
{_serve_each_login()}
echo "concentrator done"
poweroff -f
"""


def _libraries(program):
    """The shared libraries that the program loads, and the loader, as ldd finds them."""
    listing = subprocess.run(["ldd", program], capture_output=True, text=True, check=True).stdout
    found = []
    for line in listing.splitlines():
        words = line.split()
        path = words[2] if "=>" in words and len(words) > 2 else words[0]
        if path.startswith("/"):
            found.append(Path(path))
    return found


def _initramfs():
    kernel, _ = debian_kernel()
    version = kernel.name.removeprefix("vmlinuz-")
    modules = [Path(f"/lib/modules/{version}/kernel") / module for module in _MODULES]
    for program in _PROGRAMS:
        if not program.exists():
            raise MachineError(f"{program} is missing; 'make packages' installs ppp and pppoe")
    libraries = sorted({library for program in _PROGRAMS for library in _libraries(program)})
    files = [Path("/bin/busybox"), *_PROGRAMS, *modules, *libraries]
    key = hashlib.sha256(_INIT.encode() + b"".join(hashlib.sha256(f.read_bytes()).digest() for f in files))
    cached = _CACHE / f"initramfs-{key.hexdigest()[:16]}.cpio.gz"
    if not cached.exists():
        archive = Archive()
        folders = {"bin", "dev", "etc", "proc", "sys", "tmp", "var", "modules", "usr", "usr/sbin"}
        folders |= {str(parent).lstrip("/") for library in libraries for parent in library.parents[:-1]}
        for folder in sorted(folders, key=lambda name: name.count("/")):
            archive.folder(folder)
        archive.file("bin/busybox", files[0].read_bytes())
        archive.file("init", _INIT.encode())
        for program in _PROGRAMS:
            archive.file(str(program).lstrip("/"), program.read_bytes())
        for module in modules:
            archive.file(f"modules/{module.name}", module.read_bytes())
        for library in libraries:
            archive.file(str(library).lstrip("/"), library.resolve().read_bytes())
        _CACHE.mkdir(parents=True, exist_ok=True)
        for stale in _CACHE.glob("initramfs-*"):
            stale.unlink()
        partial = cached.with_suffix(".partial")
        partial.write_bytes(gzip.compress(archive.finish(), 6))
        partial.rename(cached)
    return kernel, cached


class Concentrator:
    def __init__(self, folder):
        folder = Path(folder)
        kernel, initramfs = _initramfs()
        cable, console = folder / "concentrator-cable", folder / "concentrator-console"
        self.netdev = f"stream,server=off,addr.type=unix,addr.path={cable}"
        self._output = b""
        self._login_start = 0
        self._process = subprocess.Popen(
            [find_program("qemu-system-x86_64"), "-name", "Access concentrator", "-nodefaults", "-machine", "pc",
             "-m", str(_MEGABYTES), "-display", "none", "-kernel", kernel, "-initrd", initramfs,
             "-append", _COMMAND_LINE, "-chardev", f"socket,id=console,path={console},server=on,wait=off",
             "-serial", "chardev:console", "-netdev", f"stream,id=cable,server=on,addr.type=unix,addr.path={cable}",
             "-device", f"e1000,netdev=cable,mac={_MAC}"], stdin=subprocess.DEVNULL)
        self._console = socket.socket(socket.AF_UNIX)
        deadline = time.monotonic() + TIMEOUT
        while True:
            try:
                self._console.connect(str(console))
                break
            except (FileNotFoundError, ConnectionRefusedError):
                if time.monotonic() > deadline or self._process.poll() is not None:
                    raise MachineError("the concentrator's QEMU did not start")
                time.sleep(0.05)
        # Read at once, so that a full socket never holds the guest's console up.
        threading.Thread(target=self._read_console, daemon=True).start()

    def _read_console(self):
        while data := self._console.recv(65536):
            self._output += data

    def close(self):
        self._process.kill()
        self._process.wait()
        self._console.close()

    def output(self):
        """All that the guest has printed so far."""
        return self._output.decode(errors="replace").replace("\r\n", "\n")

    def login_output(self):
        """What the guest has printed since it was asked for the login that it serves now."""
        return self.output()[self._login_start:]

    def wait_for(self, text, timeout=TIMEOUT):
        """Waits for the text to be printed for the current login."""
        deadline = time.monotonic() + timeout
        while text not in self.login_output():
            if time.monotonic() > deadline or self._process.poll() is not None:
                raise AssertionError(f"gave up waiting for {text!r}; the concentrator's console ends:\n"
                                     f"{self.output()[-3000:]}")
            time.sleep(0.1)

    def next_login(self):
        """Ends the session, if one is up, from the concentrator's side, and serves the next login."""
        self._login_start = len(self.output())
        self._console.sendall(f"{_NEXT}\n".encode())
