/*
 * Turns a TID into a sample time through the model, then searches one periodic list for it. Both
 * public methods share findByTID and differ only in the list accessor they pass.
 */
#include "mapping/PeriodicFunctionLookup.hpp"

#include <optional>

#include <vantor/tessalmapping_core.hpp>

#include "mapping/CppModelMapping.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"

namespace codemapping_cpp {

namespace {

using PeriodicList = CppModelMapping::PeriodicList;

PeriodicFunctionMapping* findByTID(CppModelMapping* mapping, int tid,
                                   PeriodicList& (CppModelMapping::*list)()) {
  const VNRootBD* model = mapping ? mapping->getModel() : nullptr;
  if (!model) return nullptr;
  const std::optional<VNSampleTime> rate = tessalmapping_core::getTsFromTID(model, tid);
  if (!rate) return nullptr;
  // Period and offset must both match, with no tolerance: a function with period 0.1 and offset 0
  // does not serve a TID at period 0.1 and offset 0.05. Among equal entries the earliest in the
  // list wins.
  for (PeriodicFunctionMapping* function : (mapping->*list)())
    if (function->getPeriod() == rate->period && function->getOffset() == rate->offset)
      return function;
  return nullptr;
}

}  // namespace

PeriodicFunctionMapping* PeriodicFunctionLookup::findStepFcnByTID(CppModelMapping* mapping,
                                                                  int tid) {
  return findByTID(mapping, tid, &CppModelMapping::getOutputFcnsVecMutable);
}

PeriodicFunctionMapping* PeriodicFunctionLookup::findUpdateFcnByTID(CppModelMapping* mapping,
                                                                    int tid) {
  return findByTID(mapping, tid, &CppModelMapping::getUpdateFcnsVecMutable);
}

}  // namespace codemapping_cpp
