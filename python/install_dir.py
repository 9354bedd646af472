"""Where `cmake --install` puts the kestra package: a folder under the
install prefix that the interpreter running this looks in.

    python3 install_dir.py PREFIX    the folder, relative to PREFIX; a
                                     second line "not-on-path" when the
                                     interpreter looks in none of them
    python3 install_dir.py --check FOLDER
                                     exit 0 when the interpreter looks there
"""
import os
import site
import sys
import sysconfig


def looked_in():
    """Folders the interpreter takes packages from, those not made yet too
    (the user's site folder, ~/.local/lib/pythonX.Y/site-packages)."""
    folders = set(sys.path) | set(site.getsitepackages())
    if site.ENABLE_USER_SITE:
        folders.add(site.getusersitepackages())
    return {os.path.realpath(f) for f in folders if f}


def install_dir(prefix):
    """(folder relative to prefix, whether the interpreter looks there)."""
    version = f"python{sys.version_info[0]}.{sys.version_info[1]}"
    # Debian's for /usr/local and /usr, then any other interpreter's (a
    # virtual environment, ~/.local), then Debian's for its own packages.
    candidates = [f"lib/{version}/dist-packages", f"lib/{version}/site-packages",
                  "lib/python3/dist-packages"]
    seen = looked_in()
    for rel in candidates:
        if os.path.realpath(os.path.join(prefix, rel)) in seen:
            return rel, True
    own = sysconfig.get_path("platlib", "posix_prefix",
                             vars={"base": prefix, "platbase": prefix})
    return os.path.relpath(own, prefix), False


if __name__ == "__main__":
    if sys.argv[1] == "--check":
        sys.exit(0 if os.path.realpath(sys.argv[2]) in looked_in() else 1)
    rel, on_path = install_dir(sys.argv[1])
    print(rel if on_path else f"{rel}\nnot-on-path")
