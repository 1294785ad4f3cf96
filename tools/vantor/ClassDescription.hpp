#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <vantor/classsystem.hpp>
#include <vantor/qvarray.hpp>

#include "ValueText.hpp"

namespace vantor_cli {

// The class and the superclasses the class system knows, each once, the class first.
std::vector<vn::mi::HandleClass*> classLineage(vn::mi::HandleClass& cls);

// The class of an object as a user needs it to edit the object: its superclasses, every
// property with the type a set takes, access, flags in words, feature switch and allowed
// values where the class answers them, the methods with their signatures, and the events.
// Properties a switched-off feature hides are listed as not offered. `object` is one object,
// or a list, whose class is described.
nlohmann::ordered_json describeObject(const qvArray& object);
// The values a set of the property takes: the enumeration's, or what the class's
// "allowed<Name>s" method answers for `object`; none when neither says.
std::vector<std::string> allowedValues(const vn::mi::PropInfo& property, const ValueType& type,
                                       const qvArray* object);
// "name(input types) -> output type", the inputs after the object.
std::string signature(const vn::mi::MethodInfo& method);

void printDescription(const nlohmann::ordered_json& description, std::ostream& out);

}  // namespace vantor_cli
