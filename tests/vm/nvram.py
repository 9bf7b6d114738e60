"""Reads and extends the variable store in the virtual machine's vars.fd."""

import struct
import uuid

GLOBAL_VARIABLE = uuid.UUID("8BE4DF61-93CA-11D2-AA0D-00E098032B8C")
# The board keeps there the global variables that the platform's store refuses, such as PlatformLang.
SHADOW_VENDOR = uuid.UUID("7E2C58B1-D346-4A9F-8C07-B15F6E93A24D")
NV_BS, NV_BS_RT = 3, 7

_VOLUME_HEADER_LENGTH = 48
_STORE_HEADER_SIZE = 28
_RECORD = struct.Struct("<HBxI28xII16s")  # Marker, state, attributes, name size, data size, vendor.
_MARKER = 0x55AA
_ADDED, _BEING_REPLACED, _DELETED = 0x3F, 0x3E, 0x3C


def _records(store):
    """Yields (offset, state, (name, vendor), data), and at last the offset of the free space alone."""
    offset = struct.unpack_from("<H", store, _VOLUME_HEADER_LENGTH)[0] + _STORE_HEADER_SIZE
    while True:
        marker, state, _, name_size, data_size, vendor = _RECORD.unpack_from(store, offset)
        name_at = offset + _RECORD.size
        data_at = name_at + name_size
        if marker != _MARKER or data_at + data_size > len(store):
            yield offset, None, None, None
            return
        name = store[name_at:data_at].decode("utf-16-le", errors="replace").rstrip("\0")
        yield offset, state, (name, uuid.UUID(bytes_le=vendor)), store[data_at:data_at + data_size]
        offset = (data_at + data_size + 3) & ~3


def read_variables(store):
    return {key: data for _, state, key, data in _records(store) if state in (_ADDED, _BEING_REPLACED)}


def write_variable(path, name, vendor, data, attributes=NV_BS_RT):
    """As an operating system would have before the machine was switched off. It must have run once."""
    store = bytearray(path.read_bytes())
    for offset, _, key, _ in _records(bytes(store)):
        if key == (name, vendor):
            store[offset + 2] = _DELETED
    encoded = (name + "\0").encode("utf-16-le")
    record = _RECORD.pack(_MARKER, _ADDED, attributes, len(encoded), len(data), vendor.bytes_le) + encoded + data
    store[offset:offset + len(record)] = record
    path.write_bytes(store)


def delete_variable(path, name, vendor):
    """As an operating system would, by marking the variable's record deleted."""
    store = bytearray(path.read_bytes())
    for offset, _, key, _ in _records(bytes(store)):
        if key == (name, vendor):
            store[offset + 2] = _DELETED
    path.write_bytes(store)
