"""Writes the type stubs (__init__.pyi) of the built package "vantor" from its own signatures.

    python3 make_stubs.py PACKAGE_PARENT_FOLDER
"""
import inspect
import pathlib
import sys

HEADER = '''# Type stubs of the package "vantor", written from the built module by python/make_stubs.py.
from typing import Any, Callable, Dict, List, Optional

__version__: str
'''

# What pybind11 names types that Python's typing calls otherwise.
RENAMES = {"function": "Callable[..., Any]", "kwargs": "Any", "args": "Any"}

# An object's properties and methods are the class system's, found when they are used.
DYNAMIC = {"__getattr__": "    def __getattr__(self, name: str) -> Any: ...",
           "__setattr__": "    def __setattr__(self, name: str, value: Any) -> None: ..."}


def plain(text):
    """A type as the stubs name it: the package's classes without their module."""
    return text.replace("vantor._vantor.", "").replace("vantor.", "")


def summary(doc):
    """The first paragraph of a doc, on one line."""
    return " ".join(inspect.cleandoc(doc).split("\n\n")[0].split())


def annotation(value):
    if value is inspect.Parameter.empty or value is inspect.Signature.empty:
        return None
    text = value if isinstance(value, str) else getattr(value, "__name__", repr(value))
    return RENAMES.get(plain(text), plain(text))


def parameters(signature):
    parts = []
    for parameter in signature.parameters.values():
        text = parameter.name
        if parameter.kind is parameter.VAR_POSITIONAL:
            text = "*" + text
        elif parameter.kind is parameter.VAR_KEYWORD:
            text = "**" + text
        if (shown := annotation(parameter.annotation)) and parameter.name != "self":
            text += ": " + shown
        if parameter.default is not parameter.empty:
            text += " = " + repr(parameter.default)
        parts.append(text)
    return ", ".join(parts)


def function(name, callable_, indent=""):
    signature = inspect.signature(callable_)
    answer = annotation(signature.return_annotation) or "Any"
    doc = inspect.getdoc(callable_)
    first = f'\n{indent}    """{summary(doc)}"""' if doc else ""
    body = " ..." if not first else f"{first}\n{indent}    ..."
    return f"{indent}def {name}({parameters(signature)}) -> {answer}:{body}\n"


def property_(name, value):
    doc = (value.fget.__doc__ or "").strip().splitlines()
    answer = plain(doc[0].rpartition("->")[2].strip()) if doc else "Any"
    return f"    @property\n    def {name}(self) -> {RENAMES.get(answer, answer)}: ...\n"


def class_(cls):
    bases = ", ".join(base.__name__ for base in cls.__bases__ if base is not object
                      and base.__name__ != "pybind11_object")
    lines = [f"class {cls.__name__}({bases}):" if bases else f"class {cls.__name__}:"]
    if cls.__doc__:
        lines.append(f'    """{summary(cls.__doc__)}"""')
    for name, value in sorted(vars(cls).items()):
        if isinstance(value, property):
            lines.append(property_(name, value).rstrip("\n"))
        elif name in DYNAMIC:
            lines.append(DYNAMIC[name])
        elif callable(value) and (not name.startswith("_") or name in (
                "__len__", "__getitem__", "__iter__", "__enter__", "__exit__", "__getattr__",
                "__setattr__")):
            try:
                lines.append(function(name, value, "    ").rstrip("\n"))
            except ValueError:
                lines.append(f"    def {name}(self, *args: Any, **kwargs: Any) -> Any: ...")
    if len(lines) == 1 + bool(cls.__doc__):
        lines.append("    ...")
    return "\n".join(lines) + "\n"


def errors(module):
    text = ""
    for name in ("Error", "InvalidValueError", "WrongTypeError", "ModelFileNotFoundError"):
        cls = getattr(module, name)
        bases = ", ".join(base.__name__ for base in cls.__bases__)
        text += f"class {name}({bases}):\n"
        text += f'    """{summary(cls.__doc__)}"""\n'
        if name == "Error":
            text += ("    id: str\n    message: str\n"
                     "    def __init__(self, id: str, message: str, arguments: tuple = ()) -> None: ...\n")
        if name == "ModelFileNotFoundError":
            text += "    filename: Optional[str]\n"
    return text


def stubs(module):
    text = HEADER + "\n" + errors(module)
    for name in ("Model", "Object", "ObjectList", "Connection"):
        text += "\n" + class_(getattr(module, name))
    text += "\n"
    for name in sorted(module.__all__):
        value = getattr(module, name)
        if inspect.isfunction(value):
            text += function(name, value)
    return text


def main(folder):
    sys.path.insert(0, folder)
    import vantor
    text = stubs(vantor)
    compile(text, "__init__.pyi", "exec")  # stubs that do not parse are no stubs
    (pathlib.Path(vantor.__file__).parent / "__init__.pyi").write_text(text)


if __name__ == "__main__":
    main(sys.argv[1])
