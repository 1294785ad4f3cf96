import os
import pathlib
import subprocess
import sys

import pytest

import vantor

SOURCE = pathlib.Path(os.environ.get("VANTOR_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
EXAMPLES = SOURCE / "examples"
CONTROLLER = EXAMPLES / "controller.model.json"
# The folder the package was found in, for the interpreters the tests start.
PACKAGE_PARENT = str(pathlib.Path(vantor.__file__).parents[1])
# The command line of the same build.
CLI = pathlib.Path(os.environ["VANTOR_CLI"])


@pytest.fixture
def model():
    return vantor.open(str(CONTROLLER))


@pytest.fixture
def cli():
    def run(*arguments, check=True):
        return subprocess.run([str(CLI), *map(str, arguments)], check=check,
                              capture_output=True, text=True)
    return run


@pytest.fixture
def python():
    """Runs a snippet in a fresh interpreter, where no plug-in is loaded yet."""
    def run(code):
        return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                              env={**os.environ, "PYTHONPATH": PACKAGE_PARENT})
    return run
