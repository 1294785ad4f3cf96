#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <vantor/diagnostic.hpp>
#include <vantor/handle.hpp>

#include "calls/FunctionNames.hpp"
#include "calls/StepFunctionEdits.hpp"
#include "calls/StepFunctionQueries.hpp"
#include "host/Export.hpp"
#include "mapping/DDSUtils.hpp"
#include "mapping/HigherLayers.hpp"
#include "mapping/LegacyHooks.hpp"
#include "mapping/MappingEvents.hpp"
#include "mapping/PeriodicFunctionLookup.hpp"
#include "mapping/SyncHooks.hpp"
#include "mapping/ValidationHooks.hpp"

class VNRootBD;

namespace codemapping_cpp {

class BlockMapping;
class CppModelMapping;
class CachedArgSpecs;
class PeriodicFunctionMapping;

// The shared static operations under the names callers know them by. Each subsystem declares
// and documents its own; every member here forwards to one of them, and operations of the
// layers above mapping/ go through the interfaces those layers install (HigherLayers).
class CODEMAPPING_API MappingUtils {
 public:
  // ---- Events (MappingEvents)
  static void fireEvent(const vn::mi::Handle* object, const std::string& eventName) {
    MappingEvents::fireEvent(object, eventName);
  }
  static void fireEvent(const vn::mi::Handle* object, const std::string& eventName,
                        const std::u16string& sourceText, bool flag, const vn::mi::Handle* other) {
    MappingEvents::fireEvent(object, eventName, sourceText, flag, other);
  }
  static void fireEventForPeriodicFunction(const CppModelMapping* mapping, bool combined,
                                           bool singleTasking, const std::string& eventName,
                                           int tid) {
    MappingEvents::fireEventForPeriodicFunction(mapping, combined, singleTasking, eventName, tid);
  }
  static void fireEventsForPeriodicFunctions(const CppModelMapping* mapping, bool combined,
                                             bool singleTasking, const std::string& eventName,
                                             std::span<const std::int32_t> tids) {
    MappingEvents::fireEventsForPeriodicFunctions(mapping, combined, singleTasking, eventName,
                                                  tids);
  }
  static void fireEventClearCache(CachedArgSpecs& cache) {
    MappingEvents::fireEventClearCache(cache);
  }

  // ---- DDS reader and writer paths (DDSUtils)
  template <class P>
  static void updateDDSMapping(VNRootBD* diagram, const std::vector<BlockMapping*>& mappings,
                               bool isInport) {
    DDSUtils::updateDDSMapping<P>(diagram, mappings, isInport);
  }

  // ---- Function names in prototype texts (FunctionNames)
  static std::string extractFunctionName(const std::string& text) {
    return FunctionNames::extractFunctionName(text);
  }
  static std::string updateFunctionName(const std::string& text, const std::string& newName) {
    return FunctionNames::updateFunctionName(text, newName);
  }
  static std::string NormalizedName(const std::string& name) {
    return FunctionNames::NormalizedName(name);
  }

  // ---- Step-function argument queries on a prototype text (StepFunctionQueries)
  static void getStepFunctionArgName(const std::string& prototype, std::int32_t index,
                                     std::string& out) {
    StepFunctionQueries::getStepFunctionArgName(prototype, index, out);
  }
  static void getStepFunctionQualifier(const std::string& prototype, std::int32_t index,
                                       std::string& out) {
    StepFunctionQueries::getStepFunctionQualifier(prototype, index, out);
  }
  static void getStepFunctionArgCategory(const std::string& prototype, std::int32_t index,
                                         std::string& out) {
    StepFunctionQueries::getStepFunctionArgCategory(prototype, index, out);
  }
  static void getStepFunctionVNObjectType(double modelHandle, const std::string& prototype,
                                          std::int32_t index, std::string& out) {
    StepFunctionQueries::getStepFunctionVNObjectType(modelHandle, prototype, index, out);
  }
  static void getStepFunctionPortNum(double modelHandle, const std::string& prototype,
                                     std::int32_t index, std::int32_t& out) {
    StepFunctionQueries::getStepFunctionPortNum(modelHandle, prototype, index, out);
  }
  static void getStepFunctionNumArgs(const std::string& prototype, std::int32_t& out) {
    StepFunctionQueries::getStepFunctionNumArgs(prototype, out);
  }

