/*
 * Pairs the raw parent pointer with the parent's control block, which is asked before the pointer
 * is given out.
 */
#include "mapping/ParentLink.hpp"

#include "mapping/CppModelMapping.hpp"

namespace codemapping_cpp {

CppModelMapping* ParentLink::get() const {
  return control_ && control_->object ? parent_ : nullptr;
}

void ParentLink::set(CppModelMapping* parent) {
  parent_ = parent;
  control_ = parent ? parent->control() : nullptr;
}

}  // namespace codemapping_cpp
