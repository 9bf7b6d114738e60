"""What all compilers share: places in source files, errors that name them, and writing the results."""

import sys
from dataclasses import dataclass
from pathlib import Path


@dataclass(frozen=True)
class Place:
    path: Path
    line: int

    def __str__(self):
        return f"{self.path}:{self.line}"


class SourceError(Exception):
    """A mistake in a source file, worded for its author."""

    def __init__(self, place, message):
        super().__init__(f"{place}: error: {message}")


def read_lines(path):
    """Yields (place, text) for each line of a UTF-8 file."""
    for number, raw in enumerate(Path(path).read_bytes().splitlines(), 1):
        place = Place(Path(path), number)
        try:
            yield place, raw.decode("utf-8")
        except UnicodeDecodeError:
            raise SourceError(place, "the line is not valid UTF-8") from None


def write_output(path, content):
    """Leaves an unchanged file alone, so that nothing is rebuilt for it."""
    path = Path(path)
    data = content.encode() if isinstance(content, str) else content
    if path.exists() and path.read_bytes() == data:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def run_command(main):
    """Runs a command so that a mistake in its input gives one line instead of a traceback."""
    try:
        main()
    except SourceError as error:
        sys.exit(str(error))
    except OSError as error:
        sys.exit(f"{error.filename}: error: {error.strerror}")
