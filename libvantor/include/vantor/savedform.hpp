#pragma once

// Values and objects in the form model files save them (docs/model-file.md), for tools that
// show them or take them from a user.
#include <memory>
#include <string>
#include <string_view>

#include "vantor/export.hpp"
#include "vantor/qvarray.hpp"

namespace vn {

class ModelMapping;
namespace mi {
class Handle;
}
namespace detail {
class GraphWriter;
}

// The objects of one mapping numbered as a save numbers them: every object that the saved
// properties reach from the mapping, once, from 1 in the order first met.
class VANTOR_API SavedObjects {
 public:
  explicit SavedObjects(const ModelMapping& mapping);
  ~SavedObjects();
  SavedObjects(const SavedObjects&) = delete;
  SavedObjects& operator=(const SavedObjects&) = delete;

  // The object's number; 0 for an object the saved form does not hold.
  int idOf(const mi::Handle& object) const;
  // The number of the object whose saved property meets this one first, the one it is saved
  // under; 0 for the mapping and for objects the saved form does not hold.
  int holderOf(const mi::Handle& object) const;

  // JSON text of a value in the saved encoding. An object array is written as a property
  // holds it ({"class", "refs", "heterogeneous"}) with "objects": the saved entries of its
  // objects and of the objects saved under them, by number; a reference to any other object is
  // a back reference. Objects the mapping does not hold are numbered after its own. Values a
  // model file cannot hold raise "vantor:modelfile:CannotSaveValue" or "NonFiniteValue";
  // `what` names the value in those messages.
  std::string valueText(const qvArray& value, const std::string& what);

 private:
  detail::GraphWriter& numbered() const;

  const ModelMapping& mapping_;
  std::unique_ptr<detail::GraphWriter> writer_;
};

// A new object of the class with its properties set in order from their saved values: a JSON
// object as "properties" of a saved object holds it. It refers to no saved object, so "refs"
// can hold only null. Errors raise "vantor:modelfile:..." naming `sourceName`, line and column.
VANTOR_API qvArray newObjectFromSavedForm(std::string_view className, std::string_view properties,
                                          const std::string& sourceName);

}  // namespace vn
