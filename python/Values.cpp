/*
 * Converts Python values to qvArray values of a declared type, and qvArray values back to Python's
 * own types. On the way in, toValue chooses a converter by the kind the setter or method declares,
 * and a mismatch ends in wrongType, which names the target. On the way out, fromValue goes by the
 * type the value itself has and calls itself through cellFrom and structFrom for nested contents.
 * The same model share is passed down at each level, so an object found deep in a struct still
 * keeps its model alive. Converting an object does not tie it to a model; joinObjectsTo does that
 * as a step of its own.
 */
#include "Values.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include <vantor/handle.hpp>

#include "Objects.hpp"

namespace py = pybind11;

namespace vantor_python {

namespace {

using vantor_cli::ValueType;
using vn::mi::ValueKind;

// Raises TypeError with the name of the value's Python class, so None is reported as NoneType. It
// does not return, which lets callers go straight on to the cast after their check.
[[noreturn]] void wrongType(const py::handle& value, const ValueType& type,
                            const std::string& target) {
  throw py::type_error(target + " takes " + vantor_cli::typeWords(type) + ", not " +
                       std::string(py::str(py::type::of(value).attr("__name__"))));
}

template <class Integer>
Integer integerFrom(const py::handle& value, const ValueType& type, const std::string& target) {
  // Python's bool is a subclass of int, so True would pass the first test alone and be stored as
  // 1.
  if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value))
    wrongType(value, type, target);
  // The range is checked in long long, which holds the limits of both int32 and uint32. Narrowing
  // first would turn 4294967296 into 0 for a uint32 and hide the overflow.
  const long long number = value.cast<long long>();
  if (number < std::numeric_limits<Integer>::min() || number > std::numeric_limits<Integer>::max())
    throw py::value_error(target + " takes " + vantor_cli::typeWords(type) + " from " +
                          std::to_string(std::numeric_limits<Integer>::min()) + " to " +
                          std::to_string(std::numeric_limits<Integer>::max()) + ", not " +
                          std::to_string(number));
  return static_cast<Integer>(number);
}

// Takes a float or an int, so 3 is stored as 3.0; a bool is refused although Python counts it as
// an int.
qvArray doubleFrom(const py::handle& value, const ValueType& type, const std::string& target) {
  if (py::isinstance<py::bool_>(value) ||
      !(py::isinstance<py::float_>(value) || py::isinstance<py::int_>(value)))
    wrongType(value, type, target);
  const double number = value.cast<double>();
  if (!std::isfinite(number)) throw py::value_error(target + " takes a finite number");
  return qvArray::scalar(number);
}

qvArray textFrom(const py::handle& value, const ValueType& type, const std::string& target) {
  if (!py::isinstance<py::str>(value)) wrongType(value, type, target);
  // The temporary string lives until the end of this statement, so the view stays valid while the
  // text is made from it.
  return qvArray::text(std::string_view(value.cast<std::string>()));
}

// None becomes an empty 0-by-0 array of the declared class. A single Object hands over its value
// as it is, even for a list type; its class is not compared with the declared one here.
qvArray objectsFrom(const py::handle& value, const ValueType& type, const std::string& target) {
  if (value.is_none()) return qvArray::objects(type.typeText, 0, 0);
  if (py::isinstance<Object>(value)) return value.cast<const Object&>().value();
  // A str is a sequence in Python too, so it is ruled out by name; otherwise its characters would
  // be taken for list items.
  if (!type.list || !py::isinstance<py::sequence>(value) || py::isinstance<py::str>(value))
    wrongType(value, type, target);
  const py::sequence items = value.cast<py::sequence>();
  qvArray objects = qvArray::objects(type.typeText, 1, items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!py::isinstance<Object>(items[i])) wrongType(items[i], type, target);
    objects.setObject(i, items[i].cast<const Object&>().value().objectRef(0));
  }
  return objects;
}

qvArray textsFrom(const py::handle& value, const ValueType& type, const std::string& target) {
  if (py::isinstance<py::str>(value)) return textFrom(value, type, target);
  if (!py::isinstance<py::sequence>(value)) wrongType(value, type, target);
  std::vector<std::u16string> texts;
  for (const py::handle item : value.cast<py::sequence>())
    texts.push_back(textFrom(item, type, target).toUtf16());
  return qvArray::textVector(texts);
}

