"""Prints the folder, relative to PREFIX, where this interpreter looks for packages installed
under PREFIX: Debian's dist-packages for /usr and /usr/local, a venv's site-packages for any
other prefix (so that a prefix that is a venv gets the package in it).

    python3 site_folder.py PREFIX
"""
import os
import sys
import sysconfig


def site_folder(prefix):
    prefix = os.path.normpath(os.path.abspath(prefix))
    schemes = sysconfig.get_scheme_names()
    base = prefix
    if prefix == os.path.normpath(sys.base_prefix) and "deb_system" in schemes:
        scheme = "deb_system"
    elif prefix == "/usr/local" and "posix_local" in schemes:
        scheme, base = "posix_local", "/usr"  # Debian's scheme adds the "local" itself
    else:
        scheme = "posix_prefix"
    folder = sysconfig.get_path("platlib", scheme, {"base": base, "platbase": base,
                                                    "installed_base": base,
                                                    "installed_platbase": base})
    return os.path.relpath(folder, prefix)


if __name__ == "__main__":
    print(site_folder(sys.argv[1]))
