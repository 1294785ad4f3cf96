/*
 * Builds one handle-class object per port kind as a function-local static, handing it the matching
 * mapping's defineClass to declare the class's members.
 */
#include "mapping/MessagePortClasses.hpp"

#include "mapping/MessagePortMapping.hpp"

namespace codemapping_cpp {

template <class P>
vn::mi::HandleClass& messagePortClass() {
  static vn::mi::HandleClass handleClass(MessagePortTraits<P>::kShortName, "",
                                         &MessagePortMapping<P>::defineClass);
  return handleClass;
}

template vn::mi::HandleClass& messagePortClass<Inport>();
template vn::mi::HandleClass& messagePortClass<Outport>();

}  // namespace codemapping_cpp
