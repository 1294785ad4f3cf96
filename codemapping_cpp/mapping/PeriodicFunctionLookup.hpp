#pragma once

#include "host/Export.hpp"

namespace codemapping_cpp {

class CppModelMapping;
class PeriodicFunctionMapping;

// Finds the periodic function of a TID: the first mapping of the output (or update) list whose
// period and offset are exactly the sample time the TID runs at in the model's current
// compiled form. Null for a null mapping, one without a model, a model without a current
// compiled form, a TID outside it, and a sample time no mapping has.
class CODEMAPPING_API PeriodicFunctionLookup {
 public:
  static PeriodicFunctionMapping* findStepFcnByTID(CppModelMapping* mapping, int tid);
  static PeriodicFunctionMapping* findUpdateFcnByTID(CppModelMapping* mapping, int tid);
};

}  // namespace codemapping_cpp
