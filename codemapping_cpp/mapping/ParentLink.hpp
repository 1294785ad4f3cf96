#pragma once

#include <memory>

#include <vantor/handle.hpp>

#include "host/Export.hpp"

namespace codemapping_cpp {

class CppModelMapping;

// A child's non-owning link to the model mapping that holds it. Scripts can link a free-standing
// object to any mapping, so the link reads as empty once that mapping is deleted instead of
// leaving a dangling pointer behind.
class CODEMAPPING_API ParentLink {
 public:
  CppModelMapping* get() const;
  void set(CppModelMapping* parent);

 private:
  CppModelMapping* parent_ = nullptr;
  std::shared_ptr<vn::mi::HandleControl> control_;  // the parent's; outlives it
};

}  // namespace codemapping_cpp
