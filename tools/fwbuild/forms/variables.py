"""Reads `variable` declarations."""

from ..source import SourceError
from .model import ATTRIBUTE_BOOT_SERVICE, ATTRIBUTE_NON_VOLATILE, DIRECT_INDEXES, FIRST_FREE_INDEX, Special, Variable
from .syntax import is_quoted, unquote

LONGEST_NAME = 39
_SWITCHES = {"served": "served", "read-only": "read_only", "cache-only": "cache_only", "seeded": "seeded",
             "in-profile": "in_profile"}


class VariableReader:
    def __init__(self, scope, line):
        self.scope = scope
        self.line = line
        self.specials = []
        self.restored_fields = []  # Those that loading the defaults restores although no form shows them.
        symbol, type_name = line.take("NAME TYPE")
        layout = scope.declarations.type_of(type_name)
        if not layout:
            raise line.error(f"{type_name} is not a number, an array or a plain struct of an imported header")
        if symbol in scope.variables:
            raise line.error(f"{symbol} is already declared at {scope.variables[symbol].place}")
        constants = scope.declarations.constants
        name, guid = constants.get(f"{type_name}::kName", symbol), constants.get(f"{type_name}::kGuid")
        self.variable = scope.variables[symbol] = Variable(line.place, symbol, layout, name, guid)

    def read(self):
        handlers = {"name": self._name, "guid": self._guid, "index": self._index, "id": self._id,
                    "volatile": self._volatile, "firmware-only": self._firmware_only, "initial": self._initial, "default": self._default,
                    "special": self._special, "launches": self._launches, **dict.fromkeys(_SWITCHES, self._switch)}
        for child in self.line.children:
            child.require_leaf()
            child.dispatch(handlers, "in a variable")(child)
        self._check()
        return self.variable

    def _check(self):
        variable = self.variable
        if not variable.guid:
            raise self.line.error(f"{variable.symbol} needs a guid")
        if len(variable.name) > LONGEST_NAME or not variable.name.isascii():
            raise self.line.error(f"a variable's name has at most {LONGEST_NAME} ASCII characters")
        if variable.served and variable.index in DIRECT_INDEXES:
            raise self.line.error(f"index {variable.index} is always read directly, so it cannot be served")

    def _name(self, line):
        (word,) = line.take("NAME")
        self.variable.name = unquote(line, word) if is_quoted(word) else self.scope.declarations.constants.get(word)
        if not isinstance(self.variable.name, str):
            raise line.error(f"{word} is not a text constant")

    def _guid(self, line):
        self.variable.guid = self.scope.guid(line, *line.take("GUID"))

    def _index(self, line):
        self.variable.index = self.scope.number(line, *line.take("NUMBER"), width=1)

    def _id(self, line):
        self.variable.varstore_id = self.scope.number(line, *line.take("NUMBER"), width=2)

    def _volatile(self, line):
        line.take("")
        self.variable.attributes = ATTRIBUTE_BOOT_SERVICE

    def _firmware_only(self, line):
        line.take("")
        self.variable.attributes = ATTRIBUTE_NON_VOLATILE | ATTRIBUTE_BOOT_SERVICE

    def _switch(self, line):
        line.take("")
        setattr(self.variable, _SWITCHES[line.keyword], True)

    def _initial(self, line):
        if len(line.words) < 2:
            raise line.error(f"expected: {line.keyword} FIELD VALUE...")
        target = self.scope.field(line, f"{self.variable.symbol}.{line.words[0]}")
        width = target.type.alignment
        if (len(line.words) - 1) * width != target.size:
            raise line.error(f"{target.path} takes {target.size // width} value(s)")
        value = b"".join(self.scope.number(line, word, width).to_bytes(width, "little") for word in line.words[1:])
        target.set_default(line.place, value, value)
        return target

    def _default(self, line):
        self.restored_fields.append(self.scope.number_field(line, self._initial(line).path))

    def _special(self, line):
        kind = self.scope.number(line, *line.take("TYPE"), width=2)
        self._add_special(line, flags=self.scope.number(line, "kSpecialTyped"), type=kind)

    def _launches(self, line):
        file, paths = line.take("FILE_GUID PATHS")
        flags = self.scope.number(line, "kSpecialLaunchFile | kSpecialLaunchPath")
        self._add_special(line, flags=flags, file=self.scope.guid(line, file), paths=unquote(line, paths))

    def _add_special(self, line, **fields):
        if not self.variable.guid:
            raise line.error("give the guid first: a special record belongs to a GUID")
        self.specials.append((line, Special(self.variable.guid, **fields)))


def number_variables(variables):
    """Gives each variable its index and its varstore id, and returns them in index order."""
    free = max([FIRST_FREE_INDEX - 1] + [variable.index or 0 for variable in variables]) + 1
    taken = {}
    for variable in variables:
        if variable.index is None:
            variable.index, free = free, free + 1
        variable.varstore_id = variable.varstore_id or variable.index + 1
        for key in (f"index {variable.index}", f"id {variable.varstore_id:#x}", f"{variable.name} {variable.guid}"):
            other = taken.setdefault(key, variable)
            if other is not variable:
                raise SourceError(variable.place, f"{key} is already taken by {other.symbol} at {other.place}")
    return sorted(variables, key=lambda variable: variable.index)
