"""The whole world on the other end of the virtual machine's cable: a router, DHCP, DNS and a web server.

It exchanges Ethernet frames with QEMU over a Unix socket, so it needs no privileges and nothing leaves this computer.
"""

import select
import socket
import struct
import threading
import time

LEASE, MASK = socket.inet_aton("10.0.2.15"), socket.inet_aton("255.255.255.0")
ROUTER, LOCAL_NAME_SERVER = socket.inet_aton("10.0.2.2"), socket.inet_aton("10.0.2.3")
WEB_SERVER = socket.inet_aton("203.0.113.80")  # Every other address behind the router is a name server.

_MAC = bytes.fromhex("020000000001")
_BROADCAST = b"\xff" * 4
_IPV4, _ARP = b"\x08\x00", b"\x08\x06"
_TCP, _UDP = 6, 17
_DNS_PORT, _DHCP_PORT, _HTTP_PORT = 53, 67, 80
_DHCP_ANSWER_TO = {1: 2, 3: 5}  # Discover: offer. Request: acknowledge.
_FIN, _SYN, _RST, _PSH, _ACK = 1, 2, 4, 8, 16
_SEGMENT_SIZE = 1400
_MOST_IN_FLIGHT = 16 * _SEGMENT_SIZE
_RESEND_SECONDS = 0.5
_TRICKLE_SECONDS = 2  # A trickling body gets one byte further in each.


def _checksum(data):
    return struct.pack("!H", 0xFFFF - (int.from_bytes(data + b"\0" * (len(data) % 2), "big") % 0xFFFF or 0xFFFF))


def _dhcp_message_type(options):
    while options[0] != 53:
        options = options[2 + options[1]:] if options[0] else options[1:]
    return options[2]


class _Connection:
    """The server's end of a TCP connection. Its first byte has the sequence number 1."""

    def __init__(self, client, port, sequence):
        self.client, self.port = client, port
        self.expected = (sequence + 1) % 2**32
        self.request = b""
        self.output = b""
        self.sent = self.acknowledged = self.window = 0
        self.trickle_from = None  # Where the body of a trickling answer starts, and when it started.
        self.trickle_start = 0
        self.closing = False


