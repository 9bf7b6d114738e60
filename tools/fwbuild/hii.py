"""HII packages and package lists, as the UEFI standard lays them out."""

import struct

PACKAGE_FORMS = 0x02
PACKAGE_STRINGS = 0x04
PACKAGE_SIMPLE_FONTS = 0x07
PACKAGE_END = 0xDF
PACKAGE_HEADER_SIZE = 4
PACKAGE_LIST_HEADER_SIZE = 20

LANGUAGE_NAME_ID = 1

_BLOCK_END = 0x00
_BLOCK_UCS2 = 0x14
_BLOCK_SKIP2 = 0x21


def ucs2(text):
    """The text with its terminator."""
    return text.encode("utf-16-le") + b"\0\0"


def package(kind, body):
    return struct.pack("<I", (PACKAGE_HEADER_SIZE + len(body)) | kind << 24) + body


def package_list(guid, packages):
    body = b"".join(packages) + package(PACKAGE_END, b"")
    return guid.bytes_le + struct.pack("<I", PACKAGE_LIST_HEADER_SIZE + len(body)) + body


def string_package(language, texts, last_id=0):
    """`texts` maps string ids to the texts of one language. Ids up to `last_id` that it lacks are skipped, so that
    every language of a list ends at the same id."""
    code = language.encode("ascii") + b"\0"
    fields = struct.Struct("<II32xH")
    header_size = PACKAGE_HEADER_SIZE + fields.size + len(code)
    body = bytearray(fields.pack(header_size, header_size, LANGUAGE_NAME_ID) + code)
    next_id = 1
    for string_id, text in sorted(texts.items()):
        if string_id > next_id:
            body += struct.pack("<BH", _BLOCK_SKIP2, string_id - next_id)
        body += bytes([_BLOCK_UCS2]) + ucs2(text)
        next_id = string_id + 1
    if last_id >= next_id:
        body += struct.pack("<BH", _BLOCK_SKIP2, last_id + 1 - next_id)
    body.append(_BLOCK_END)
    return package(PACKAGE_STRINGS, bytes(body))
