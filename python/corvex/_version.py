"""The package's version. In the source tree it is read from the project's VERSION file; a
built package has this file replaced by the version it was built as."""

from pathlib import Path

try:
    version = (Path(__file__).resolve().parents[2] / "VERSION").read_text().strip()
except OSError:  # a copy of the package taken out of the tree
    version = "0+unknown"