  // ---- Edits of the step function's arguments (StepFunctionEdits)
  static bool addPortToStepFunctionMapping(const std::string& prototype,
                                           const std::string& blockPath, std::u16string& result) {
    return StepFunctionEdits::addPortToStepFunctionMapping(prototype, blockPath, result);
  }
  static bool removePortFromStepFunctionMapping(const std::string& prototype,
                                                const std::string& blockPath,
                                                std::u16string& result) {
    return StepFunctionEdits::removePortFromStepFunctionMapping(prototype, blockPath, result);
  }
  static bool updateStepFunctionMapping(double modelHandle, const std::string& prototype,
                                        std::u16string& result) {
    return StepFunctionEdits::updateStepFunctionMapping(modelHandle, prototype, result);
  }

  // ---- Periodic functions by TID (PeriodicFunctionLookup); the output list holds the step
  // functions, so the step and output look-ups are one
  static PeriodicFunctionMapping* findStepFcnByTID(CppModelMapping* mapping, const int tid) {
    return PeriodicFunctionLookup::findStepFcnByTID(mapping, tid);
  }
  static PeriodicFunctionMapping* findOutputFcnByTID(CppModelMapping* mapping, const int tid) {
    return PeriodicFunctionLookup::findStepFcnByTID(mapping, tid);
  }
  static PeriodicFunctionMapping* findUpdateFcnByTID(CppModelMapping* mapping, const int tid) {
    return PeriodicFunctionLookup::findUpdateFcnByTID(mapping, tid);
  }

  // ---- Synchronisation with the model (sync/ModelSync)
  // The whole-model pass at edit time; nothing without the synchronisation layer, as the
  // mapping's other notices from the host.
  static void runWholeModelPass(CppModelMapping& mapping) {
    if (SyncHooks* layer = HigherLayers::sync()) layer->runWholeModelPass(mapping);
  }
  // ---- Synchronisation with the compiled model (sync/CompileSync)
  // The terminate entry follows the model's setting; then "CppModelMappingSynced" fires.
  static void sync_TerminateFunction(CppModelMapping& mapping) {
    if (SyncHooks* layer = HigherLayers::sync()) layer->sync_TerminateFunction(mapping);
  }
  // The periodic and reset entries follow the compiled model.
  static void syncCompile(CppModelMapping& mapping) {
    if (SyncHooks* layer = HigherLayers::sync()) layer->syncPeriodicAndResetFunctions(mapping);
  }
  // The step function takes the prototype for code generation; a script error raises.
  static void syncPrototypeForCompile(PeriodicFunctionMapping* step) {
    if (SyncHooks* layer = HigherLayers::sync()) layer->syncPrototypeForCompile(step);
  }
  // Each function mapping gets the C implementation of its prototype; nothing for null.
  static void populateCImplementations(CppModelMapping* mapping) {
    SyncHooks* layer = HigherLayers::sync();
    if (layer && mapping) layer->populateCImplementations(*mapping);
  }

  // ---- Validation (validation/MappingLookup)
  static std::vector<CppModelMapping*> getCppMappings(VNRootBD* model) {
    return HigherLayers::validation().getCppMappings(model);
  }

  // ---- Names of the legacy function-prototype control object (legacy/LegacyNames)
  static void getPrototypefromLegacy(double modelHandle, std::string& prototype) {
    HigherLayers::legacy().getPrototypefromLegacy(modelHandle, prototype);
  }
  static std::optional<vn::Diagnostic> getInitilzerNameFromGXLFcnClass(double modelHandle,
                                                                       qvArray* result) {
    return HigherLayers::legacy().getInitilzerNameFromGXLFcnClass(modelHandle, result);
  }

  // ---- Taking over and deleting that object (legacy/LegacyMigration)
  static void migrateAndDeleteFPC(CppModelMapping& mapping) {
    HigherLayers::legacy().migrateAndDeleteFPC(mapping);
  }
  static void deleteFPC(CppModelMapping& mapping) { HigherLayers::legacy().deleteFPC(mapping); }
};

}  // namespace codemapping_cpp
