#pragma once

// Values from the text a user types: read as the type a property's setter or a method's input
// declares.
#include <string>

#include <vantor/classsystem.hpp>
#include <vantor/qvarray.hpp>

namespace vantor_cli {

struct ValueType {
  vn::mi::ValueKind kind = vn::mi::ValueKind::Unknown;
  std::string typeText;  // names the enumeration or the class for those kinds
  bool list = false;     // a list of objects of the class typeText names ("" when unknown)
};

// What a set of the property takes. A property declared "any" takes what it holds now.
ValueType setterType(const vn::mi::PropInfo& property, const qvArray& current);
// What a method input of this type text takes.
ValueType inputType(const std::string& typeText);
// "int32", "text", "one of \"A\", \"B\"", "an object of class C", "a list of C objects", ...
std::string typeWords(const ValueType& type);
// The short form for signatures and listings: "int32", "text", the enumeration's or the class's
// name, "list of C", "texts", ...
std::string typeName(const ValueType& type);

// What a value is for, in messages: "Period", "argument 2 of map".
struct ValueTarget {
  std::string name;
  bool isArgument = false;
};

// Reads `text` as a value of `type`. Numbers must be finite. For objects, "null" is none,
// "@PATH" the object at PATH from `root` ("@" the root itself), and "new:CLASS{JSON}" a new
// object of CLASS whose properties are set from their saved form. Bad text raises
// "vantor:cli:BadValue" or "vantor:cli:ObjectExpected", saying what the target takes.
qvArray valueFromText(const std::string& text, const ValueType& type, const qvArray& root,
                      const ValueTarget& target);

}  // namespace vantor_cli
