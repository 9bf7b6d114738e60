"""Writes the setup data image: the tables that the setup driver would otherwise parse from the form package."""

import binascii
import struct
import uuid

from ..headers import align
from ..hii import ucs2
from .ifr import default_entries

_SIGNATURE = b"SETUP DATA"
_HEADER = struct.Struct("<20s16s4x7I")
_SCREEN_INFO = bytes(16)  # The driver puts in its own title strings.
_PAGE = struct.Struct("<8xHH2xHHHI4xI")
_CONTROL = struct.Struct("<8xIH2xB3xHHH2xIHHH2xQqHHH2x")
_VARIABLE = struct.Struct("<16s80sIII12xH6x")
_FORM_SET = struct.Struct("<16sHH")
_SPECIAL = struct.Struct("<16sHH16s")
_RECORD_ALIGNMENT = 8

_CONTROL_TYPES = {"link": 1, "command": 1, "label": 2, "text": 3, "date": 4, "time": 5, "oneof": 6, "subtitle": 8,
                  "checkbox": 10, "numeric": 11, "password": 13, "string": 19, "check": 9, "refuse": 22, "action": 27, "defaults": 28}
_NO_PAGE = 0xFFFF
_PAGE_HIDDEN = 0x01
_BOARD_FORM_SET = 1  # Identity 0 belongs to the driver's own main page.

_CONTROL_ACTIVE = 0x01
_CONTROL_GREY_FOR_USER = 2 << 1
_CONTROL_RESET_REQUIRED = 0x08
_CONTROL_READ_ONLY = 0x10
_CONTROL_CALLBACK = 0x20
_CONTROL_REFRESH_EACH_SECOND = 5 << 8

_VARIABLE_READ_ONLY = 0x02
_VARIABLE_CACHE_ONLY = 0x04
_VARIABLE_EFI = 0x1000


def setup_data_image(form_set, package):
    # The control at offset 0 is the separator of the main page.
    controls = bytearray(_control_record("label", page=0))
    pages = [_page_record(0, 0, 0, 0, 0, 0, [0])]
    for form in form_set.forms:
        offsets = []
        for record in _form_controls(form, package):
            offsets.append(len(controls))
            controls += record
        parent, flags = form.parent.index if form.parent else 0, _PAGE_HIDDEN if form.hidden else 0
        pages.append(_page_record(_BOARD_FORM_SET, form.id, form.title, form.index, parent, flags, offsets))
    identities = [_FORM_SET.pack(form_set.root_guid.bytes_le, 0, 0),
                  _FORM_SET.pack(form_set.guid.bytes_le, form_set.class_id, 0)]

    image = bytearray(_padded(bytes(_HEADER.size)))

    def append(section):
        start = len(image)
        image.extend(_padded(section))
        return start

    offsets = [
        append(_SCREEN_INFO),
        append(_offset_list(pages, base=len(image))),
        append(controls),
        append(_offset_list(_variable_records(form_set.variables))),
        append(struct.pack("<I4x", len(package.data))),
        append(_offset_list([_special_record(special) for special in form_set.specials])),
        append(_offset_list(identities)),
    ]
    _HEADER.pack_into(image, 0, _SIGNATURE, form_set.root_guid.bytes_le, *offsets)
    return bytes(image)


def _padded(data):
    return bytes(data).ljust(align(len(data), _RECORD_ALIGNMENT), b"\0")


def _offset_list(records, base=0):
    offset = base + align(4 + 4 * len(records), _RECORD_ALIGNMENT)
    head = struct.pack("<I", len(records))
    for record in records:
        head += struct.pack("<I", offset)
        offset += len(record)
    return _padded(head) + b"".join(records)


def _page_record(form_set_index, form_id, title, index, parent, flags, offsets):
    # The driver copies a compiled page with one offset more than it has, and with two when it has none.
    slots = (offsets or [0]) + [0]
    head = _PAGE.pack(form_set_index, form_id, title, index, parent, flags, len(offsets))
    return _padded(head + struct.pack(f"<{len(slots)}I", *slots))


