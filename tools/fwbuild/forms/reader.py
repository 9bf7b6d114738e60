"""Reads a form set from its sources and checks what spans several lines."""

from pathlib import Path

from ..source import SourceError
from .controls import ControlReader, read_access
from .model import Condition, Control, Field, Form, FormSet
from .scope import Scope
from .syntax import read_with_includes, unquote
from .variables import VariableReader, number_variables


def read_form_set(path, strings, include_root):
    """`strings` gains the texts that the forms bring along. Headers are looked up under `include_root`."""
    return _Reader(strings, Path(include_root)).read(Path(path))


class _Reader:
    def __init__(self, strings, include_root):
        self.scope = Scope(strings)
        self.include_root = include_root
        self.form_set = FormSet()
        self.user_condition = None
        self.restored_fields = []

    def read(self, path):
        self.form_set.blank = self.scope.strings.literal("", path)
        handlers = {"import": self._import, "formset": self._form_set, "variable": self._variable, "form": self._form}
        for line in read_with_includes(path):
            line.dispatch(handlers, "at the top level")(line)
        if not self.form_set.guid or not self.form_set.forms:
            raise SourceError(path, "a formset and at least one form are needed")
        self.form_set.variables = number_variables(list(self.scope.variables.values()))
        self._link_forms()
        self._restrict_access()
        self._add_hidden_questions(path)
        self._number_questions()
        return self.form_set

    def _import(self, line):
        line.require_leaf()
        header = unquote(line, *line.take("HEADER"))
        if not (self.include_root / header).is_file():
            raise line.error(f"{header} does not exist")
        self.scope.declarations.read(self.include_root, header)
        self.form_set.headers.append(header)

    def _form_set(self, line):
        title, guid, class_id = line.take("TITLE GUID CLASS")
        self.form_set.title = self.scope.text(line, title)
        self.form_set.guid = self.scope.guid(line, guid)
        self.form_set.class_id = self.scope.number(line, class_id, width=2)
        for child in line.children:
            child.require_leaf()
            child.dispatch(dict.fromkeys(("root", "user")), "in a formset")
            if child.keyword == "root":
                self.form_set.root_guid = self.scope.guid(child, *child.take("GUID"))
            else:
                self.user_condition = Condition("grey", self.scope.condition(child, child.words).terms)
        if not self.form_set.root_guid:
            raise line.error("a formset needs a root GUID")

    def _variable(self, line):
        reader = VariableReader(self.scope, line)
        reader.read()
        self.restored_fields += reader.restored_fields
        for child, special in reader.specials:
            if any(other.guid == special.guid for other in self.form_set.specials):
                raise child.error("this GUID has a special record already")
            self.form_set.specials.append(special)

    def _form(self, line):
        title, number = line.take("TITLE ID")
        forms = self.form_set.forms
        form_id = self.scope.number(line, number, width=2)
        # Page 0 is the setup driver's own list of top-level pages.
        form = Form(line.place, title, form_id, self.scope.text(line, title), index=len(forms) + 1)
        for other in forms:
            if other.id == form.id or other.name == form.name:
                raise line.error(f"the form at {other.place} has the same {'id' if other.id == form.id else 'title'}")
        forms.append(form)
        self._rows(form, line.children, [])

    def _rows(self, form, lines, conditions):
        for line in lines:
            if line.keyword in ("hide", "grey"):
                if not line.children:
                    raise line.error("the condition has no rows; to apply it to the row above, indent it")
                self._rows(form, line.children, conditions + [self.scope.condition(line, line.words)])
            elif line.keyword in ("access", "hidden"):
                self._form_attribute(form, line)
            else:
                form.controls.append(ControlReader(self.scope, self.form_set, form, line).read(conditions))

    @staticmethod
    def _form_attribute(form, line):
        line.require_leaf()
        if form.controls:
            raise line.error(f"'{line.keyword}' must come before the form's rows")
        if line.keyword == "access":
            form.admin_only = read_access(line)
        else:
            line.take("")
            form.hidden = True

    def _link_forms(self):
        root, *others = self.form_set.forms
        by_title = {form.name: form for form in others}
        for form in self.form_set.forms:
            for control in form.controls:
                if control.kind == "command":
                    control.target = form
                elif control.kind == "link":
                    self._link(form, control, by_title.get(control.name))
        for form in others:
            if not form.parent and not form.hidden:
                raise SourceError(form.place, f"no link leads to {form.name}")
            form.parent = form.parent or root

    @staticmethod
    def _link(form, control, target):
        if not target:
            raise SourceError(control.place, f"there is no form {control.name} to link to")
        if target.parent:
            raise SourceError(control.place, f"{target.parent.name} links to {target.name} already")
        if target.index <= form.index:
            raise SourceError(control.place, f"{target.name} must come after the form that links to it")
        control.target, target.parent = target, form

    def _restrict_access(self):
        for control in self.form_set.controls():
            if not control.admin_only:
                continue
            if not self.user_condition:
                raise SourceError(control.place, "the formset must say 'user if ...' before access can be restricted")
            # An access class overrides every condition, so only a row without any can have one. The condition is
            # added in either case, because a form set that is parsed at run time has no classes.
            control.has_access_class = not control.conditions and not control.special
            control.conditions.append(self.user_condition)

    def _add_hidden_questions(self, path):
        """Conditions read, and loading the defaults writes, only fields that have a question."""
        questions, wanted = self.form_set.questions, list(self.restored_fields)
        for control in self.form_set.controls():
            if control.kind in ("checkbox", "oneof", "numeric") and not control.special:
                questions.setdefault(control.storage, control)
            conditions = control.conditions + control.refusals
            conditions += [condition for option in control.options for condition in option.conditions]
            wanted += [term for condition in conditions for term in condition.terms if isinstance(term, Field)]
            wanted += control.special[:1] if control.special else []

        holder = next((form for form in self.form_set.forms if form.hidden), None)
        blank = self.form_set.blank
        for storage in wanted:
            if storage in questions:
                continue
            if not holder:
                raise SourceError(path, f"a hidden form is needed to hold a question for {storage.path}")
            questions[storage] = Control(holder.place, "numeric", storage.path, blank, blank, storage,
                                         conditions=[Condition("hide", ["true"])], maximum=(1 << 8 * storage.size) - 1)
            holder.controls.append(questions[storage])

    def _number_questions(self):
        callbacks = {}
        for number, control in enumerate((row for row in self.form_set.controls() if row.is_question), 1):
            control.question_id = number
            if not control.callback:
                continue
            if not control.name.isidentifier() or callbacks.setdefault(control.name, control) is not control:
                raise SourceError(control.place, "a callback is named after its prompt, so it needs one of its own")
