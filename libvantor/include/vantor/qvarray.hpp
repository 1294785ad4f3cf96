#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vantor/export.hpp"

namespace vn::mi {
class Handle;
struct HandleControl;

// A script value's reference to a handle object. It shares the object's control block and
// never holds a raw pointer: when C++ deletes the object the reference reads as deleted, and
// when the scripting side owns the object the last reference deletes it.
class VANTOR_API ObjectRef {
 public:
  ObjectRef() = default;
  explicit ObjectRef(std::shared_ptr<HandleControl> control);
  ObjectRef(const ObjectRef& other);
  ObjectRef(ObjectRef&& other) noexcept;
  ObjectRef& operator=(ObjectRef other) noexcept;
  ~ObjectRef();

  bool isNull() const { return !control_; }
  // The object when it is alive, else nullptr (null reference or deleted object).
  Handle* get() const;
  bool isDeleted() const { return control_ && get() == nullptr; }
  const std::shared_ptr<HandleControl>& control() const { return control_; }
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
    return a.control_ == b.control_;
  }

 private:
  void swap(ObjectRef& other) noexcept { control_.swap(other.control_); }
  std::shared_ptr<HandleControl> control_;
};

}  // namespace vn::mi

// A script value: a two-dimensional array of one element type.
class VANTOR_API qvArray {
 public:
  enum class Type { Empty, Double, Logical, Int32, UInt32, Char, Cell, Struct, Object };

  // The empty 0-by-0 value.
  qvArray() = default;

  static qvArray scalar(double value);
  static qvArray logical(bool value);
  static qvArray int32(std::int32_t value);
  static qvArray uint32(std::uint32_t value);
  // A 1-by-N char row (UTF-16 units). The narrow form must be valid UTF-8.
  static qvArray text(std::string_view utf8);
  static qvArray text(std::u16string utf16);
  // A 1-by-N cell of char rows ("ObexFactoryString vector").
  static qvArray textVector(const std::vector<std::u16string>& texts);
  static qvArray cell(std::size_t rows, std::size_t cols);
  // A 1-by-1 struct with these fields (empty values), in this order.
  static qvArray structure(const std::vector<std::string>& fieldNames);
  // A rows-by-cols object array of a class, all elements null.
  static qvArray objects(std::string className, std::size_t rows, std::size_t cols);
  static qvArray doubles(std::size_t rows, std::size_t cols, std::vector<double> values);

  Type type() const { return type_; }
  std::size_t rows() const { return rows_; }
  std::size_t cols() const { return cols_; }
  std::size_t numel() const { return rows_ * cols_; }
  bool isEmpty() const { return numel() == 0; }
  bool isText() const { return type_ == Type::Char && rows_ <= 1; }
  bool isNumeric() const;
  // The type's name as the scripting side shows it ("double", "char", "cell", class name, ...).
  std::string className() const;

  // Conversions; a value of another kind raises "vantor:qv:WrongType".
  double toDouble() const;                           // numeric or logical scalar
  bool toLogical() const;                            // numeric or logical scalar
  std::vector<double> toDoubles() const;             // every numeric element
  std::u16string toUtf16() const;                    // char row, or empty
  std::string toUtf8() const;                        // char row, or empty
  std::vector<std::u16string> toTextVector() const;  // cell of char rows, or one char row

  // Cells.
  const qvArray& cellAt(std::size_t index) const;
  qvArray& cellAt(std::size_t index);

  // Structs (1-by-1).
  const std::vector<std::string>& fieldNames() const;
  bool hasField(std::string_view name) const;
  const qvArray& field(std::string_view name) const;
  void setField(std::string_view name, qvArray value);

  // Object arrays.
  const std::string& objectClass() const;
  bool isHeterogeneous() const { return heterogeneous_; }
  void setHeterogeneous(bool heterogeneous) { heterogeneous_ = heterogeneous; }
  const vn::mi::ObjectRef& objectRef(std::size_t index) const;
  void setObject(std::size_t index, vn::mi::ObjectRef ref);
  // The live object at index; a null or deleted element raises "vantor:mi:InvalidObject".
  vn::mi::Handle& objectAt(std::size_t index) const;

 private:
  using Storage =
      std::variant<std::monostate, std::vector<double>, std::vector<bool>,
                   std::vector<std::int32_t>, std::vector<std::uint32_t>, std::u16string,
                   std::vector<qvArray>, std::vector<vn::mi::ObjectRef>>;
  void checkIndex(std::size_t index) const;
  [[noreturn]] void wrongType(const char* wanted) const;

  Type type_ = Type::Empty;
  std::size_t rows_ = 0;
  std::size_t cols_ = 0;
  Storage data_;
  std::vector<std::string> fields_;  // struct field names; values in the cell storage
  std::string objectClass_;
  bool heterogeneous_ = false;
};

// Marks an object array as a heterogeneous array of its class.
VANTOR_API void omSetClassOfHeterogeneousArray(qvArray& array);

// Script values shared between owners; released when the last owner goes.
using SharedQv = std::shared_ptr<qvArray>;
VANTOR_API SharedQv makeSharedQv(qvArray value);