def _form_controls(form, package):
    """Yields the control records of a form.

    The two keys identify a row in the stored favourites. They come from its name, not from its position, so that the
    favourites survive an update that adds rows; the second key tells apart rows whose first keys are the same.
    """
    seen = []

    def keys(name):
        key = binascii.crc_hqx(name.encode(), 0xFFFF)
        seen.append(key)
        return seen.count(key) - 1, key

    for control in form.controls:
        position = package.positions[control]
        name = control.storage.path if control.storage else control.name
        yield _row_record(control, form, position, keys(name))
        # A row's checks stand under the row's own conditions. Each record names its own check where a question's
        # record names the question, so that the driver need not find it among the others under the same condition.
        for refusal, offset in zip(control.refusals, position.refusals):
            yield _control_record(refusal.effect, form.index, _CONTROL_ACTIVE, keys=keys(name), opcode=offset,
                                  condition=position.condition - offset if position.condition else 0)


def _row_record(control, form, position, keys):
    flags = _CONTROL_ACTIVE
    flags |= _CONTROL_GREY_FOR_USER if control.has_access_class else 0
    flags |= _CONTROL_RESET_REQUIRED if control.needs_reset else 0
    flags |= _CONTROL_READ_ONLY if control.read_only else 0
    flags |= _CONTROL_CALLBACK if control.callback else 0
    flags |= _CONTROL_REFRESH_EACH_SECOND if control.kind in ("date", "time") and not control.storage else 0
    width = 0 if control.standard is None else control.storage.size
    defaults = b""
    if width:
        defaults = control.fail_safe.to_bytes(width, "little") + control.standard.to_bytes(width, "little")
        for store, value in default_entries(control):
            defaults += struct.pack("<H", store) + value.to_bytes(width, "little")
    return _control_record(
        control.kind, form.index, flags, keys=keys, variable=control.storage.variable.index if control.storage else 0,
        question_id=control.question_id, destination=control.target.index if control.target else _NO_PAGE,
        prompt=control.prompt, help_id=0 if control.kind == "subtitle" else control.help, opcode=position.opcode,
        condition=position.condition - position.opcode if position.condition else 0, width=width,
        extra_defaults=len(default_entries(control)), defaults=defaults)


def _control_record(kind, page, flags=0, *, keys=(0, 0), variable=0, question_id=0, destination=_NO_PAGE, prompt=0,
                    help_id=0, opcode=0, condition=0, width=0, extra_defaults=0, defaults=b""):
    head = _CONTROL.pack(variable, question_id, extra_defaults, _CONTROL_TYPES[kind], page, destination, flags, help_id,
                         *keys, opcode, condition, width, width, prompt)
    return _padded(head + defaults)


def _variable_records(variables):
    by_index = {variable.index: variable for variable in variables}
    return [_variable_record(by_index[index]) if index in by_index else _spare_variable_record(index)
            for index in range(max(by_index, default=0) + 1)]


def _variable_record(variable):
    flags = _VARIABLE_READ_ONLY if variable.read_only or variable.cache_only else 0
    flags |= _VARIABLE_CACHE_ONLY if variable.cache_only else 0
    flags |= _VARIABLE_EFI if variable.needs_efi_flag else 0
    return _VARIABLE.pack(variable.guid.bytes_le, ucs2(variable.name), variable.attributes, variable.varstore_id, flags,
                          variable.type.size)


def _spare_variable_record(index):
    """Keeps the fixed indexes above it in their places, and never reaches NVRAM."""
    flags = _VARIABLE_READ_ONLY | _VARIABLE_CACHE_ONLY
    return _VARIABLE.pack(uuid.UUID(int=0).bytes_le, ucs2(f"Spare{index}"), 0, 0, flags, 0)


def _special_record(special):
    head = _SPECIAL.pack(special.guid.bytes_le, special.flags, special.type, special.file.bytes_le)
    return _padded(head + ucs2(special.paths))
