"""Writes a form set as an IFR form package, and notes where each row came to lie."""

import struct
import uuid
from dataclasses import dataclass, field

from .. import hii
from .model import NUMBER_WIDTHS, Field

PLATFORM_SETUP_CLASS = uuid.UUID("93039971-8545-4B04-B45E-32EB8326040E")
CLASS_EXTENSION = uuid.UUID("6D1F0B7C-52A4-4E39-8C71-0A93E5B4D268")
EXTENSION_CLASS = 3
EXTENSION_SUBCLASS = 4

# The default stores, numbered as the setup driver reads them.
DEFAULT_STANDARD = 0x0000
DEFAULT_FAIL_SAFE = 0x0020

OPCODES = {
    "form": 0x01, "subtitle": 0x02, "text": 0x03, "oneof": 0x05, "checkbox": 0x06, "numeric": 0x07, "password": 0x08,
    "option": 0x09, "hide": 0x0A, "action": 0x0C, "defaults": 0x0D, "formset": 0x0E, "link": 0x0F, "command": 0x0F,
    "refuse": 0x10, "check": 0x11, "equals value": 0x12, "and": 0x15, "or": 0x16, "not": 0x17, "grey": 0x19,
    "date": 0x1A, "time": 0x1B, "string": 0x1C, "varstore": 0x24, "efi varstore": 0x26, "end": 0x29, "==": 0x2F,
    "!=": 0x30, ">": 0x31, ">=": 0x32, "<": 0x33, "<=": 0x34, "&": 0x35, "question value": 0x40, "uint8": 0x42,
    "uint16": 0x43, "uint32": 0x44, "uint64": 0x45, "true": 0x46, "default": 0x5B, "default store": 0x5C, "guid": 0x5F,
}
_SCOPE = 0x80
_OPCODE_HEADER_SIZE = 2
_OPTION_VALUE_OFFSET = 6

_QUESTION_READ_ONLY = 0x01
_QUESTION_CALLBACK = 0x04
_QUESTION_RESET_REQUIRED = 0x10
_OPTION_STANDARD = 0x10
_OPTION_FAIL_SAFE = 0x20
_DISPLAY_DECIMAL = 0x10
_DISPLAY_HEXADECIMAL = 0x20
_STORED_IN_CLOCK = 0x10
_TYPE_BOOLEAN = 4
_NO_OFFSET = 0xFFFF


@dataclass
class Position:
    """Offsets from the start of the package."""
    opcode: int = 0
    condition: int = None
    refusals: list = field(default_factory=list)
    slot_values: list = field(default_factory=list)


def default_entries(control):
    """The (store, value) of the control's DEFAULT opcodes. A oneof marks its options instead."""
    if control.kind == "oneof" or control.standard is None:
        return []
    return [(DEFAULT_STANDARD, control.standard), (DEFAULT_FAIL_SAFE, control.fail_safe)]


