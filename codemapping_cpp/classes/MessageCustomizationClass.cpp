// The scripting class "Vantor.CppModelMapping.MessageCustomization", the abstract base of the
// customisations' classes: no constructor and no members of its own.
#include <vantor/classsystem.hpp>

#include "host/ClassDefinition.hpp"
#include "mapping/MessageCustomization.hpp"

namespace codemapping_cpp {

vn::mi::HandleClass& MessageCustomization::getObexClass() {
  return classObject<MessageCustomization>(
      [](vn::mi::HandleClass& cls) { cls.addSuperclass("pelmo.mixin.Heterogeneous", 1, 0, 1); });
}

}  // namespace codemapping_cpp
