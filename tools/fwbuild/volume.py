"""Firmware volumes, their files and the files' sections."""

import lzma
import re
import struct
import uuid
import zlib

from .source import read_lines

FILE_SYSTEM_2 = uuid.UUID("8C8CE578-8A3D-4F1C-9935-896185C32DD3")
FILE_TYPES = {"freeform": 0x02, "driver": 0x07, "application": 0x09, "volume": 0x0B}
SECTION_TYPES = {"compression": 0x01, "pe32": 0x10, "depex": 0x13, "volume": 0x17, "subtype": 0x18, "raw": 0x19}
DEPENDS_ON_NOTHING = bytes([0x06, 0x08])  # TRUE, END

BLOCK_SIZE = 4096
ERASED = b"\xff"
HEADER_SIZE = 72
_FILE_HEADER_SIZE = 24
_ATTRIBUTES = 0x00030C06  # Readable, memory-mapped, erased bits are ones, aligned to 8.
_NO_DATA_CHECKSUM = 0xAA
_STATE_DATA_VALID = 0xF8
_MAX_SIZE = 0xFFFFFE
_LZMA = 2
_UPDATE_FILE = uuid.UUID("4A3CA68B-7723-48FB-803D-578CC1FEC44D")


def read_guid_names(headers):
    """The GUID constants that C++ headers define, by name."""
    pattern = re.compile(r'constexpr EFI_GUID (\w+) = "([-0-9A-Fa-f]{36})"_guid')
    matches = (pattern.search(line) for header in headers for _, line in read_lines(header))
    return {match[1]: uuid.UUID(match[2]) for match in matches if match}


def _size24(size):
    if size > _MAX_SIZE:
        raise ValueError(f"{size} bytes are too many for one firmware file")
    return size.to_bytes(3, "little")


def _join(parts, alignment, filler):
    joined = bytearray()
    for part in parts:
        joined += filler * (-len(joined) % alignment) + part
    return bytes(joined)


def section(kind, body):
    return _size24(4 + len(body)) + bytes([SECTION_TYPES[kind]]) + body


def firmware_file(kind, name, sections):
    body = _join(sections, 4, b"\0")
    description = bytes([FILE_TYPES[kind], 0]) + _size24(_FILE_HEADER_SIZE + len(body))
    checksum = -sum(name.bytes_le + description) & 0xFF
    return name.bytes_le + bytes([checksum, _NO_DATA_CHECKSUM]) + description + bytes([_STATE_DATA_VALID]) + body


def volume(files):
    body = _join(files, 8, ERASED)
    # An erased file header ends the list of files.
    blocks = -(-(HEADER_SIZE + len(body) + 8 + _FILE_HEADER_SIZE) // BLOCK_SIZE)

    def header(checksum):
        return struct.pack("<16s16sQ4sIHHHBBIIII", b"", FILE_SYSTEM_2.bytes_le, blocks * BLOCK_SIZE, b"_FVH",
                           _ATTRIBUTES, HEADER_SIZE, checksum, 0, 0, 2, blocks, BLOCK_SIZE, 0, 0)

    checksum = -sum(word for word, in struct.iter_unpack("<H", header(0))) & 0xFFFF
    return (header(checksum) + body).ljust(blocks * BLOCK_SIZE, ERASED)


def lzma_section(sections):
    """A compression section that holds the others."""
    body = _join(sections, 4, b"\0")
    stream = lzma.compress(body, lzma.FORMAT_ALONE)
    # The header must state the size, which the compressor leaves open.
    stream = stream[:5] + struct.pack("<Q", len(body)) + stream[13:]
    return section("compression", struct.pack("<IB", len(body), _LZMA) + stream)


def update_file(firmware, model):
    """The layout is UpdateFileHeader of board/flash/flash_driver.h."""
    covered = struct.pack("32s", model.encode()).ljust(BLOCK_SIZE - 36, b"\0") + firmware
    return struct.pack("<16sIIIH2xI", _UPDATE_FILE.bytes_le, BLOCK_SIZE, 0, BLOCK_SIZE + len(firmware), BLOCK_SIZE,
                       zlib.crc32(covered)) + covered
