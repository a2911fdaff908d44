"""Where the package finds its library."""

import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

import corvex

PACKAGE = Path(corvex.__file__).parent


def _import_corvex(cwd, **environment):
    env = {k: v for k, v in os.environ.items() if k not in ("CORVEX_LIBRARY", "PYTHONPATH")}
    env.update(environment, PYTHONPATH=str(cwd))
    return subprocess.run([sys.executable, "-c", "import corvex; print(corvex.library_path)"],
                          cwd=cwd, env=env, capture_output=True, text=True)


@pytest.fixture
def installed(tmp_path):
    """A copy of the package with the library beside it."""
    if not os.path.isfile(corvex.library_path):
        pytest.skip("the library was found by its soname, not as a file")
    copy = tmp_path / "corvex"
    shutil.copytree(PACKAGE, copy, ignore=shutil.ignore_patterns("__pycache__", "*.so*"))
    shutil.copy(corvex.library_path, copy / "libcorvex-json.so.1")
    return tmp_path


def test_the_library_beside_the_package_is_found(installed):
    found = _import_corvex(installed)
    assert found.returncode == 0, found.stderr
    assert found.stdout.strip() == str(installed / "corvex" / "libcorvex-json.so.1")


@pytest.mark.parametrize("chosen, complaint", [
    ("/nowhere/libcorvex-json.so.1", "corvex needs libcorvex-json: set CORVEX_LIBRARY"),
    ("libc.so.6", "libc.so.6 is not libcorvex-json: it lacks corvex_json_free"),
])
def test_corvex_library_names_the_one_file_to_load(installed, chosen, complaint):
    # Not the copy beside the package: a choice that fails is said to fail.
    found = _import_corvex(installed, CORVEX_LIBRARY=chosen)
    assert found.returncode != 0
    assert f"ImportError: {complaint}" in found.stderr and chosen in found.stderr
