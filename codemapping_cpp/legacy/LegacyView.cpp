/*
 * Keeps the legacy prototype-control parameter working for models whose settings live in a C++
 * mapping. Reading returns the object attached to the model, or else builds a new one from the
 * mapping through script calls. Writing goes the other way: the object's values are copied into a
 * usable mapping, and the model's slot is then emptied or given an object. Loading wraps writing,
 * turning exceptions into diagnostics and settling who owns the object.
 */
#include "legacy/LegacyView.hpp"

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/legacy.hpp>
#include <vantor/model.hpp>
#include <vantor/script.hpp>
#include <vantor/tessalmapping_core.hpp>
#include <vantor/text.hpp>
#include <vantor/vantorversion.hpp>

#include "host/ScriptCalls.hpp"
#include "host/ScriptObjects.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "validation/CppValidation.hpp"

namespace codemapping_cpp {

namespace {

constexpr const char* kDefaultConstructor = "GXL.ModelCPPDefaultClass";
constexpr const char* kArgsClassName = "GXL.ModelCPPArgsClass";
constexpr const char* kArgsObjectFromStep =
    "tessal.mapping.internal.StepFunctionMapping.getModelCPPArgsClass";
constexpr const char* kSyncPorts = "tessal.mapping.internal.syncPortsForCppMapping";
constexpr const char* kPrototypeFromObject =
    "tessal.mapping.internal.StepFunctionMapping.getPrototypeFromGXLFcnClass";
constexpr const char* kInitFunctionName = "InitFunctionName";

// ---- The mapping's values that the parameter shows

// The code function name of the first output mapping; "step" when there is none or it is empty.
std::u16string readStepName(CppModelMapping& mapping) {
  const PeriodicFunctionMapping* first = mapping.getOutputFcnsVecMutable().front();
  const std::u16string name = first ? first->getCodeFunctionName() : std::u16string();
  // The fallback exists only in what is read; the mapping itself keeps its empty name.
  return name.empty() ? u"step" : name;
}

// Only a mapping with one output mapping tells which one is the step function.
void writeStepName(CppModelMapping& mapping, const std::u16string& name) {
  CppModelMapping::PeriodicList& outputs = mapping.getOutputFcnsVecMutable();
  // With no output mapping, or with two, the name is dropped without an error, although
  // readStepName still answers from the first of several.
  if (outputs.size() == 1) outputs.front()->setCodeFunctionName(name);
}

// The code function name of the first one-shot entry; empty when there is none.
std::u16string readInitName(CppModelMapping& mapping) {
  const EntryPointMapping* first = mapping.getInitializationFcnsVecMutable().front();
  return first ? first->getCodeFunctionName() : std::u16string();
}

void writeInitName(CppModelMapping& mapping, const std::u16string& name) {
  if (EntryPointMapping* first = mapping.getInitializationFcnsVecMutable().front())
    first->setCodeFunctionName(name);
}

CppModelMapping* activeMapping(const VNRootBD& model) {
  // Null when the model has no mapping manager or its active mapping is of another class. Reading
  // uses this lookup; writing and clearing go through the stricter usableMapping.
  const vn::MappingManager* manager = tessalmapping_core::getMappingManager(&model);
  return manager ? dynamic_cast<CppModelMapping*>(
                       manager->getActiveModelMapping(CppModelMapping::getKey()))
                 : nullptr;
}

// The model's C++ mapping when the parameter is answered from it, else null. A loading model
// has none: its mapping is not valid yet.
CppModelMapping* usableMapping(const VNRootBD& model) {
  if (!VNRootBDAPI::getIsKVBTarget(model) || !CppValidation::UsesCppMapping(&model, false))
    return nullptr;
  CppModelMapping* mapping = CppValidation::getMappingIfValid(&model, true);
  // A mapping without one-shot entries counts as unusable too, so a write then attaches the object
  // to the model instead.
  return mapping && !mapping->getInitializationFcnsVecMutable().empty() ? mapping : nullptr;
}

// ---- Script calls

std::vector<qvArray> callMethod(const char* method, const UDInterface& object,
                                std::vector<qvArray> arguments = {}) {
  // The object goes in front as the method's first input; the list is a by-value copy, so the
  // caller's stays as it was.
  arguments.insert(arguments.begin(), object.toM());
  return vn::mi::callMethod(method, arguments);
}

std::u16string textFromMethod(const UDInterface& object, const char* method) {
  const std::vector<qvArray> outputs = callMethod(method, object);
  return outputs.empty() ? std::u16string() : ScriptCalls::wideTextResult(outputs.front());
}

void callScript(const char* function, const std::vector<qvArray>& inputs) {
  std::vector<qvArray> outputs;
  if (const auto error = vnsvFEVAL_NoThrow(function, 0, outputs, inputs))
    vnsvThrowIExceptionFromDiagnostic(*error);
}

// The legacy object of class `className` that a script made, taken from the scripting side:
// it outlives the script value, and no one holds it but the one it is given to.
std::unique_ptr<UDInterface> takeFromScript(const qvArray& value, const std::string& className) {
  // Nothing is held yet, hence the null: an object that C++ already owns is refused here, before
  // the calls below change any ownership.
  auto& object = takeableFromM<UDInterface>(value, className, nullptr);
  object.takeOverFromM();
  object.disownFromCpp();
  return std::unique_ptr<UDInterface>(&object);
}

// Setters whose failures are raised together at the end: the last one's error.
class DeferredCalls {
 public:
  void call(const UDInterface& object, const char* method, std::vector<qvArray> arguments) {
    try {
      callMethod(method, object, std::move(arguments));
    } catch (const vn::IException& error) {
      // A later failure replaces an earlier one: if the setters of the step name and of the
      // initialize name both fail, only the second error is raised. Exceptions of other types pass
      // straight through.
      lastError_ = error.diagnostic();
    }
  }
  // Has to be called once the setters are done; otherwise the stored error is lost with this
  // helper.
  void raiseLastError() const {
    if (lastError_) vnsvThrowIExceptionFromDiagnostic(*lastError_);
  }

