"""The board's forms as their sources describe them, so that a test finds a row by its prompt and not by its place."""

import functools

from machine import ROOT

from fwbuild.forms.reader import read_form_set
from fwbuild.strings import load_strings

_FOCUSED_KINDS = {"link", "command", "action", "defaults", "checkbox", "oneof", "numeric", "string", "password", "date", "time"}


@functools.cache
def _form_set():
    forms = ROOT / "board/forms"
    return read_form_set(forms / "board.forms", load_strings(forms / "strings"), ROOT)


def steps_to(form, prompt):
    """The presses of Down from where the form opens to the row with that prompt, as the default values show the
    form: a row that a condition hides at the defaults is not counted. A tab opens on its first row, a form that a
    link leads to on the line of its path, above its rows."""
    forms = _form_set().forms
    titled = next((each for each in forms if each.name == form), None)
    if titled is None:
        raise LookupError(f"the board's forms have no form {form}")
    prompts = [row.name for row in titled.controls if row.kind in _FOCUSED_KINDS and not _hidden_at_defaults(row)]
    if prompt not in prompts:
        raise LookupError(f"the board's form {form} has no row {prompt}")
    is_tab = titled.parent is forms[0]
    return ["down"] * (prompts.index(prompt) + (0 if is_tab else 1))


def _hidden_at_defaults(row):
    return any(condition.effect == "hide" and _holds_at_defaults(condition.terms) for condition in row.conditions)


def _holds_at_defaults(terms):
    """Evaluates a postfix condition over the fields' standard defaults."""
    operators = {"==": int.__eq__, "!=": int.__ne__, "<": int.__lt__, "<=": int.__le__, ">": int.__gt__,
                 ">=": int.__ge__, "&": int.__and__, "and": lambda a, b: bool(a and b), "or": lambda a, b: bool(a or b)}
    stack = []
    for term in terms:
        if term == "true":
            stack.append(True)
        elif term == "not":
            stack.append(not stack.pop())
        elif term in operators:
            right, left = stack.pop(), stack.pop()
            stack.append(operators[term](int(left), int(right)))
        elif isinstance(term, int):
            stack.append(term)
        else:
            defaults = term.variable.standard[term.offset:term.offset + term.size]
            stack.append(int.from_bytes(defaults, "little"))
    return bool(stack.pop())
