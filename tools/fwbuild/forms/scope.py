"""Turns the words of a line into what they name: numbers, GUIDs, strings, fields and conditions."""

import ast
import re
import uuid

from ..headers import Declarations
from .model import NUMBER_WIDTHS, Condition, Field
from .syntax import is_quoted, unquote

_COMPARISONS = {ast.Eq: "==", ast.NotEq: "!=", ast.Lt: "<", ast.LtE: "<=", ast.Gt: ">", ast.GtE: ">="}
_PATH = re.compile(r"(\w+)((?:\.\w+|\[\d+\])*)")
_PATH_STEP = re.compile(r"\.(\w+)|\[(\d+)\]")


class Scope:
    def __init__(self, strings):
        self.strings = strings
        self.declarations = Declarations()
        self.variables = {}

    def number(self, line, word, width=8):
        value = self.declarations.integer(word)
        if value is None:
            raise line.error(f"{word} is neither a number nor a constant of an imported header")
        if not 0 <= value < 1 << 8 * width:
            raise line.error(f"{word} does not fit in {8 * width} bits")
        return value

    def guid(self, line, word):
        try:
            value = uuid.UUID(word[1:-1]) if is_quoted(word) else self.declarations.constants.get(word)
        except ValueError:
            value = None
        if not isinstance(value, uuid.UUID):
            raise line.error(f"{word} is not a GUID")
        return value

    def text(self, line, word):
        """The id of a named string, or of a quoted text that is the same in every language."""
        if is_quoted(word):
            return self.strings.literal(unquote(line, word), line.place)
        if word not in self.strings.ids:
            raise line.error(f"there is no string {word}")
        return self.strings.ids[word]

    def field(self, line, path):
        match = _PATH.fullmatch(path)
        if not match or match[1] not in self.variables:
            raise line.error(f"{path} names no variable declared so far")
        variable = self.variables[match[1]]
        offset, found = 0, variable.type
        for member, index in _PATH_STEP.findall(match[2]):
            if member in found.members:
                step, found = found.members[member]
            elif index and found.element and int(index) * found.element.size < found.size:
                step, found = int(index) * found.element.size, found.element
            else:
                raise line.error(f"{path}: there is no {f'field {member}' if member else f'element {index}'}")
            offset += step
        return Field(variable, offset, found.size, path, found)

    def number_field(self, line, path):
        found = self.field(line, path)
        if found.size not in NUMBER_WIDTHS:
            raise line.error(f"{path} has {found.size} bytes, but a number has 1, 2, 4 or 8")
        return found

    def condition(self, line, words):
        """`words` are "if" and an expression."""
        if words[:1] != ["if"]:
            raise line.error("expected 'if' and a condition")
        try:
            tree = ast.parse(" ".join(words[1:]).replace("::", "."), mode="eval").body
        except SyntaxError:
            raise line.error("the condition is not a well-formed expression") from None
        return Condition(line.keyword, self._truth(line, tree))

    def _truth(self, line, node):
        if isinstance(node, ast.BoolOp):
            terms = self._truth(line, node.values[0])
            for operand in node.values[1:]:
                terms += self._truth(line, operand) + ["and" if isinstance(node.op, ast.And) else "or"]
            return terms
        if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.Not):
            return self._truth(line, node.operand) + ["not"]
        if isinstance(node, ast.Compare) and len(node.ops) == 1 and type(node.ops[0]) in _COMPARISONS:
            operands = self._operand(line, node.left) + self._operand(line, node.comparators[0])
            return operands + [_COMPARISONS[type(node.ops[0])]]
        raise line.error(f"'{ast.unparse(node)}' is not a comparison")

    def _operand(self, line, node):
        if isinstance(node, ast.BinOp) and isinstance(node.op, ast.BitAnd):
            return self._operand(line, node.left) + self._operand(line, node.right) + ["&"]
        word = ast.unparse(node)
        if re.match(r"\w*", word)[0] not in self.variables:
            return [self.number(line, word)]
        found = self.field(line, word)
        widest = max(NUMBER_WIDTHS)
        if found.size > widest:
            # The start of a password or a text is enough to tell whether it is empty.
            return [Field(found.variable, found.offset, widest, word, found.type)]
        return [self.number_field(line, word)]
