"""Reads one row of a form: a statement or a question with its attributes."""

import struct

from ..hii import ucs2
from .model import Condition, Control, Option
from .syntax import is_quoted, unquote

SEPARATOR = '":--:"'
LONGEST_TEXT = 255
_CLOCK_LAYOUTS = {"date": struct.Struct("<HBB"), "time": struct.Struct("<BBB")}

_CONDITIONS = ("hide", "grey")
_QUESTION = (*_CONDITIONS, "help", "access", "callback")
_SETTING = (*_QUESTION, "reset", "read-only", "refuse", "check")
# The attributes that each kind of row accepts.
KINDS = {
    "subtitle": _CONDITIONS,
    "separator": _CONDITIONS,
    "text": (*_CONDITIONS, "help"),
    "link": (*_QUESTION, "repeat"),
    "command": (*_QUESTION, "repeat", "special"),
    "action": _QUESTION,
    "defaults": (*_CONDITIONS, "help"),
    "checkbox": (*_SETTING, "default", "fail-safe"),
    "oneof": (*_SETTING, "default", "fail-safe", "option", "options", "slots", "repeat"),
    "numeric": (*_SETTING, "default", "fail-safe", "range", "hexadecimal"),
    "string": (*_SETTING, "default", "shortest"),
    "password": (*_SETTING, "shortest"),
    "date": (*_SETTING, "default"),
    "time": (*_SETTING, "default"),
}
_SWITCHES = {"callback": "callback", "reset": "needs_reset", "read-only": "read_only", "hexadecimal": "hexadecimal"}


