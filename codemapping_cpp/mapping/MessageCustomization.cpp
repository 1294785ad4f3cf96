#include "mapping/MessageCustomization.hpp"

#include <vantor/text.hpp>

namespace codemapping_cpp {

std::string MessageCustomization::getFullyQualifiedObexTypeName() const {
  return "Vantor.CppModelMapping.MessageCustomization";
}

std::string MessageCustomization::checkedText(std::string text) {
  (void)vn::utf8ToUtf16(text);
  return text;
}

// The scripting class is abstract: no constructor and no members of its own.
vn::mi::HandleClass& MessageCustomization::getObexClass() {
  static vn::mi::HandleClass handleClass("MessageCustomization", "", [](vn::mi::HandleClass& cls) {
    cls.addSuperclass("pelmo.mixin.Heterogeneous", 1, 0, 1);
  });
  return handleClass;
}

}  // namespace codemapping_cpp
