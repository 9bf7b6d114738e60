"""Reads constants, GUIDs and plain structs from C++ headers, so that other sources can name them.

Only simple declarations are understood; the rest is passed over. Whoever relies on a layout has the C++ compiler
confirm it, so a header that is misread stops the build.
"""

import ast
import operator
import re
import uuid
from dataclasses import dataclass, field

_SIZES = {"char16_t": 2, "bool": 1, "uint8_t": 1, "uint16_t": 2, "uint32_t": 4, "uint64_t": 8}
_OPERATORS = {ast.Add: operator.add, ast.Sub: operator.sub, ast.Mult: operator.mul, ast.LShift: operator.lshift,
              ast.BitOr: operator.or_}

_INCLUDE = re.compile(r'^#include "(.+)"', re.MULTILINE)
_COMMENT = re.compile(r"//.*|^\s*#.*", re.MULTILINE)
_STRUCT = re.compile(r"^struct (\w+) \{(.*?)^\};", re.MULTILINE | re.DOTALL)
_ENUM = re.compile(r"\benum (?:class (\w+)|\w*)[^{;]*\{(.*?)\};", re.DOTALL)
_CONSTANT = re.compile(r"\bconstexpr \w+ (\w+)(?:\[\])?\s*=\s*([^;{]+);")
_ALIAS = re.compile(r"using (\w+) = (.+)")
_MEMBER = re.compile(r"(.+?) (\w+)(?:\[(.+)\])?")
_STD_ARRAY = re.compile(r"std::array<(\w+), (.+)>")


@dataclass
class Type:
    size: int
    alignment: int
    name: str = ""  # Only a struct has one.
    members: dict = field(default_factory=dict)  # name -> (offset, Type)
    element: "Type" = None

    def array(self, count):
        return Type(self.size * count, self.alignment, element=self)


class Declarations:
    def __init__(self):
        self.constants = {}  # name -> int, str or UUID; members are "OWNER::name"
        self.types = {name: Type(size, size) for name, size in _SIZES.items()}
        self._headers = set()

    def read(self, root, header):
        """Reads a header and those that it includes from under `root`."""
        if header in self._headers or not (root / header).is_file():
            return
        self._headers.add(header)
        text = (root / header).read_text()
        for included in _INCLUDE.findall(text):
            self.read(root, included)
        text = _COMMENT.sub("", text)
        outside = _STRUCT.sub("", text)
        self._read_constants(outside, "")
        for scope, body in _ENUM.findall(outside):
            self._read_enum(f"{scope}::" if scope else "", body)
        for name, body in _STRUCT.findall(text):
            self._read_constants(body, f"{name}::")
            self._read_struct(name, body)

    def integer(self, text):
        """The value of a constant expression, or None."""
        text = re.sub(r"sizeof\((\w+)\)", lambda match: str(_SIZES.get(match[1], "?")), text)
        text = re.sub(r"\b(\d+|0x[0-9A-Fa-f]+)u\b", r"\1", text)
        try:
            return self.evaluate(ast.parse(text.strip().replace("::", "."), mode="eval").body)
        except SyntaxError:
            return None

    def evaluate(self, node):
        if isinstance(node, ast.BinOp) and type(node.op) in _OPERATORS:
            left, right = self.evaluate(node.left), self.evaluate(node.right)
            return None if None in (left, right) else _OPERATORS[type(node.op)](left, right)
        if isinstance(node, ast.Constant):
            value = node.value
        else:
            value = self.constants.get(ast.unparse(node).replace(".", "::"))
        return value if isinstance(value, int) else None

    def type_of(self, text, aliases=None):
        """The type that `text` names, or None."""
        if match := _STD_ARRAY.fullmatch(text) or re.fullmatch(r"(\w+)\[(.+)\]", text):
            element, count = self.type_of(match[1], aliases), self.integer(match[2])
            return element.array(count) if element and count else None
        return (aliases or {}).get(text) or self.types.get(text)

    def _read_constants(self, text, prefix):
        for name, value in _CONSTANT.findall(text):
            value = value.strip()
            if match := re.fullmatch(r'"([0-9A-Fa-f-]{36})"_guid', value):
                self.constants[prefix + name] = uuid.UUID(match[1])
            elif match := re.fullmatch(r'u"(.*)"', value):
                self.constants[prefix + name] = match[1]
            else:
                self.constants[prefix + name] = self.constants.get(value, self.integer(value))

    def _read_enum(self, prefix, body):
        value = -1
        for item in filter(str.strip, body.split(",")):
            name, _, given = item.partition("=")
            value = self.integer(given) if given else value + 1
            if value is None:
                return
            self.constants[prefix + name.strip()] = value

    def _read_struct(self, name, body):
        layout, aliases = Type(0, 1, name), {}
        for statement in filter(None, (" ".join(part.split()) for part in body.split(";"))):
            if statement.startswith("static "):
                continue
            if match := _ALIAS.fullmatch(statement):
                aliases[match[1]] = self.type_of(match[2], aliases)
                continue
            match = _MEMBER.fullmatch(statement)
            member = match and self.type_of(f"{match[1]}[{match[3]}]" if match[3] else match[1], aliases)
            if not member:
                return
            offset = align(layout.size, member.alignment)
            layout.members[match[2]] = (offset, member)
            layout.size = offset + member.size
            layout.alignment = max(layout.alignment, member.alignment)
        layout.size = align(layout.size, layout.alignment)
        self.types[name] = layout


def align(offset, boundary):
    return (offset + boundary - 1) // boundary * boundary
