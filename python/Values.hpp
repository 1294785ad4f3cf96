#pragma once

// Values between Python and the class system: read as the type a setter or a method input
// declares, given back as Python's own types.

#include <pybind11/pybind11.h>

#include <vantor/qvarray.hpp>

#include "Objects.hpp"
#include "ValueText.hpp"

namespace vantor_python {

// A Python value as a value of `type`; a value of the wrong kind raises TypeError, a number out
// of range ValueError, both naming `target`.
qvArray toValue(const pybind11::handle& value, const vantor_cli::ValueType& type,
                const std::string& target);

// A class-system value as Python sees it: numbers, bools, texts, objects (None for none) of
// `model`, sequences of objects when `list` or when there are several, lists, dicts.
pybind11::object fromValue(const qvArray& value, const ModelShare& model, bool list = false);

// The Python type a value of `type` is given as: "int", "str", "Object", "list[str]", ...
std::string pythonTypeName(const vantor_cli::ValueType& type);

// The objects among a Python value handed to an object of `model` (an object, or a sequence
// of them) join it.
void joinObjectsTo(const ModelShare& model, const pybind11::handle& value);

}  // namespace vantor_python
