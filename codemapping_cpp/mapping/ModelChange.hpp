#pragma once

#include <string>
#include <utility>

#include "host/Export.hpp"
#include "mapping/MappingUtils.hpp"

namespace codemapping_cpp {

class CppModelMapping;

// Marks the model of `parent` changed through its mapping manager; false when there is no
// parent or it has no manager (an object a script made on its own, a detached mapping).
CODEMAPPING_API bool markModelChanged(const CppModelMapping* parent);

// What a real change of a mapping object does: its model is marked changed and listeners of the
// object hear `event`, also when the object has no parent.
template <class Object>
void announceChange(const Object& object, const std::string& event) {
  markModelChanged(object.getParentMapping());
  MappingUtils::fireEvent(&object, event);
}

// A setter's store. Setters compare first: the current value again does nothing; a new value is
// stored and its change announced.
template <class Object, class Field, class Value>
void assignChange(Object& object, Field& field, Value&& value, const std::string& event) {
  if (field == value) return;
  field = std::forward<Value>(value);
  announceChange(object, event);
}

}  // namespace codemapping_cpp
