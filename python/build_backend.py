"""Builds the corvex package with the standard library alone, so that

    python3 -m venv --system-site-packages env
    env/bin/pip install --no-build-isolation ./python

works offline with any CPython >= 3.9, whether its setuptools and wheel are there or not.
The version is the project's one version (VERSION, beside this file in a source archive and
one directory up in the tree). A wheel that carries libcorvex-json inside holds code for
one platform and is tagged for it; without it the package is pure Python and fits any.

The hooks run in the source directory, as a build frontend calls them."""

from __future__ import annotations

import base64
import hashlib
import io
import os
import sysconfig
import tarfile
import zipfile
from pathlib import Path
from typing import Dict, List, Optional, Tuple

NAME = "corvex"
SUMMARY = (
    "IEEE 1905.1 and Wi-Fi Multi-AP messages between wire bytes and dicts, over libcorvex-json"
)
REQUIRES_PYTHON = ">=3.9"
LICENSE = "BSD-2-Clause"
LIBRARY_PREFIX = "libcorvex-json.so"

# Fixed times keep two builds of the same files byte for byte the same.
_ZIP_TIME = (1980, 1, 1, 0, 0, 0)


def version(source: Optional[Path] = None) -> str:
    source = Path.cwd() if source is None else source
    for candidate in (source / "VERSION", source.parent / "VERSION"):
        if candidate.is_file():
            return candidate.read_text().strip()
    raise FileNotFoundError(f"no VERSION file beside {source} or above it")


def _travels(path: Path) -> bool:
    return path.suffix == ".py" or path.name == "py.typed" or path.name.startswith(LIBRARY_PREFIX)


def _package_files(source: Path, library: bool = True) -> Dict[str, bytes]:
    """What the package holds, by its path under the source directory; _version.py says
    the version the package was built as instead of looking for VERSION."""
    files = {}
    for path in sorted((source / NAME).rglob("*")):
        if (path.is_file() and "__pycache__" not in path.parts and _travels(path)
                and (library or not path.name.startswith(LIBRARY_PREFIX))):
            files[path.relative_to(source).as_posix()] = path.read_bytes()
    files[f"{NAME}/_version.py"] = f'version = "{version(source)}"\n'.encode()
    return files


def _metadata(source: Path) -> str:
    return (
        "Metadata-Version: 2.1\n"
        f"Name: {NAME}\n"
        f"Version: {version(source)}\n"
        f"Summary: {SUMMARY}\n"
        f"License: {LICENSE}\n"
        f"Requires-Python: {REQUIRES_PYTHON}\n"
    )


def platform_tag() -> str:
    return sysconfig.get_platform().replace("-", "_").replace(".", "_")


def wheel_tag(files: Dict[str, bytes]) -> Tuple[str, bool]:
    """The wheel's tag, and whether it is pure Python."""
    carries_library = any(Path(path).name.startswith(LIBRARY_PREFIX) for path in files)
    if carries_library:
        return f"py3-none-{platform_tag()}", False
    return "py3-none-any", True


def _record_line(path: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{path},sha256={digest},{len(data)}\n"


def _add(archive: zipfile.ZipFile, path: str, data: bytes) -> None:
    info = zipfile.ZipInfo(path, _ZIP_TIME)
    info.external_attr = 0o644 << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    archive.writestr(info, data)


def build_wheel(wheel_directory: str, config_settings=None, metadata_directory=None) -> str:
    source = Path.cwd()
    files = _package_files(source)
    tag, pure = wheel_tag(files)
    distribution = f"{NAME}-{version(source)}"
    info = f"{distribution}.dist-info"
    files[f"{info}/METADATA"] = _metadata(source).encode()
    files[f"{info}/WHEEL"] = (
        "Wheel-Version: 1.0\n"
        "Generator: corvex build_backend\n"
        f"Root-Is-Purelib: {'true' if pure else 'false'}\n"
        f"Tag: {tag}\n"
    ).encode()
    files[f"{info}/top_level.txt"] = f"{NAME}\n".encode()
    record = f"{info}/RECORD"
    name = f"{distribution}-{tag}.whl"
    with zipfile.ZipFile(Path(wheel_directory) / name, "w") as archive:
        lines = []
        for path, data in files.items():
            _add(archive, path, data)
            lines.append(_record_line(path, data))
        lines.append(f"{record},,\n")
        _add(archive, record, "".join(lines).encode())
    return name


def build_sdist(sdist_directory: str, config_settings=None) -> str:
    """The sources, VERSION included, without a library copied into the package."""
    source = Path.cwd()
    distribution = f"{NAME}-{version(source)}"
    members: List[Tuple[str, bytes]] = [
        ("pyproject.toml", (source / "pyproject.toml").read_bytes()),
        ("build_backend.py", (source / "build_backend.py").read_bytes()),
        ("VERSION", f"{version(source)}\n".encode()),
        ("PKG-INFO", _metadata(source).encode()),
    ]
    members += _package_files(source, library=False).items()
    name = f"{distribution}.tar.gz"
    with tarfile.open(Path(sdist_directory) / name, "w:gz", format=tarfile.PAX_FORMAT) as archive:
        for path, data in members:
            member = tarfile.TarInfo(f"{distribution}/{path}")
            member.size = len(data)
            member.mode = 0o644
            member.mtime = int(os.environ.get("SOURCE_DATE_EPOCH", "315532800"))
            archive.addfile(member, io.BytesIO(data))
    return name
