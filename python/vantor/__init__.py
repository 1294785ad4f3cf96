"""Model files and their C++ mappings, through the plug-in the vantor command line loads.

    >>> import vantor
    >>> model = vantor.open("examples/controller.model.json")
    >>> model.mapping.CppClassReference.ClassName
    'TorqueController'
"""
import ast as _ast
import functools as _functools
import inspect as _inspect

from . import _vantor
from ._vantor import (Connection, Error, InvalidValueError, Model, ModelFileNotFoundError,
                      Object, ObjectList, WrongTypeError)

__version__ = _vantor.__version__
__all__ = ["Connection", "Error", "InvalidValueError", "Model", "ModelFileNotFoundError",
           "Object", "ObjectList", "WrongTypeError", "load_plugin", "max_file_size", "new",
           "open", "set_max_file_size"]


# pybind11 writes a function's signature as the first line of its doc, which inspect cannot
# read; each function here carries it as a real signature instead.

def _split(text):
    """The parts of a parameter list between commas outside brackets and quotes."""
    parts, depth, quote, start = [], 0, None, 0
    for at, c in enumerate(text):
        if quote:
            quote = None if c == quote else quote
        elif c in "'\"":
            quote = c
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:at].strip())
            start = at + 1
    if text[start:].strip():
        parts.append(text[start:].strip())
    return parts


def _annotation(text):
    return text.replace("vantor._vantor.", "").replace("vantor.", "")


def _parameter(text):
    kind = _inspect.Parameter.POSITIONAL_OR_KEYWORD
    if text.startswith("**"):
        kind, text = _inspect.Parameter.VAR_KEYWORD, text[2:]
    elif text.startswith("*"):
        kind, text = _inspect.Parameter.VAR_POSITIONAL, text[1:]
    text, _, default = text.partition("=")
    name, _, annotation = text.partition(":")
    value = _inspect.Parameter.empty
    if default.strip():
        value = _ast.literal_eval(default.strip())
    return _inspect.Parameter(name.strip(), kind, default=value,
                              annotation=_annotation(annotation.strip()) or
                              _inspect.Parameter.empty)


def _signature_and_doc(function):
    """The signature pybind11 wrote in the doc's first line, and the rest of the doc."""
    first, _, rest = (function.__doc__ or "").strip().partition("\n")
    name = function.__name__
    if not first.startswith(name + "("):
        return None, function.__doc__
    inside, _, answer = first[len(name) + 1:].rpartition(")")
    parameters = [_parameter(part) for part in _split(inside)]
    answer = answer.strip().removeprefix("->").strip()
    signature = _inspect.Signature(
        parameters, return_annotation=_annotation(answer) if answer else _inspect.Signature.empty)
    return signature, rest.strip()


def _with_signature(function):
    signature, doc = _signature_and_doc(function)
    if signature is None:
        return function

    @_functools.wraps(function)
    def call(*args, **kwargs):
        return function(*args, **kwargs)

    call.__signature__ = signature
    call.__doc__ = doc
    call.__module__ = __name__
    del call.__wrapped__  # the signature is this function's own
    return call


def _give_signatures():
    for name in ("load_plugin", "open", "new", "max_file_size", "set_max_file_size"):
        globals()[name] = _with_signature(getattr(_vantor, name))
    for cls in (Model, Object, ObjectList, Connection):
        cls.__module__ = __name__
        for name, member in list(vars(cls).items()):
            if callable(member) and not isinstance(member, type) and (
                    not name.startswith("__") or name in ("__len__", "__getitem__")):
                setattr(cls, name, _with_signature(member))


_give_signatures()