class NetworkPeer:
    def __init__(self, folder):
        self.files = {}  # By path; any other gives 404.
        self.stalling = set()  # The paths of which only the first half is sent.
        self.trickling = set()  # The paths whose body is sent a byte at a time.
        self.closing = set()  # The paths answered with "Connection: close", after which the server closes.
        self.addresses = [WEB_SERVER]  # What a name server answers; only the web server's own answers on port 80.
        self.queries = []  # (name server, name)
        self.requests = []  # (client, path)

        path = str(folder / "cable")
        self.netdev = f"stream,server=off,addr.type=unix,addr.path={path}"
        self._listener = socket.create_server(path, family=socket.AF_UNIX)
        self._connection = None
        threading.Thread(target=self._serve, daemon=True).start()

    def close(self):
        self._listener.close()

    def _serve(self):
        self._cable, _ = self._listener.accept()
        with self._cable:
            try:
                while True:
                    if select.select([self._cable], [], [], _RESEND_SECONDS)[0]:
                        self._on_frame(self._read(int.from_bytes(self._read(4), "big")))
                    elif self._connection:
                        self._connection.sent = self._connection.acknowledged
                        self._send_output()
            except ConnectionError:
                pass  # The machine was switched off.

    def _read(self, size):
        data = self._cable.recv(size, socket.MSG_WAITALL)
        if len(data) < size:
            raise ConnectionResetError
        return data

    # Ethernet and IP

    def _send_frame(self, kind, payload):
        frame = (self._client_mac + _MAC + kind + payload).ljust(60, b"\0")
        self._cable.sendall(struct.pack("!I", len(frame)) + frame)

    def _send_packet(self, source, destination, protocol, payload):
        header = struct.pack("!BxH4xBB2x4s4s", 0x45, 20 + len(payload), 64, protocol, source, destination)
        self._send_frame(_IPV4, header[:10] + _checksum(header) + header[12:] + payload)

    def _on_frame(self, frame):
        self._client_mac, kind, packet = frame[6:12], frame[12:14], frame[14:]
        if kind == _ARP and packet[6:8] == b"\0\1":
            sender, wanted = packet[8:18], packet[24:28]
            if wanted in (ROUTER, LOCAL_NAME_SERVER):
                self._send_frame(_ARP, packet[:6] + b"\0\2" + _MAC + wanted + sender)
        elif kind == _IPV4:
            length, protocol, source, destination = struct.unpack_from("!2xH5xB2x4s4s", packet)
            payload = packet[4 * (packet[0] & 15):length]
            if protocol == _UDP:
                self._on_datagram(source, destination, payload)
            elif protocol == _TCP and destination == WEB_SERVER:
                self._on_segment(source, payload)

    # UDP

    def _on_datagram(self, client, server, datagram):
        client_port, port = struct.unpack_from("!HH", datagram)
        if port == _DHCP_PORT:
            server, client, answer = ROUTER, _BROADCAST, self._answer_dhcp(datagram[8:])
        elif port == _DNS_PORT:
            answer = self._answer_dns(server, datagram[8:])
        else:
            return
        if answer:
            self._send_packet(server, client, _UDP, struct.pack("!HHH2x", port, client_port, 8 + len(answer)) + answer)

    def _answer_dhcp(self, message):
        kind = _DHCP_ANSWER_TO.get(_dhcp_message_type(message[240:]))
        if not kind:
            return None
        options = {53: bytes([kind]), 54: ROUTER, 51: struct.pack("!I", 86400), 1: MASK, 3: ROUTER}
        packed = b"".join(bytes([code, len(value)]) + value for code, value in options.items())
        return b"\2" + message[1:16] + LEASE + message[20:240] + packed + b"\xff"

    def _answer_dns(self, server, query):
        labels, at = [], 12
        while query[at]:
            labels.append(query[at + 1:at + 1 + query[at]].decode())
            at += 1 + query[at]
        self.queries.append((socket.inet_ntoa(server), ".".join(labels)))
        records = b"".join(struct.pack("!HHHIH4s", 0xC00C, 1, 1, 60, 4, address) for address in self.addresses)
        return query[:2] + struct.pack("!HHH4x", 0x8180, 1, len(self.addresses)) + query[12:at + 5] + records

    # TCP

    def _send_segment(self, flags, sequence, data=b"", options=b""):
        connection = self._connection
        segment = struct.pack("!HHIIBBH4x", _HTTP_PORT, connection.port, sequence, connection.expected,
                              (20 + len(options)) << 2, flags | _ACK, 0xFFFF) + options + data
        checksum = _checksum(WEB_SERVER + connection.client + struct.pack("!HH", _TCP, len(segment)) + segment)
        self._send_packet(WEB_SERVER, connection.client, _TCP, segment[:16] + checksum + segment[18:])

    def _on_segment(self, client, segment):
        port, server_port, sequence, acknowledged, offset, flags, window = struct.unpack_from("!HHIIBBH", segment)
        if server_port == _HTTP_PORT and flags & _SYN:
            self._connection = _Connection(client, port, sequence)
            return self._send_segment(_SYN, 0, options=struct.pack("!BBH", 2, 4, _SEGMENT_SIZE))
        connection = self._connection
        if not connection or port != connection.port:
            return
        if flags & (_FIN | _RST):
            self._send_segment(_RST, acknowledged)
            self._connection = None
            return
        connection.acknowledged = max(connection.acknowledged, acknowledged - 1)
        connection.sent = max(connection.sent, connection.acknowledged)
        connection.window = window
        if data := segment[offset >> 2:]:
            if sequence == connection.expected:
                connection.expected = (sequence + len(data)) % 2**32
                self._on_http(connection, data)
            self._send_segment(0, 1 + connection.sent)
        self._send_output()

    def _send_output(self):
        connection = self._connection
        end = min(len(connection.output), connection.acknowledged + min(connection.window, _MOST_IN_FLIGHT))
        if connection.trickle_from is not None:
            dripped = int((time.monotonic() - connection.trickle_start) / _TRICKLE_SECONDS)
            end = min(end, connection.trickle_from + dripped)
        while connection.sent < end:
            data = connection.output[connection.sent:min(connection.sent + _SEGMENT_SIZE, end)]
            self._send_segment(_PSH, 1 + connection.sent, data)
            connection.sent += len(data)
        if connection.closing and connection.acknowledged == len(connection.output):
            self._send_segment(_FIN, 1 + len(connection.output))
            self._connection = None

    def _on_http(self, connection, data):
        connection.request += data
        if b"\r\n\r\n" not in connection.request:
            return
        request, _, connection.request = connection.request.partition(b"\r\n\r\n")
        path = request.split()[1].decode()
        self.requests.append((socket.inet_ntoa(connection.client), path))
        status, body = ("200 OK", self.files[path]) if path in self.files else ("404 Not Found", b"")
        closing = "Connection: close\r\n" if path in self.closing else ""
        connection.output += f"HTTP/1.1 {status}\r\n{closing}Content-Length: {len(body)}\r\n\r\n".encode()
        if path in self.trickling:
            connection.trickle_from, connection.trickle_start = len(connection.output), time.monotonic()
        connection.closing = path in self.closing
        connection.output += body[:len(body) // 2] if path in self.stalling else body