 private:
  std::optional<vn::Diagnostic> lastError_;
};

// ---- Reading the parameter

std::unique_ptr<UDInterface> objectFromMapping(CppModelMapping& mapping, const VNRootBD& model) {
  const qvArray handle = qvArray::scalar(model.getHandle());
  // The step name is never empty, thanks to its fallback, but the initialize name can be, and is
  // then left out below.
  const std::u16string stepName = readStepName(mapping);
  const std::u16string initName = readInitName(mapping);
  std::unique_ptr<UDInterface> object;
  DeferredCalls deferred;
  // Without a step prototype a default object is made, named and given its ports; with one, the
  // script builds an argument-list object that receives both names at once.
  if (!mapping.isStepFcnPrototypePresent()) {
    object =
        takeFromScript(ScriptCalls::callForOne(kDefaultConstructor, {qvArray::text(""), handle}),
                       kDefaultConstructor);
    // A failure here waits until the object is filled, whereas one in the port synchronization
    // below raises at once.
    deferred.call(*object, "setStepMethodName", {qvArray::text(stepName)});
    callScript(kSyncPorts, {object->toM()});
  } else {
    object = takeFromScript(
        ScriptCalls::callForOne(kArgsObjectFromStep,
                                {qvArray::text(stepName), qvArray::text(initName), handle}),
        kArgsClassName);
  }
  const CppClassReference& reference = *mapping.getCppClassReference();
  // Empty names are skipped, so the object keeps what its constructor gave it. Errors of these two
  // setters are not deferred and overtake one that is still waiting.
  if (const std::u16string name = reference.getClassname(); !name.empty())
    callMethod("setClassName", *object, {qvArray::text(name)});
  if (const std::u16string name = reference.getClassNamespace(); !name.empty())
    callMethod("setNamespace", *object, {qvArray::text(name)});
  if (!initName.empty())
    deferred.call(*object, "setPropValue",
                  {qvArray::text(kInitFunctionName), qvArray::text(initName)});
  // The unique_ptr still owns the object, so raising here deletes it: the caller gets a completed
  // object or an exception, not a half-filled one.
  deferred.raiseLastError();
  return object;
}

// ---- Writing the parameter

bool isOfClass(const UDInterface& object, const char* className) {
  return DAUtils::checkIsa(&object, UDInterface::kPackage, className);
}

// A default step function's object with the names of a void one; names that cannot be copied
// stay at their defaults.
std::unique_ptr<UDInterface> defaultObjectFor(const UDInterface& voidObject) {
  std::unique_ptr<UDInterface> made =
      takeFromScript(ScriptCalls::callForOne(kDefaultConstructor, {}), kDefaultConstructor);
  constexpr std::pair<const char*, const char*> kNames[] = {
      {"getStepMethodName", "setStepMethodName"},
      {"getClassName", "setClassName"},
      {"getNamespace", "setNamespace"}};
  for (const auto& [getter, setter] : kNames) {
    // Each name has its own try block, so if the class name cannot be copied, the namespace still
    // is.
    try {
      callMethod(setter, *made, {qvArray::text(textFromMethod(voidObject, getter))});
    } catch (const vn::IException&) {
    }
  }
  return made;
}

// Files of host version 7.1 and earlier left an argument-list object's initialize function
// unnamed, which meant the model's name followed by "_initialize".
std::optional<vn::Diagnostic> nameInitializeOfOlderFile(const VNRootBD& model,
                                                        UDInterface& object) {
  static const vnu::VantorVersion kLastUnnamingVersion = *vnu::VantorVersion::parse("7.1");
  const vnu::VantorVersion version = model.getFileVantorVersion();
  // Version 7.1 itself still gets the name, a later one does not, and a file without a valid
  // version is left alone.
  if (!version.isValid() || version > kLastUnnamingVersion ||
      !isOfClass(object, UDInterface::kArgsClass))
    return std::nullopt;
  try {
    // A model called "Pump" gets "Pump_initialize".
    object.setE(kInitFunctionName, vn::utf16ToUtf8(model.getName()) + "_initialize");
  } catch (const std::bad_alloc&) {
    // Both failures are returned as diagnostics, on which writeParameter stops before it touches
    // the mapping or the attached object.
    return vn::Diagnostic::outOfMemory();
  } catch (const vn::IException&) {
    return vn::Diagnostic::create("Vantor:Engine", "GXLCGFcnProtoCtlArgData", {""});
  }
  return std::nullopt;
}

using MappingWrite = std::function<void(CppModelMapping&)>;

// What an object sets in the mapping, read from it before anything is written.
std::vector<MappingWrite> writesOf(UDInterface& object, const VNRootBD& model) {
  // The getters run while this list is being built and only the setters are postponed, so a script
  // error raises before the mapping has changed.
  std::vector<MappingWrite> writes;
  const auto write = [&writes](void (*setter)(CppModelMapping&, const std::u16string&),
                               std::u16string text) {
    writes.emplace_back([setter, text = std::move(text)](CppModelMapping& m) { setter(m, text); });
  };
  const auto writeUnlessEmpty = [&write](void (*setter)(CppModelMapping&, const std::u16string&),
                                         std::u16string text) {
    if (!text.empty()) write(setter, std::move(text));
  };
  if (isOfClass(object, UDInterface::kArgsClass)) {
    // Both names of an argument-list object are written even when empty, so an empty initialize
    // name clears the mapping's. The names further down are skipped when empty.
    write(writeStepName,
          ScriptCalls::wideTextResult(ScriptCalls::callForOne(
              kPrototypeFromObject, {object.toM(), qvArray::scalar(model.getHandle())})));
    write(writeInitName, vn::utf8ToUtf16(object.getE(kInitFunctionName)));
    // Unlocking waits its turn in the list, after the two names. The closure refers to the object
    // itself, so the list must not outlive it.
    if (object.isLocked())
      writes.emplace_back([&object](CppModelMapping&) { object.setLocked(false); });
  } else if (isOfClass(object, UDInterface::kDefaultClass)) {
    // A default object supplies no initialize name here, so the mapping keeps the one it has.
    writeUnlessEmpty(writeStepName, textFromMethod(object, "getStepMethodName"));
  }
  writeUnlessEmpty([](CppModelMapping& m,
                      const std::u16string& name) { m.getCppClassReference()->setClassname(name); },
                   textFromMethod(object, "getClassName"));
  writeUnlessEmpty(
      [](CppModelMapping& m, const std::u16string& name) {
        m.getCppClassReference()->setClassNamespace(name);
      },
      textFromMethod(object, "getNamespace"));
  return writes;
}

// Listeners of each change may change the mapping; one that deletes it ends the writes.
void applyToMapping(CppModelMapping& mapping, UDInterface& object, const VNRootBD& model) {
  const std::vector<MappingWrite> writes = writesOf(object, model);
  // Checked again before each write, because any of them may run listeners that delete the
  // mapping.
  const vn::mi::WeakRef<CppModelMapping> alive(&mapping);
  for (const MappingWrite& write : writes)
    if (alive) write(mapping);
}

std::optional<vn::Diagnostic> clearParameter(VNRootBD& model) {
  if (CppModelMapping* mapping = usableMapping(model)) {
    const vn::mi::WeakRef<CppModelMapping> alive(mapping);
    writeInitName(*mapping, u"");
    // An empty step name reads back as "step" through readStepName.
    if (alive) writeStepName(*mapping, u"");
  }
  // Detaching, and marking the model as changed, happen only when an object was attached.
  if (!model.getGXLCPPFcnClass()) return std::nullopt;
  model.setGXLCPPFcnClass(nullptr);
  return sbd_dirtyNotUpdatingBlockMTimes(&model, true);
}

std::optional<vn::Diagnostic> writeParameter(VNRootBD& model, UDInterface& given) {
  std::unique_ptr<UDInterface> converted;
  // A void object is swapped for a default one carrying its names; the given object stays with
  // whoever owns it.
  if (isOfClass(given, UDInterface::kVoidClass)) converted = defaultObjectFor(given);
  UDInterface& object = converted ? *converted : given;
  // Must come before the mapping and the model are touched, as a refusal returns at once; a
  // converted object is then freed by its unique_ptr.
  if (model.isLoading())
    if (auto refusal = nameInitializeOfOlderFile(model, object)) return refusal;
  // Decides what ends up on the model. Without a usable mapping the given object itself is
  // attached; with one, its values are copied and the slot is emptied. A converted object is
  // attached in both cases.
  CppModelMapping* mapping = usableMapping(model);
  if (mapping) applyToMapping(*mapping, object, model);
  // The former object goes only now, once the new state stands.
  if (converted)
    model.setGXLCPPFcnClass(converted.release()->getReference());
  else
    model.setGXLCPPFcnClass(mapping ? nullptr : given.getReference());
  // Runs after the new state is in place, so a diagnostic returned from here does not undo the
  // write.
  return sbd_dirtyNotUpdatingBlockMTimes(&model, true);
}

}  // namespace

UDInterface* LegacyView::gbd_GXLCPPFcnClass(VNRootBD* model, int /*unused*/) {
  if (!model) return nullptr;
  // An attached object wins over the mapping, and it stays with the model.
  if (UDInterface* attached = model->getGXLCPPFcnClass()) return attached;
  CppModelMapping* mapping = activeMapping(*model);
  if (!mapping || !VNRootBDAPI::getIsKVBTarget(*model)) return nullptr;
  // Released to the caller: nothing here keeps the new object or attaches it to the model, so each
  // such read builds another one.
  return objectFromMapping(*mapping, *model).release();
}

std::optional<vn::Diagnostic> LegacyView::setGXLCPPFcnClass(VNRootBD* model, UDInterface* object,
                                                            int /*unused*/) {
  if (!model) return std::nullopt;
  // A null object means clearing the parameter, while a null model is accepted and does nothing.
  return object ? writeParameter(*model, *object) : clearParameter(*model);
}

std::optional<vn::Diagnostic> LegacyView::loadGXLCPPFcnClass(VNRootBD* model, UDInterface* object) {
  // Owns the object from the first line, so it is freed on every way out unless the model turns
  // out to have kept it.
  std::unique_ptr<UDInterface> handed(object);
  std::optional<vn::Diagnostic> result;
  try {
    result = setGXLCPPFcnClass(model, object, 0);
  } catch (...) {
    // Exceptions of every type end here as a diagnostic, so that the ownership decision below is
    // still reached.
    result = vn::Diagnostic::fromCurrentException();
  }
  // Compares pointers to see whether the model kept this very object. After a copy into the
  // mapping, a conversion from a void object or a refusal it normally did not, and the object is
  // deleted on return. If both are null, the release does nothing.
  if (model && model->getGXLCPPFcnClass() == object) static_cast<void>(handed.release());
  return result;
}

}  // namespace codemapping_cpp
