"""The package as `cmake --install` lays it out, for the interpreter that
built it."""
import os
import re
import runpy
import site
import subprocess
import sys

import pytest

from conftest import ROOT, example

install_dir = runpy.run_path(str(ROOT / "python" / "install_dir.py"))["install_dir"]


def test_the_install_folder_is_one_the_interpreter_looks_in(tmp_path):
    looked = {os.path.realpath(p) for p in sys.path}
    for prefix in (sys.prefix, site.getuserbase()):
        rel, on_path = install_dir(prefix)
        assert on_path, prefix
        if prefix == sys.prefix:
            assert os.path.realpath(os.path.join(prefix, rel)) in looked
    rel, on_path = install_dir(str(tmp_path))
    assert not on_path and rel.startswith("lib/")


def test_an_installed_package_imports_and_says_what_to_set(tmp_path):
    build = os.environ.get("KESTRA_BUILD")
    if not build:
        pytest.skip("needs the build folder (KESTRA_BUILD)")
    run = subprocess.run(["cmake", "--install", build, "--component", "python",
                          "--prefix", str(tmp_path)], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    # Not a prefix the interpreter looks in: the install says what to set.
    said = re.search(r"set\s+PYTHONPATH=(\S+)\s+to import kestra", run.stderr)
    assert said, run.stderr
    folder = said[1]
    assert folder.startswith(str(tmp_path))
    for name in ("py.typed", "_kestra.pyi", "__init__.py"):
        assert os.path.exists(os.path.join(folder, "kestra", name))
    env = dict(os.environ, PYTHONPATH=folder)
    check = subprocess.run(
        [sys.executable, "-c", "import kestra, sys; a = kestra.analyse(sys.argv[1]); "
         "print(kestra.__file__, a.status)", example("cantilever-sand.ks5d")],
        cwd=tmp_path, env=env, capture_output=True, text=True)
    assert check.returncode == 0, check.stderr
    file, status = check.stdout.split()
    assert file.startswith(folder) and status == "ok"