// What an "any" value holds: the kind its Python type says.
qvArray anyFrom(const py::handle& value, const std::string& target) {
  // Bool has to be tested before int: True becomes a logical, while 1 becomes the double 1.0.
  if (py::isinstance<py::bool_>(value)) return qvArray::logical(value.cast<bool>());
  if (py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value))
    return doubleFrom(value, {ValueKind::Double}, target);
  if (py::isinstance<Object>(value) || value.is_none())
    return objectsFrom(value, {ValueKind::Object}, target);
  // What is left must be a str or a sequence of str, so a list of numbers or of Objects raises
  // TypeError.
  return textsFrom(value, {ValueKind::NarrowText}, target);
}

// One element becomes a plain float or int; any other count, zero included, becomes a list whose
// items are floats whatever the stored type.
py::object numberFrom(const qvArray& value) {
  if (value.numel() == 1) {
    if (value.type() == qvArray::Type::Double) return py::float_(value.toDouble());
    return py::int_(static_cast<long long>(value.toDouble()));
  }
  py::list numbers;
  for (const double number : value.toDoubles()) numbers.append(number);
  return numbers;
}

py::object cellFrom(const qvArray& value, const ModelShare& model) {
  py::list items;
  for (std::size_t i = 0; i < value.numel(); ++i) items.append(fromValue(value.cellAt(i), model));
  return items;
}

py::object structFrom(const qvArray& value, const ModelShare& model) {
  py::dict fields;
  for (const std::string& name : value.fieldNames())
    fields[py::str(name)] = fromValue(value.field(name), model);
  return fields;
}

}  // namespace

std::string pythonTypeName(const vantor_cli::ValueType& type) {
  switch (type.kind) {
    case ValueKind::Int32:
    case ValueKind::UInt32:
      return "int";
    case ValueKind::Double:
      return "float";
    case ValueKind::Logical:
      return "bool";
    case ValueKind::NarrowText:
    case ValueKind::WideText:
    case ValueKind::Enum:
      return "str";
    case ValueKind::Object:
      return type.list ? "list[Object]" : "Object | None";
    case ValueKind::Any:
      return "object";
    case ValueKind::Unknown:
      break;
  }
  // No kind of its own marks a list of strings, so the declared type text tells it apart.
  return type.typeText == vn::mi::kTypeStringVector ? "list[str]" : "object";
}

qvArray toValue(const py::handle& value, const ValueType& type, const std::string& target) {
  switch (type.kind) {
    case ValueKind::Int32:
      return qvArray::int32(integerFrom<std::int32_t>(value, type, target));
    case ValueKind::UInt32:
      return qvArray::uint32(integerFrom<std::uint32_t>(value, type, target));
    case ValueKind::Double:
      return doubleFrom(value, type, target);
    case ValueKind::Logical:
      if (!py::isinstance<py::bool_>(value)) wrongType(value, type, target);
      return qvArray::logical(value.cast<bool>());
    case ValueKind::NarrowText:
    case ValueKind::WideText:
    case ValueKind::Enum:
      return textFrom(value, type, target);
    case ValueKind::Object:
      return objectsFrom(value, type, target);
    case ValueKind::Any:
      return anyFrom(value, target);
    case ValueKind::Unknown:
      break;
  }
  // A type of unknown kind is read as a str or a sequence of str.
  return textsFrom(value, type, target);
}

py::object fromValue(const qvArray& value, const ModelShare& model, bool list) {
  switch (value.type()) {
    case qvArray::Type::Empty:
      return py::none();
    case qvArray::Type::Double:
    case qvArray::Type::Int32:
    case qvArray::Type::UInt32:
      return numberFrom(value);
    case qvArray::Type::Logical:
      return value.numel() == 1 ? py::object(py::bool_(value.toLogical())) : numberFrom(value);
    case qvArray::Type::Char:
      return py::str(value.toUtf8());
    case qvArray::Type::Cell:
      return cellFrom(value, model);
    case qvArray::Type::Struct:
      return structFrom(value, model);
    case qvArray::Type::Object:
      break;
  }
  // The list flag is tested before the count, so an empty list property gives an ObjectList of
  // size 0, while an empty single object gives None.
  if (list || value.numel() > 1) return py::cast(ObjectList(value, model));
  if (value.numel() == 0) return py::none();
  return py::cast(Object(value, model));
}

// Works on the Python-held Objects by reference, so the caller's own objects change. Items that
// are no Object are passed over, and sequences inside a sequence are not searched.
void joinObjectsTo(const ModelShare& model, const py::handle& value) {
  if (py::isinstance<Object>(value)) {
    value.cast<Object&>().joinModel(model);
    return;
  }
  if (py::isinstance<py::sequence>(value) && !py::isinstance<py::str>(value))
    for (const py::handle item : value.cast<py::sequence>())
      if (py::isinstance<Object>(item)) item.cast<Object&>().joinModel(model);
}

}  // namespace vantor_python
