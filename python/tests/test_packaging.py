"""The package as the build backend makes it: what a wheel holds, how it is tagged, and the
version it says it is."""

import base64
import hashlib
import shutil
import sys
import tarfile
import zipfile

import pytest

import corvex
from support import ROOT

PYTHON = ROOT / "python"
VERSION = (ROOT / "VERSION").read_text().strip()


@pytest.fixture
def source(tmp_path, monkeypatch):
    """A copy of the project's Python sources as a build frontend sees them, with the
    backend imported from it and the hooks run in it."""
    tree = tmp_path / "tree"
    shutil.copytree(PYTHON, tree / "python",
                    ignore=shutil.ignore_patterns("__pycache__", "*.so*", "tests"))
    shutil.copy(ROOT / "VERSION", tree / "VERSION")
    monkeypatch.chdir(tree / "python")
    monkeypatch.syspath_prepend(str(tree / "python"))
    sys.modules.pop("build_backend", None)
    import build_backend

    yield tree / "python", build_backend
    sys.modules.pop("build_backend", None)


def _wheel(backend, out):
    name = backend.build_wheel(str(out))
    return name, zipfile.ZipFile(out / name)


def test_the_package_in_the_tree_has_the_project_version():
    assert corvex.__version__ == VERSION


@pytest.mark.parametrize("library, tag, pure", [
    (None, "py3-none-any", "true"),
    ("libcorvex-json.so.1", "py3-none-PLATFORM", "false"),
    ("libcorvex-json.so", "py3-none-PLATFORM", "false"),
])
def test_a_wheel_is_tagged_for_its_platform_exactly_when_it_carries_the_library(
        source, tmp_path, library, tag, pure):
    tree, backend = source
    tag = tag.replace("PLATFORM", backend.platform_tag())
    if library:
        (tree / "corvex" / library).write_bytes(b"\x7fELF stand-in")
    name, wheel = _wheel(backend, tmp_path)
    assert name == f"corvex-{VERSION}-{tag}.whl"
    info = f"corvex-{VERSION}.dist-info"
    assert f"Root-Is-Purelib: {pure}\nTag: {tag}\n" in wheel.read(f"{info}/WHEEL").decode()
    if library:
        assert wheel.read(f"corvex/{library}") == b"\x7fELF stand-in"


def test_a_wheel_holds_the_package_its_version_and_a_record_of_every_file(source, tmp_path):
    tree, backend = source
    (tree / "corvex" / "__pycache__").mkdir(exist_ok=True)
    (tree / "corvex" / "__pycache__" / "codec.cpython-311.pyc").write_bytes(b"stale")
    _, wheel = _wheel(backend, tmp_path)
    info = f"corvex-{VERSION}.dist-info"
    names = set(wheel.namelist())
    modules = {f"corvex/{p.name}" for p in (PYTHON / "corvex").glob("*.py")}
    assert modules | {"corvex/py.typed", f"{info}/METADATA", f"{info}/RECORD"} <= names
    assert not any("__pycache__" in n for n in names)
    assert wheel.read("corvex/_version.py").decode() == f'version = "{VERSION}"\n'
    metadata = wheel.read(f"{info}/METADATA").decode()
    assert f"Name: corvex\nVersion: {VERSION}\n" in metadata
    assert "Requires-Python: >=3.9" in metadata

    record = [line.split(",") for line in wheel.read(f"{info}/RECORD").decode().splitlines()]
    assert {path for path, _, _ in record} == names
    for path, digest, size in record:
        if path == f"{info}/RECORD":
            assert (digest, size) == ("", "")
            continue
        data = wheel.read(path)
        expected = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=")
        assert (digest, int(size)) == (f"sha256={expected.decode()}", len(data)), path


def test_two_builds_of_the_same_files_are_the_same_bytes(source, tmp_path):
    _, backend = source
    (tmp_path / "a").mkdir()
    (tmp_path / "b").mkdir()
    name, _ = _wheel(backend, tmp_path / "a")
    _wheel(backend, tmp_path / "b")
    assert (tmp_path / "a" / name).read_bytes() == (tmp_path / "b" / name).read_bytes()


def test_a_source_archive_carries_its_version_and_no_library(source, tmp_path):
    tree, backend = source
    (tree / "corvex" / "libcorvex-json.so.1").write_bytes(b"\x7fELF stand-in")
    name = backend.build_sdist(str(tmp_path))
    assert name == f"corvex-{VERSION}.tar.gz"
    with tarfile.open(tmp_path / name) as archive:
        top = f"corvex-{VERSION}"
        names = set(archive.getnames())
        assert {f"{top}/VERSION", f"{top}/pyproject.toml", f"{top}/build_backend.py",
                f"{top}/corvex/__init__.py"} <= names
        assert not any("libcorvex-json" in n for n in names)
        assert archive.extractfile(f"{top}/VERSION").read().decode().strip() == VERSION
        stamped = archive.extractfile(f"{top}/corvex/_version.py").read().decode()
        assert stamped == f'version = "{VERSION}"\n'
