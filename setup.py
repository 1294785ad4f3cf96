"""Builds the Python package "vantor": its compiled part, libvantor and the plug-in come from a
CMake build of this project, made here (pip install --no-build-isolation .) or taken from an
existing build folder named by $CODEMAPPING_BUILD_DIR (the build's own wheel)."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = pathlib.Path(__file__).resolve().parent


def version():
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"project\(codemapping_cpp VERSION ([0-9.]+)", text).group(1)


def cmake_build(folder):
    """Configures and builds the package folder of a build of its own, without tests."""
    subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(folder), "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", "-DCODEMAPPING_TESTS=OFF",
                    "-DCODEMAPPING_INSTALL=OFF", f"-DPython3_EXECUTABLE={sys.executable}"],
                   check=True)
    jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4")
    subprocess.run(["cmake", "--build", str(folder), "--target", "vantor-python-sources",
                    "-j", jobs], check=True)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        given = os.environ.get("CODEMAPPING_BUILD_DIR")
        folder = pathlib.Path(given) if given else pathlib.Path(self.build_temp) / "cmake"
        if not given:
            cmake_build(folder)
        built = folder / "python" / "vantor"
        target = pathlib.Path(self.get_ext_fullpath(ext.name)).parent
        target.mkdir(parents=True, exist_ok=True)
        # The module, libvantor, the plug-in and the stubs, as files: the wheel holds no links.
        for path in built.iterdir():
            if path.suffix == ".so" or ".so." in path.name or path.suffix == ".pyi":
                shutil.copyfile(path.resolve(), target / path.name)


setup(
    version=version(),
    packages=["vantor"],
    package_dir={"vantor": "python/vantor"},
    package_data={"vantor": ["py.typed"]},
    ext_modules=[Extension("vantor._vantor", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