class FormPackage:
    def __init__(self, form_set):
        self.positions = {}
        self._form_set = form_set
        self._body = bytearray()
        self._write_form_set()
        self.data = hii.package(hii.PACKAGE_FORMS, bytes(self._body))

    def _emit(self, name, payload=b"", scope=False):
        offset = hii.PACKAGE_HEADER_SIZE + len(self._body)
        self._body += bytes([OPCODES[name], (_OPCODE_HEADER_SIZE + len(payload)) | (_SCOPE if scope else 0)]) + payload
        return offset

    def _end(self, count=1):
        for _ in range(count):
            self._emit("end")

    def _write_form_set(self):
        form_set = self._form_set
        head = form_set.guid.bytes_le + struct.pack("<HHB", form_set.title, form_set.blank, 1)
        self._emit("formset", head + PLATFORM_SETUP_CLASS.bytes_le, scope=True)
        for extension, value in ((EXTENSION_CLASS, form_set.class_id), (EXTENSION_SUBCLASS, 0)):
            self._emit("guid", CLASS_EXTENSION.bytes_le + struct.pack("<BH", extension, value))
        for store in (DEFAULT_STANDARD, DEFAULT_FAIL_SAFE):
            self._emit("default store", struct.pack("<HH", form_set.blank, store))
        used = {control.storage.variable for control in form_set.controls() if control.storage}
        for variable in form_set.variables:
            if variable in used:
                self._write_varstore(variable)
        for form in form_set.forms:
            self._emit("form", struct.pack("<HH", form.id, form.title), scope=True)
            for control in form.controls:
                self._write_control(control)
            self._end()
        self._end()

    def _write_varstore(self, variable):
        guid, name, size = variable.guid.bytes_le, variable.name.encode("ascii") + b"\0", variable.type.size
        if variable.needs_efi_flag:
            head = struct.pack("<H16sIH", variable.varstore_id, guid, variable.attributes, size)
            self._emit("efi varstore", head + name)
        else:
            self._emit("varstore", struct.pack("<16sHH", guid, variable.varstore_id, size) + name)

    def _write_control(self, control):
        # Each row has conditions of its own, the special one first: the driver copies a template from its first
        # condition on, and looks only there for what makes it special.
        opened = []
        if control.special:
            compared, value = control.special
            opened.append(self._emit("hide", scope=True))
            self._emit("equals value", struct.pack("<HH", self._form_set.questions[compared].question_id, value))
        opened += [self._open_condition(condition) for condition in control.conditions]

        position = self.positions[control] = Position(condition=opened[0] if opened else None)
        has_scope = bool(control.options or control.refusals or default_entries(control))
        position.opcode = self._emit(control.kind, _row_payload(control), has_scope)
        for option in control.options:
            self._write_option(control, option, position)
        for store, value in default_entries(control):
            kind = _TYPE_BOOLEAN if control.kind == "checkbox" else _size_code(control)
            self._emit("default", struct.pack("<HB", store, kind) + _values(control, value))
        for refusal in control.refusals:
            position.refusals.append(self._open_condition(refusal, struct.pack("<H", refusal.message)))
            self._end()
        self._end(has_scope + len(opened))

    def _write_option(self, control, option, position):
        for condition in option.conditions:
            self._open_condition(condition)
        flags = _size_code(control)
        flags |= _OPTION_STANDARD if option.value == control.standard else 0
        flags |= _OPTION_FAIL_SAFE if option.value == control.fail_safe else 0
        head = struct.pack("<HBB", option.text, flags, _size_code(control))
        offset = self._emit("option", head + _values(control, option.value))
        if option.is_slot:
            position.slot_values.append(offset + _OPTION_VALUE_OFFSET)
        self._end(len(option.conditions))

    def _open_condition(self, condition, payload=b""):
        # "equals value" is never used here: on a variable with a special record it would make the row special.
        offset = self._emit(condition.effect, payload, scope=True)
        is_compound = len(condition.terms) > 1
        for number, term in enumerate(condition.terms):
            self._emit(*self._term(term), scope=is_compound and number == 0)
        self._end(is_compound)
        return offset

    def _term(self, term):
        if isinstance(term, Field):
            return "question value", struct.pack("<H", self._form_set.questions[term].question_id)
        if isinstance(term, int):
            width = next(width for width in NUMBER_WIDTHS if term < 1 << 8 * width)
            return f"uint{8 * width}", term.to_bytes(width, "little")
        return term, b""


def _size_code(control):
    return NUMBER_WIDTHS.index(control.storage.size)


def _values(control, *values):
    return b"".join(value.to_bytes(control.storage.size, "little") for value in values)


def _row_payload(control):
    if control.kind == "subtitle":
        return struct.pack("<HHB", control.prompt, 0, 0)
    if control.kind == "text":
        return struct.pack("<HHH", control.prompt, control.help, control.value_text)
    if control.kind == "defaults":
        # A reset button loads the standard defaults of its form.
        return struct.pack("<HHH", control.prompt, control.help, DEFAULT_STANDARD)
    flags = _QUESTION_READ_ONLY if control.read_only else 0
    flags |= _QUESTION_CALLBACK if control.callback else 0
    flags |= _QUESTION_RESET_REQUIRED if control.needs_reset else 0
    storage = control.storage
    varstore, offset = (storage.variable.varstore_id, storage.offset) if storage else (0, _NO_OFFSET)
    header = struct.pack("<5HB", control.prompt, control.help, control.question_id, varstore, offset, flags)
    return header + _question_payload(control)


def _question_payload(control):
    match control.kind:
        case "link" | "command":
            return struct.pack("<H", control.target.id)
        case "action":
            return struct.pack("<H", 0)
        case "checkbox":
            return bytes([(control.standard or 0) | (control.fail_safe or 0) << 1])
        case "oneof" | "numeric":
            flags = _size_code(control) | (_DISPLAY_HEXADECIMAL if control.hexadecimal else _DISPLAY_DECIMAL)
            return bytes([flags]) + _values(control, control.minimum, control.maximum, control.step)
        case "string":
            return bytes([control.minimum, control.maximum, 0])
        case "password":
            return struct.pack("<HH", control.minimum, control.maximum)
        case "date" | "time":
            return bytes([0 if control.storage else _STORED_IN_CLOCK])
    raise AssertionError(control.kind)
