#include "vantor/qvarray.hpp"

#include <algorithm>
#include <utility>

#include "vantor/diagnostic.hpp"
#include "vantor/handle.hpp"
#include "vantor/text.hpp"

namespace {

[[noreturn]] void raise(const char* catalog, const char* key, std::vector<std::string> args = {}) {
  vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create(catalog, key, std::move(args)));
}

bool isScalarNumber(const qvArray& value) {
  return value.numel() == 1 && (value.isNumeric() || value.type() == qvArray::Type::Logical);
}

}  // namespace

qvArray qvArray::scalar(double value) { return doubles(1, 1, {value}); }

qvArray qvArray::logical(bool value) {
  qvArray result;
  result.type_ = Type::Logical;
  result.rows_ = result.cols_ = 1;
  result.data_ = std::vector<bool>{value};
  return result;
}

qvArray qvArray::int32(std::int32_t value) {
  qvArray result;
  result.type_ = Type::Int32;
  result.rows_ = result.cols_ = 1;
  result.data_ = std::vector<std::int32_t>{value};
  return result;
}

qvArray qvArray::uint32(std::uint32_t value) {
  qvArray result;
  result.type_ = Type::UInt32;
  result.rows_ = result.cols_ = 1;
  result.data_ = std::vector<std::uint32_t>{value};
  return result;
}

qvArray qvArray::text(std::string_view utf8) { return text(vn::utf8ToUtf16(utf8)); }

qvArray qvArray::text(std::u16string utf16) {
  qvArray result;
  result.type_ = Type::Char;
  // The empty text is 0-by-0, as the scripting side writes it.
  result.rows_ = utf16.empty() ? 0 : 1;
  result.cols_ = utf16.size();
  result.data_ = std::move(utf16);
  return result;
}

qvArray qvArray::textVector(const std::vector<std::u16string>& texts) {
  qvArray result = texts.empty() ? cell(0, 0) : cell(1, texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) result.cellAt(i) = text(texts[i]);
  return result;
}

qvArray qvArray::cell(std::size_t rows, std::size_t cols) {
  qvArray result;
  result.type_ = Type::Cell;
  result.rows_ = rows;
  result.cols_ = cols;
  result.data_ = std::vector<qvArray>(rows * cols);
  return result;
}

qvArray qvArray::structure(const std::vector<std::string>& fieldNames) {
  for (auto it = fieldNames.begin(); it != fieldNames.end(); ++it) {
    if (std::find(fieldNames.begin(), it, *it) != it) raise("vantor:qv", "DuplicateField", {*it});
  }
  qvArray result;
  result.type_ = Type::Struct;
  result.rows_ = result.cols_ = 1;
  result.fields_ = fieldNames;
  result.data_ = std::vector<qvArray>(fieldNames.size());
  return result;
}

qvArray qvArray::objects(std::string className, std::size_t rows, std::size_t cols) {
  qvArray result;
  result.type_ = Type::Object;
  result.rows_ = rows;
  result.cols_ = cols;
  result.data_ = std::vector<vn::mi::ObjectRef>(rows * cols);
  result.objectClass_ = std::move(className);
  return result;
}

qvArray qvArray::doubles(std::size_t rows, std::size_t cols, std::vector<double> values) {
  if (values.size() != rows * cols) {
    raise("vantor:qv", "SizeMismatch",
          {std::to_string(rows), std::to_string(cols), std::to_string(values.size())});
  }
  qvArray result;
  result.type_ = Type::Double;
  result.rows_ = rows;
  result.cols_ = cols;
  result.data_ = std::move(values);
  return result;
}

bool qvArray::isNumeric() const {
  return type_ == Type::Double || type_ == Type::Int32 || type_ == Type::UInt32;
}

std::string qvArray::className() const {
  switch (type_) {
    case Type::Empty:
    case Type::Double:
      return "double";
    case Type::Logical:
      return "logical";
    case Type::Int32:
      return "int32";
    case Type::UInt32:
      return "uint32";
    case Type::Char:
      return "char";
    case Type::Cell:
      return "cell";
    case Type::Struct:
      return "struct";
    case Type::Object:
      return objectClass_;
  }
  return "unknown";
}

double qvArray::toDouble() const {
  if (!isScalarNumber(*this)) wrongType("double scalar");
  return toDoubles().front();
}

