"""The package as Python packages are: its version, real signatures, stubs that match it, the
errors Python raises for what went wrong, and the site folder it installs to."""
import ast
import importlib.util
import inspect
import pathlib
import subprocess
import sys

import pytest

import vantor
from conftest import CLI, CONTROLLER, SOURCE

PUBLIC_CLASSES = [vantor.Model, vantor.Object, vantor.ObjectList, vantor.Connection]


def public_methods(cls):
    return {name: member for name, member in vars(cls).items()
            if inspect.isfunction(member) and not name.startswith("_")}


def test_the_version_is_the_packages():
    assert vantor.__version__ == subprocess.run([str(CLI), "--version"], capture_output=True,
                                                text=True).stdout.split()[1]


def test_every_function_and_method_has_a_real_signature():
    assert str(inspect.signature(vantor.open)) == "(path: 'str') -> 'Model'"
    assert list(inspect.signature(vantor.Model.compile).parameters) == [
        "self", "target", "accelerated", "sync"]
    assert inspect.signature(vantor.Model.compile).parameters["target"].default == "none"
    for cls in PUBLIC_CLASSES:
        for name, method in public_methods(cls).items():
            inspect.signature(method)  # raises where there is none
            assert "vantor._vantor" not in (method.__doc__ or ""), name
    model = vantor.open(str(CONTROLLER))
    assert list(inspect.signature(model.save).parameters) == ["path"]


def stub_tree():
    path = pathlib.Path(vantor.__file__).parent / "__init__.pyi"
    return ast.parse(path.read_text())


def stub_arguments(function):
    arguments = function.args
    names = [a.arg for a in arguments.posonlyargs + arguments.args + arguments.kwonlyargs]
    if arguments.vararg:
        names.append("*" + arguments.vararg.arg)
    if arguments.kwarg:
        names.append("**" + arguments.kwarg.arg)
    return names


def signature_arguments(callable_):
    names = []
    for parameter in inspect.signature(callable_).parameters.values():
        prefix = {parameter.VAR_POSITIONAL: "*", parameter.VAR_KEYWORD: "**"}.get(parameter.kind, "")
        names.append(prefix + parameter.name)
    return names


def test_the_stubs_hold_every_public_name_with_its_signature():
    tree = stub_tree()
    functions = {node.name: node for node in tree.body if isinstance(node, ast.FunctionDef)}
    classes = {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}
    for name in vantor.__all__:
        assert name in functions or name in classes, name
        if name in functions:
            assert stub_arguments(functions[name]) == signature_arguments(getattr(vantor, name)), name
    for cls in PUBLIC_CLASSES:
        methods = {node.name: node for node in classes[cls.__name__].body
                   if isinstance(node, ast.FunctionDef)}
        for name, method in public_methods(cls).items():
            assert stub_arguments(methods[name]) == signature_arguments(method), (cls, name)
    error = classes["ModelFileNotFoundError"]
    assert [base.id for base in error.bases] == ["Error", "FileNotFoundError"]


def test_errors_are_the_ones_python_raises_for_what_went_wrong(tmp_path):
    missing = tmp_path / "missing.model.json"
    with pytest.raises(FileNotFoundError) as raised:
        vantor.open(str(missing))
    assert isinstance(raised.value, vantor.Error)
    assert raised.value.filename == str(missing) and raised.value.id == "vantor:modelfile:CannotRead"
    # A file that is there but is no model file stays an Error of its own.
    (tmp_path / "bad.json").write_text("{")
    with pytest.raises(vantor.Error) as bad:
        vantor.open(str(tmp_path / "bad.json"))
    assert not isinstance(bad.value, (FileNotFoundError, ValueError))

    mapping = vantor.open(str(CONTROLLER)).mapping
    with pytest.raises(ValueError) as refused:
        mapping.DeploymentType = "component"
    assert isinstance(refused.value, vantor.Error)
    lines = refused.value.message.splitlines()
    assert lines[0].endswith("Unsupported deployment type: component")
    assert lines[1] == 'Allowed: "Unset", "Component", "Subcomponent". Did you mean "Component"?'
    assert mapping.DeploymentType == "Component", "a refused value changes nothing"
    with pytest.raises(ValueError) as kind:
        mapping.Outports[0].setMessageCustomizationKind("posix message")
    assert "POSIX Message" in str(kind.value)
    with pytest.raises(TypeError):
        mapping.DeploymentType = 5


def site_folder():
    spec = importlib.util.spec_from_file_location("site_folder", SOURCE / "python" / "site_folder.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.site_folder


def test_it_installs_where_the_interpreter_looks_for_the_prefix(tmp_path):
    folder = site_folder()
    # Debian's interpreter searches these for /usr and /usr/local.
    for prefix in ("/usr", "/usr/local"):
        if sys.base_prefix == "/usr":
            assert str(pathlib.Path(prefix) / folder(prefix)) in sys.path, prefix
    # Any other prefix gets the folder a venv there searches.
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--without-pip", str(venv)], check=True)
    searched = subprocess.run([str(venv / "bin" / "python"), "-c", "import sys; print(sys.path)"],
                              capture_output=True, text=True, check=True).stdout
    assert str(venv / folder(str(venv))) in searched
