"""A folder of `<language>.strings` files.

    # A comment.
    STR_EDIT_BOX_TITLE = 503 "Edit Box"
    STR_PROGRESS "Progress: %d%%"

en-US names the strings and may fix their ids; the others get the ids above the highest fixed one. Every other
language gives each name a text with the same format directives.
"""

import re
from dataclasses import dataclass
from pathlib import Path

from . import hii
from .source import Place, SourceError, read_lines

BASE_LANGUAGE = "en-US"
# The order in which the packages stand, which the firmware follows where it goes through every language.
LANGUAGE_ORDER = ("en-US", "fr-FR", "zh-cht", "chs", "ja-JP", "de-DE", "es-ES", "ru-RU", "ko-KR")
HIGHEST_ID = 0xFFFE

_LINE = re.compile(r'\s*([A-Z][A-Z0-9_]*)\s*(?:=\s*(0x[0-9A-Fa-f]+|[1-9][0-9]*|0)\s*)?"((?:[^"\\]|\\.)*)"\s*(?:#.*)?')
_ESCAPE = re.compile(r"\\(x[0-9A-Fa-f]{2}|u[0-9A-Fa-f]{4}|[0-7]{3}|.)")
_SIMPLE_ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"', "'": "'"}
_DIRECTIVE = re.compile(r"%%|%[-+,]*[0-9*]*(?:\.[0-9*]+)?l{0,2}[acdgiprsStuxX]")


@dataclass
class Entry:
    name: str
    fixed_id: int | None
    text: str
    place: Place


class StringTable:
    """Named strings with their ids and their text in each language."""

    def __init__(self, languages):
        self.languages = languages
        self.ids = {}
        self._places = {}
        self._literals = {}
        self._texts = {language: {} for language in languages}
        self._next_id = 1

    def add(self, name, texts, place, string_id=None):
        """`texts` maps each language to its text. Strings with a fixed id must be added first."""
        if name in self.ids:
            raise SourceError(place, f"{name} is already defined at {self._places[name]}")
        self._places[name] = place
        self.ids[name] = self._store(texts, place, string_id or self._next_id)
        return self.ids[name]

    def add_blank(self, name, place):
        """Adds a string whose text is set at run time, the same in every language. Only the first language holds it,
        so that it is set once: the other languages skip its id, and a database asked for it there points to where
        it is."""
        return self.add(name, {self.languages[0]: ""}, place)

    def literal(self, text, place):
        """The id of a nameless text that is the same in every language."""
        if text not in self._literals:
            self._literals[text] = self._store(dict.fromkeys(self.languages, text), place, self._next_id)
        return self._literals[text]

    def texts(self):
        """Every text in every language."""
        return [text for language in self.languages for text in self._texts[language].values()]

    def packages(self):
        last_id = self._next_id - 1
        return [hii.string_package(language, self._texts[language], last_id) for language in self.languages]

    def constants(self, prefix=""):
        """The ids as lines of C++."""
        return [f"inline constexpr uint16_t {prefix}{name} = {string_id};" for name, string_id in self.ids.items()]

    def _store(self, texts, place, string_id):
        if string_id > HIGHEST_ID:
            raise SourceError(place, "no string id is left")
        self._next_id = max(self._next_id, string_id + 1)
        for language in self.languages:
            if language in texts:
                self._texts[language][string_id] = texts[language]
        return string_id


def load_strings(folder):
    base = _read_file(Path(folder) / f"{BASE_LANGUAGE}.strings")
    _check_ids(base)
    entries = {BASE_LANGUAGE: base}
    for path in sorted(Path(folder).glob("*.strings"), key=_language_rank):
        if path.stem != BASE_LANGUAGE:
            entries[path.stem] = _read_file(path)
            _check_translation(base, entries[path.stem])
    _check_complete(base, {Path(folder) / f"{language}.strings": entries[language] for language in entries})

    table = StringTable(list(entries))
    for entry in sorted(base.values(), key=lambda entry: entry.fixed_id or HIGHEST_ID + 1):
        texts = {language: found[entry.name].text for language, found in entries.items()}
        table.add(entry.name, texts, entry.place, entry.fixed_id)
    if hii.LANGUAGE_NAME_ID not in (entry.fixed_id for entry in base.values()):
        raise SourceError(Path(folder) / f"{BASE_LANGUAGE}.strings", "string 1, the language's own name, is missing")
    return table


def _language_rank(path):
    known = path.stem in LANGUAGE_ORDER
    return (0, LANGUAGE_ORDER.index(path.stem), "") if known else (1, 0, path.stem)


def _read_file(path):
    entries = {}
    for place, line in read_lines(path):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        match = _LINE.fullmatch(line)
        if not match:
            raise SourceError(place, 'expected NAME "text" or NAME = id "text"')
        name, number, quoted = match.groups()
        if name in entries:
            raise SourceError(place, f"{name} is already defined on line {entries[name].place.line}")
        entries[name] = Entry(name, int(number, 0) if number else None, _unescape(quoted, place), place)
    return entries


def _unescape(quoted, place):
    def replace(match):
        escape = match.group(1)
        if len(escape) > 1:
            return chr(int(escape[1:], 16) if escape[0] in "xu" else int(escape, 8))
        if escape not in _SIMPLE_ESCAPES:
            raise SourceError(place, f"unknown escape \\{escape}")
        return _SIMPLE_ESCAPES[escape]

    text = _ESCAPE.sub(replace, quoted)
    for code in map(ord, text):
        if code == 0 or code > 0xFFFF or 0xD800 <= code <= 0xDFFF:
            raise SourceError(place, f"a UCS-2 string cannot hold U+{code:04X}")
    return text


def _check_ids(entries):
    owners = {}
    for entry in entries.values():
        if entry.fixed_id is None:
            continue
        if not 1 <= entry.fixed_id <= HIGHEST_ID:
            raise SourceError(entry.place, f"a string id must be between 1 and {HIGHEST_ID}")
        owner = owners.setdefault(entry.fixed_id, entry)
        if owner is not entry:
            raise SourceError(entry.place, f"id {entry.fixed_id} is already {owner.name} on line {owner.place.line}")


def _check_translation(base, translation):
    for entry in translation.values():
        if entry.name not in base:
            raise SourceError(entry.place, f"{entry.name} does not exist in {BASE_LANGUAGE}")
        if entry.fixed_id is not None:
            raise SourceError(entry.place, f"only {BASE_LANGUAGE} may give an id")
        wanted, found = _directives(base[entry.name].text), _directives(entry.text)
        if found != wanted:
            raise SourceError(entry.place, f"{entry.name} has the directives [{found}], {BASE_LANGUAGE} has [{wanted}]")


def _check_complete(base, translations):
    """Every language has every string: the first one missing is named with all the files that lack it."""
    missing = {entry.name: [path.name for path, found in translations.items() if entry.name not in found]
               for entry in base.values()}
    missing = {name: paths for name, paths in missing.items() if paths}
    if not missing:
        return
    name, paths = next(iter(missing.items()))
    more = f" and {len(missing) - 1} more" if len(missing) > 1 else ""
    files = f"{', '.join(paths[:-1])} and {paths[-1]} have" if len(paths) > 1 else f"{paths[0]} has"
    raise SourceError(base[name].place, f"{files} no translation of {name}{more}")


def _directives(text):
    return " ".join(_DIRECTIVE.findall(text))
