#pragma once

#include <optional>

#include <vantor/diagnostic.hpp>

#include "host/Export.hpp"

class VNRootBD;
class UDInterface;

namespace codemapping_cpp {

// The model parameter that holds the legacy function-prototype control object, answered from
// the model's C++ mapping. While the model has a usable C++ mapping (KVB target, uses the C++
// mapping, valid, an initialize entry) and is not loading, the parameter stores nothing of its
// own: a read builds an object from the mapping and a write applies the object to it. Otherwise
// the object is stored on the model, which owns it, until a sync migrates it. The integer
// arguments are not used.
class CODEMAPPING_API LegacyView {
 public:
  // The object attached to the model, which stays the model's; else a new object built from
  // the model's C++ mapping, which the caller owns and deletes (it has no other owner: hold it
  // in a std::unique_ptr; each read builds another); else null. A failing script call raises.
  static UDInterface* gbd_GXLCPPFcnClass(VNRootBD* model, int unused);

  // Replaces the parameter's object; null clears it. The caller keeps the object it gives
  // unless the model attaches it (then getAttachedModel() is the model, which owns it). A void
  // step function's object is stored as a default one with the same names. Nothing changes
  // until every value has been read: a failing script call raises and leaves the attached
  // object and the mapping as they were. The attached object itself may be given: it is applied
  // again, and stays attached unless the mapping took its settings over. Answers the dirty
  // marking's diagnostic, or the refusal of an older file's object.
  static std::optional<vn::Diagnostic> setGXLCPPFcnClass(VNRootBD* model, UDInterface* object,
                                                         int unused);

  // The object the model-file loader read, while the model loads: this owns it from the call
  // on, and either the model keeps it or it is deleted. What goes wrong is answered, never
  // raised, so that the loader can place it in the file.
  static std::optional<vn::Diagnostic> loadGXLCPPFcnClass(VNRootBD* model, UDInterface* object);
};

}  // namespace codemapping_cpp