bool qvArray::toLogical() const {
  if (!isScalarNumber(*this)) wrongType("logical scalar");
  return toDoubles().front() != 0.0;
}

std::vector<double> qvArray::toDoubles() const {
  return std::visit(
      [this](const auto& values) -> std::vector<double> {
        using T = std::decay_t<decltype(values)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<T, std::vector<double>> ||
                             std::is_same_v<T, std::vector<bool>> ||
                             std::is_same_v<T, std::vector<std::int32_t>> ||
                             std::is_same_v<T, std::vector<std::uint32_t>>) {
          return std::vector<double>(values.begin(), values.end());
        } else {
          wrongType("numeric");
        }
      },
      data_);
}

std::u16string qvArray::toUtf16() const {
  if (isEmpty()) return {};
  if (!isText()) wrongType("char row");
  return std::get<std::u16string>(data_);
}

std::string qvArray::toUtf8() const { return vn::utf16ToUtf8(toUtf16()); }

std::vector<std::u16string> qvArray::toTextVector() const {
  if (type_ != Type::Cell)
    return type_ == Type::Empty ? std::vector<std::u16string>{}
                                : std::vector<std::u16string>{toUtf16()};
  std::vector<std::u16string> texts;
  for (const qvArray& element : std::get<std::vector<qvArray>>(data_)) {
    if (!element.isText()) wrongType("cell of char rows");
    texts.push_back(element.toUtf16());
  }
  return texts;
}

const qvArray& qvArray::cellAt(std::size_t index) const {
  if (type_ != Type::Cell) wrongType("cell");
  checkIndex(index);
  return std::get<std::vector<qvArray>>(data_)[index];
}

qvArray& qvArray::cellAt(std::size_t index) {
  return const_cast<qvArray&>(std::as_const(*this).cellAt(index));
}

const std::vector<std::string>& qvArray::fieldNames() const {
  if (type_ != Type::Struct) wrongType("struct");
  return fields_;
}

bool qvArray::hasField(std::string_view name) const {
  return type_ == Type::Struct && std::find(fields_.begin(), fields_.end(), name) != fields_.end();
}

const qvArray& qvArray::field(std::string_view name) const {
  const auto& names = fieldNames();
  auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) raise("vantor:qv", "UnknownField", {std::string(name)});
  return std::get<std::vector<qvArray>>(data_)[static_cast<std::size_t>(it - names.begin())];
}

void qvArray::setField(std::string_view name, qvArray value) {
  const auto& names = fieldNames();
  auto& values = std::get<std::vector<qvArray>>(data_);
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) {
    values[static_cast<std::size_t>(it - names.begin())] = std::move(value);
    return;
  }
  // Assigning a new field adds it, as the scripting side does.
  values.push_back(std::move(value));
  fields_.emplace_back(name);
}

const std::string& qvArray::objectClass() const {
  if (type_ != Type::Object) wrongType("object");
  return objectClass_;
}

const vn::mi::ObjectRef& qvArray::objectRef(std::size_t index) const {
  if (type_ != Type::Object) wrongType("object");
  checkIndex(index);
  return std::get<std::vector<vn::mi::ObjectRef>>(data_)[index];
}

void qvArray::setObject(std::size_t index, vn::mi::ObjectRef ref) {
  if (type_ != Type::Object) wrongType("object");
  checkIndex(index);
  std::get<std::vector<vn::mi::ObjectRef>>(data_)[index] = std::move(ref);
}

vn::mi::Handle& qvArray::objectAt(std::size_t index) const {
  vn::mi::Handle* object = objectRef(index).get();
  if (!object) raise("vantor:mi", "InvalidObject");
  return *object;
}

void qvArray::checkIndex(std::size_t index) const {
  if (index >= numel()) {
    raise("vantor:qv", "IndexOutOfRange", {std::to_string(index), std::to_string(numel())});
  }
}

void qvArray::wrongType(const char* wanted) const {
  raise("vantor:qv", "WrongType", {wanted, className()});
}

void omSetClassOfHeterogeneousArray(qvArray& array) {
  array.objectClass();  // raises for a value that is no object array
  array.setHeterogeneous(true);
}

SharedQv makeSharedQv(qvArray value) { return std::make_shared<qvArray>(std::move(value)); }