class ControlReader:
    def __init__(self, scope, form_set, form, line):
        self.scope = scope
        self.form_set = form_set
        self.form = form
        self.line = line
        self.control = None
        self.default_place = None

    def read(self, outer_conditions):
        accepted = self.line.dispatch(KINDS, "in a form")
        self.control = self._head(self.line)
        self.control.conditions += outer_conditions
        self.control.admin_only = self.form.admin_only and self.control.storage is not None
        for child in self.line.children:
            child.dispatch(dict.fromkeys(accepted), f"in a {self.line.keyword}", (self.line, KINDS))
            if child.keyword != "option":
                child.require_leaf()
            if child.keyword in _SWITCHES:
                child.take("")
                setattr(self.control, _SWITCHES[child.keyword], True)
            else:
                getattr(self, "_" + child.keyword.replace("-", "_"))(child)
        if self.control.kind in ("checkbox", "oneof", "numeric"):
            self._finish_number()
        return self.control

    def _head(self, line):
        kind = line.keyword
        if kind == "separator":
            line.take("")
            return self._new("text", SEPARATOR)
        if kind == "text":
            prompt, value = line.take("PROMPT [VALUE]")
            control = self._new(kind, prompt)
            control.value_text = self._shown_text(line, control, value or '""')
            return control
        if kind == "link":
            (title,) = line.take("TITLE")
            # A form's title is one of the strings, so a name that is none cannot be a form's either.
            if not is_quoted(title) and title not in self.scope.strings.ids:
                raise line.error(f"there is no form {title} to link to")
            return self._new(kind, title)
        if kind in ("subtitle", "command", "action", "defaults") or kind in _CLOCK_LAYOUTS and len(line.words) == 1:
            return self._new(kind, *line.take("PROMPT"))
        path, prompt = line.take("FIELD PROMPT")
        control = self._new(kind, prompt)
        self._bind(line, control, path)
        return control

    def _new(self, kind, prompt):
        control = Control(self.line.place, kind, prompt, self.scope.text(self.line, prompt))
        control.help = self.scope.strings.ids.get(f"{prompt}_HELP", self.form_set.blank)
        control.value_text = self.form_set.blank
        return control

    def _bind(self, line, control, path):
        is_number = control.kind in ("checkbox", "oneof", "numeric")
        control.storage = self.scope.number_field(line, path) if is_number else self.scope.field(line, path)
        size = control.storage.size
        control.maximum = (1 << 8 * size) - 1 if is_number else size // 2
        if control.kind in ("string", "password"):
            if size % 2 or control.maximum > LONGEST_TEXT:
                raise line.error(f"{path} is not an array of at most {LONGEST_TEXT} characters")
            return
        wanted = {"checkbox": 1, **{kind: layout.size for kind, layout in _CLOCK_LAYOUTS.items()}}.get(control.kind)
        if wanted and size != wanted:
            raise line.error(f"a {control.kind} needs {wanted} byte(s), but {path} has {size}")
        if control.kind == "checkbox":
            control.maximum = 1

    def _shown_text(self, line, control, word):
        if word != "live":
            return self.scope.text(line, word)
        if is_quoted(control.name):
            raise line.error("a live text is named after its prompt, which therefore cannot be quoted")
        return self.scope.strings.add_blank(f"{control.name}_VALUE", line.place)

    def _value(self, line, word):
        return self.scope.number(line, word, self.control.storage.size)

    def _hide(self, line):
        self.control.conditions.append(self.scope.condition(line, line.words))

    _grey = _hide

    def _refuse(self, line):
        refusal = self.scope.condition(line, line.words[1:])
        refusal.message = self.scope.text(line, line.words[0])
        self.control.refusals.append(refusal)

    # A refusal holds up the save; a check refuses the value as soon as it is chosen.
    _check = _refuse

    def _help(self, line):
        self.control.help = self.scope.text(line, *line.take("TEXT"))

    def _access(self, line):
        self.control.admin_only = read_access(line)

    def _repeat(self, line):
        self._make_special(line, *line.take("COUNT_FIELD"), "kSpecialTemplate")

    def _special(self, line):
        self._make_special(line, *line.take("FIELD VALUE"))

    def _make_special(self, line, path, value):
        compared = self.scope.number_field(line, path)
        if all(special.guid != compared.variable.guid for special in self.form_set.specials):
            raise line.error(f"the GUID of {compared.variable.symbol} has no special record")
        self.control.special = (compared, self.scope.number(line, value, width=2))

    def _option(self, line):
        value, text = line.take("VALUE TEXT")
        option = Option(self._value(line, value), self._shown_text(line, self.control, text))
        for child in line.children:
            child.require_leaf()
            child.dispatch({"hide": None}, "in an option", (line, KINDS[self.control.kind]))
            if option.conditions:
                raise child.error("an option has one condition; join them with 'or'")
            option.conditions.append(self.scope.condition(child, child.words))
        self._add_option(line, option)

    def _options(self, line):
        words, pattern = line.words, "{}"
        if words[-2:-1] == ["as"]:
            words, pattern = words[:-2], unquote(line, words[-1])
        for word in words:
            first, _, last = word.partition("..")
            for value in range(self._value(line, first), self._value(line, last or first) + 1):
                text = self.scope.strings.literal(pattern.replace("{}", str(value)), line.place)
                self._add_option(line, Option(value, text))

    def _slots(self, line):
        mask = self.scope.number_field(line, *line.take("MASK_FIELD"))
        for bit in range(8 * mask.size):
            text = self.scope.strings.add_blank(f"{self.control.name}_SLOT_{bit}", line.place)
            unused = Condition("hide", [mask, 1 << bit, "&", 0, "=="])
            self._add_option(line, Option(bit, text, [unused], is_slot=True))

    def _add_option(self, line, option):
        if any(other.value == option.value for other in self.control.options):
            raise line.error(f"there is already an option with the value {option.value}")
        self.control.options.append(option)

    def _range(self, line):
        words = line.take("MINIMUM MAXIMUM [STEP]")
        control = self.control
        control.minimum, control.maximum, control.step = (self._value(line, word or "1") for word in words)
        if control.minimum > control.maximum:
            raise line.error("the minimum is above the maximum")

    def _shortest(self, line):
        self.control.minimum = self.scope.number(line, *line.take("LENGTH"))
        if self.control.minimum > self.control.maximum:
            raise line.error(f"the field holds only {self.control.maximum} characters")

    def _fail_safe(self, line):
        self.control.fail_safe = self._value(line, *line.take("VALUE"))
        self.default_place = self.default_place or line.place

    def _default(self, line):
        control = self.control
        if not control.storage:
            raise line.error("the clock has no default")
        if control.kind == "string":
            value = ucs2(unquote(line, *line.take("TEXT")))[:-2]
            if len(value) > control.storage.size:
                raise line.error(f"the field holds only {control.maximum} characters")
        elif control.kind in _CLOCK_LAYOUTS:
            is_date = control.kind == "date"
            words = line.take("YEAR MONTH DAY" if is_date else "HOUR MINUTE SECOND")
            widths = (2 if is_date else 1, 1, 1)
            value = _CLOCK_LAYOUTS[control.kind].pack(*(self.scope.number(line, *pair) for pair in zip(words, widths)))
        else:
            control.standard = self._value(line, *line.take("VALUE"))
            self.default_place = line.place
            return
        control.storage.set_default(line.place, value, value)

    def _finish_number(self):
        control = self.control
        values = [option.value for option in control.options]
        if control.kind == "oneof":
            if not values:
                raise self.line.error("a oneof needs an option")
            control.minimum, control.maximum, control.step = min(values), max(values), 0
        if control.standard is None:
            if not (control.special or control.read_only) or control.fail_safe is not None:
                raise self.line.error(f"{control.name} needs a default")
            return
        if control.fail_safe is None:
            control.fail_safe = control.standard
        defaults = (control.standard, control.fail_safe)
        for value in defaults:
            if not control.minimum <= value <= control.maximum or values and value not in values:
                raise self.line.error(f"the default {value} is not a value that {control.name} offers")
        control.storage.set_default(self.default_place or self.line.place,
                                    *(value.to_bytes(control.storage.size, "little") for value in defaults))


def read_access(line):
    """Whether only the administrator may change what the line applies to."""
    (who,) = line.take("admin|anyone")
    if who not in ("admin", "anyone"):
        raise line.error("expected: access admin|anyone")
    return who == "admin"
