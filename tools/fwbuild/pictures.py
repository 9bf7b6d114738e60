"""Renders SVG sources and packs them into the board's image set."""

import re
import struct
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from .source import SourceError, read_lines


def _run(path, command, given=None):
    result = subprocess.run(command, input=given, capture_output=True)
    if result.returncode != 0:
        raise SourceError(path, result.stderr.decode().strip())
    return result.stdout


def render_png(path):
    """The picture at the size that its source states, with a palette when it has few enough colours.

    The renderer writes 32 bits a pixel; most pictures are flat, and a palette cuts what setup inflates and filters for
    each of them to a quarter or less, with the same pixels after decoding."""
    rendered = _run(path, ["rsvg-convert", path])
    with tempfile.TemporaryDirectory() as folder:
        alpha = Path(folder) / "alpha.pgm"
        alpha.write_bytes(_run(path, ["pngtopam", "-alpha"], rendered))
        compact = _run(path, ["pnmtopng", "-compression=9", f"-alpha={alpha}"], _run(path, ["pngtopam"], rendered))
    same = _run(path, ["pngtopam", "-alphapam"], compact) == _run(path, ["pngtopam", "-alphapam"], rendered)
    return compact if same else rendered


def find_sources(ids_header, folder):
    """The source of each id: PICTURE_ARROW_UP is drawn from arrow_up.svg, anywhere below the folder."""
    by_name = {}
    for path in sorted(folder.rglob("*.svg")):
        if by_name.setdefault(path.stem, path) != path:
            raise SourceError(path, f"{by_name[path.stem]} has the same name")

    sources = {}
    for place, line in read_lines(ids_header):
        if match := re.match(r"\s*PICTURE_(\w+) = (\w+),", line):
            name, number = match[1].lower(), int(match[2], 0)
            if name not in by_name:
                raise SourceError(place, f"there is no {name}.svg")
            if number in sources:
                raise SourceError(place, f"the id {number} is taken by {sources[number].name}")
            sources[number] = by_name[name]
    return sources


def image_set(sources):
    """A count, an (id, offset, size) entry for each picture, and the pictures."""
    with ThreadPoolExecutor() as pool:
        pictures = list(pool.map(render_png, sources.values()))
    index = struct.pack("<I", len(sources))
    offset = len(index) + 12 * len(sources)
    for number, picture in zip(sources, pictures):
        index += struct.pack("<III", number, offset, len(picture))
        offset += len(picture)
    return index + b"".join(pictures)
