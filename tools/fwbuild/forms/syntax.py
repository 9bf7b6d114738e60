"""The shape of a .forms file: lines of words, nested by indentation."""

import re
from dataclasses import dataclass, field

from ..source import Place, SourceError, read_lines

_WORD = re.compile(r'"[^"]*"|#.*|[^\s"#]+|"')


@dataclass
class Line:
    place: Place
    keyword: str
    words: list
    children: list = field(default_factory=list)

    def error(self, message):
        return SourceError(self.place, message)

    def take(self, usage):
        """The words that a usage such as "FIELD PROMPT [step]" stands for, with None for a missing optional one."""
        names = usage.split()
        required = sum(not name.startswith("[") for name in names)
        if not required <= len(self.words) <= len(names):
            raise self.error(f"expected: {self.keyword} {usage}".rstrip())
        return self.words + [None] * (len(names) - len(self.words))

    def dispatch(self, handlers, what, outer=None):
        """`outer` is the line that this one is nested in, with what that line's own parent accepts: a keyword that
        belongs there is one line indented too far, or the line above it too little."""
        if outer and self.keyword not in handlers and self.keyword in outer[1]:
            raise self.error(f"the indent is wrong: '{self.keyword}' stands inside the {outer[0].keyword} above")
        if self.keyword not in handlers:
            raise self.error(f"'{self.keyword}' does not belong {what}; expected one of {', '.join(handlers)}")
        return handlers[self.keyword]

    def require_leaf(self):
        if self.children:
            raise self.children[0].error(f"nothing can be nested in '{self.keyword}'")


def read_tree(path):
    """The unindented lines of a file."""
    top = []
    open_levels = [(0, top)]
    for place, text in read_lines(path):
        words = [word for word in _WORD.findall(text) if not word.startswith("#")]
        if not words:
            continue
        if '"' in words:
            raise SourceError(place, "a quoted text does not end")
        indent = len(text) - len(text.lstrip(" "))
        if text[indent] == "\t":
            raise SourceError(place, "indent with spaces")
        if indent > open_levels[-1][0] and open_levels[-1][1]:
            open_levels.append((indent, open_levels[-1][1][-1].children))
        while indent < open_levels[-1][0]:
            open_levels.pop()
        if indent != open_levels[-1][0]:
            raise SourceError(place, "the indentation matches no line above")
        open_levels[-1][1].append(Line(place, words[0], words[1:]))
    return top


def read_with_includes(path, including=()):
    for line in read_tree(path):
        if line.keyword != "include":
            yield line
            continue
        line.require_leaf()
        included = path.parent / unquote(line, *line.take("FILE"))
        if not included.is_file():
            raise line.error(f"{included} does not exist")
        if included in (*including, path):
            raise line.error(f"{included} includes itself")
        yield from read_with_includes(included, (*including, path))


def is_quoted(word):
    return word.startswith('"')


def unquote(line, word):
    if not is_quoted(word):
        raise line.error(f"{word} must be in double quotes")
    return word[1:-1]
