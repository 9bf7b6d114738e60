"""A form set as the compiler holds it between reading and writing."""

import uuid
from dataclasses import dataclass, field

from ..headers import Type
from ..source import Place, SourceError

NUMBER_WIDTHS = (1, 2, 4, 8)
# The setup driver reads the variables at these indexes with GetVariable, whatever their flags say.
DIRECT_INDEXES = {*range(1, 16), *range(22, 26), *range(47, 55)}
# Variables without a fixed index follow those that the setup driver treats in a way of its own.
FIRST_FREE_INDEX = max(DIRECT_INDEXES) + 1

ATTRIBUTE_NON_VOLATILE = 1
ATTRIBUTE_BOOT_SERVICE = 2
ATTRIBUTE_RUNTIME = 4


@dataclass(frozen=True)
class Special:
    guid: uuid.UUID
    flags: int
    type: int = 0
    file: uuid.UUID = uuid.UUID(int=0)
    paths: str = ""


@dataclass(eq=False)
class Variable:
    place: Place
    symbol: str
    type: Type
    name: str
    guid: uuid.UUID = None
    index: int = None
    varstore_id: int = None
    attributes: int = ATTRIBUTE_NON_VOLATILE | ATTRIBUTE_BOOT_SERVICE | ATTRIBUTE_RUNTIME
    served: bool = False
    read_only: bool = False
    cache_only: bool = False
    seeded: bool = False
    in_profile: bool = False

    def __post_init__(self):
        self.standard = bytearray(self.type.size)
        self.fail_safe = bytearray(self.type.size)
        # Where each default came from: (offset, standard, fail-safe) by place.
        self.default_places = {}

    @property
    def needs_efi_flag(self):
        return not (self.served or self.cache_only or self.index in DIRECT_INDEXES)

    @property
    def has_defaults(self):
        return self.seeded and bool(self.attributes & ATTRIBUTE_NON_VOLATILE)


@dataclass(frozen=True)
class Field:
    variable: Variable
    offset: int
    size: int
    path: str = field(compare=False)
    type: Type = field(compare=False)

    def set_default(self, place, standard, fail_safe):
        """Two places may give a field the same defaults, but not different ones: the last would silently win."""
        for other, (offset, other_standard, other_fail_safe) in self.variable.default_places.items():
            first, last = max(offset, self.offset), min(offset + len(other_standard), self.offset + len(standard))
            mine, theirs = slice(first - self.offset, last - self.offset), slice(first - offset, last - offset)
            if first < last and (standard[mine] != other_standard[theirs] or fail_safe[mine] != other_fail_safe[theirs]):
                raise SourceError(place, f"the default of {self.path} differs from the one at {other}")
        self.variable.default_places[place] = (self.offset, bytes(standard), bytes(fail_safe))
        self.variable.standard[self.offset:self.offset + len(standard)] = standard
        self.variable.fail_safe[self.offset:self.offset + len(fail_safe)] = fail_safe


@dataclass
class Condition:
    effect: str  # "hide", "grey", "refuse" or "check"
    terms: list  # Postfix: a Field, a number or the name of an operator.
    message: int = 0


@dataclass
class Option:
    value: int
    text: int
    conditions: list = field(default_factory=list)
    is_slot: bool = False


@dataclass(eq=False)
class Control:
    place: Place
    kind: str
    name: str
    prompt: int
    help: int = 0
    storage: Field = None
    question_id: int = 0
    special: tuple = None  # (Field, compared value)
    conditions: list = field(default_factory=list)
    refusals: list = field(default_factory=list)
    options: list = field(default_factory=list)
    minimum: int = 0
    maximum: int = 0
    step: int = 1
    hexadecimal: bool = False
    standard: int = None
    fail_safe: int = None
    value_text: int = 0
    target: "Form" = None
    callback: bool = False
    needs_reset: bool = False
    read_only: bool = False
    admin_only: bool = False
    has_access_class: bool = False

    @property
    def is_question(self):
        return self.kind not in ("subtitle", "text", "defaults")


@dataclass(eq=False)
class Form:
    place: Place
    name: str
    id: int
    title: int
    index: int
    parent: "Form" = None
    hidden: bool = False
    admin_only: bool = False
    controls: list = field(default_factory=list)


@dataclass
class FormSet:
    guid: uuid.UUID = None
    root_guid: uuid.UUID = None
    class_id: int = 0
    title: int = 0
    blank: int = 0
    headers: list = field(default_factory=list)
    variables: list = field(default_factory=list)
    specials: list = field(default_factory=list)
    forms: list = field(default_factory=list)
    questions: dict = field(default_factory=dict)  # Field -> the question through which conditions read it

    def controls(self):
        return [control for form in self.forms for control in form.controls]
