"""Uses the package "vantor" as installed from its wheel: prints where it was found, then fails
on anything an installed package must have.

    python wheel_check.py EXAMPLES_FOLDER VERSION
"""
import inspect
import pathlib
import sys

import vantor

examples = pathlib.Path(sys.argv[1])
print(vantor.__file__)
assert vantor.__version__ == sys.argv[2], vantor.__version__
assert str(inspect.signature(vantor.open)) == "(path: 'str') -> 'Model'", inspect.signature(
    vantor.open)
assert (pathlib.Path(vantor.__file__).parent / "__init__.pyi").is_file()
assert (pathlib.Path(vantor.__file__).parent / "py.typed").is_file()
model = vantor.open(str(examples / "controller.model.json"))
assert model.mapping.CppClassReference.ClassName == "TorqueController"
assert "site-packages" in vantor.load_plugin()
try:
    vantor.open(str(examples / "no-such.model.json"))
except FileNotFoundError as error:
    assert isinstance(error, vantor.Error) and error.filename.endswith("no-such.model.json")
else:
    raise AssertionError("a missing file opened")
