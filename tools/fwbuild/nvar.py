"""A variable store in the NVAR record format, as the defaults variables hold it."""

import struct

_HEADER = struct.Struct("<4sH3sB")
_NO_NEXT_RECORD = b"\xff\xff\xff"
_FLAG_VALID = 0x80
_FLAG_ASCII_NAME = 0x02
# An erased header ends the walk before it can run into the GUID table.
_ERASED_HEADER = b"\xff" * _HEADER.size


def nvar_store(variables):
    """`variables` is a list of (name, GUID, value)."""
    guids = list(dict.fromkeys(guid for _, guid, _ in variables))
    store = b""
    for name, guid, value in variables:
        body = bytes([guids.index(guid)]) + name.encode("ascii") + b"\0" + value
        store += _HEADER.pack(b"NVAR", _HEADER.size + len(body), _NO_NEXT_RECORD, _FLAG_VALID | _FLAG_ASCII_NAME) + body
    return store + _ERASED_HEADER + b"".join(guid.bytes_le for guid in reversed(guids))
