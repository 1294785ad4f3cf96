// The model mapping's lists as scripting values.
#include <typeinfo>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>

#include "host/PackageNames.hpp"
#include "mapping/BlockMapping.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp {

namespace {

// The script class names come from the C++ types, and each one serves both for building arrays and
// for resolving handles, so reading and writing a list agree on the element class.
constexpr const char* kBlockMappingClass = scriptClassName<BlockMapping>;
constexpr const char* kEntryPointClass = scriptClassName<EntryPointMapping>;
constexpr const char* kPeriodicClass = scriptClassName<PeriodicFunctionMapping>;
constexpr const char* kVantorFunctionClass = scriptClassName<VantorFunctionMapping>;
constexpr const char* kHeterogeneous = "pelmo.mixin.Heterogeneous";

template <class T>
SharedQv listToM(const MappingList<T>& list, const char* elementClass) {
  if (list.empty()) return makeSharedQv(qvArray::objects(elementClass, 0, 0));
  qvArray array = qvArray::objects(elementClass, 1, list.size());
  bool heterogeneous = false;
  // The objects of one C++ class of this library are of one scripting class: each class is
  // asked once while it repeats.
  const std::type_info* asked = nullptr;
  std::size_t i = 0;
  for (const T* entry : list) {
    array.setObject(i++, entry->toM().objectRef(0));
    if (heterogeneous || (asked && *asked == typeid(*entry))) continue;
    asked = &typeid(*entry);
    heterogeneous = entry->getClass().derivesFrom(kHeterogeneous);
  }
  if (heterogeneous) omSetClassOfHeterogeneousArray(array);
  return makeSharedQv(std::move(array));
}

void warnSkipped(const char* elementClass, std::size_t position, const char* reason) {
  // The position comes in counted from zero and is reported counted from one, as scripts index:
  // element 0 is named as 1.
  vnsvReportAsWarning(vn::Diagnostic::create("tessaldictionary:mapping", "ListElementSkipped",
                                             {std::to_string(position + 1), elementClass, reason}));
}

// Having a parent is not enough to count as listed: the factory links a new mapping to its parent
// before any list holds it, and such a mapping must still be accepted.
template <class T>
bool isListedElsewhere(const T& element) {
  const CppModelMapping* parent = element.getParentMapping();
  return parent && parent->lists(element);
}

// Appends what the value holds of the element class. An object already in this list is kept
// once. An object that C++ holds elsewhere, or that another mapping lists, is not taken from
// there; an owning list takes over what it appends from the scripting side.
template <class T>
void appendFromM(MappingList<T>& list, const SharedQv& value, const char* elementClass) {
  // A null or non-object value changes nothing and gives no warning; in particular it does not
  // empty the list.
  if (!value || value->type() != qvArray::Type::Object) return;
  // Every element is resolved before any is appended: a deleted one raises with the list as it was.
  std::vector<T*> elements(value->numel());
  for (std::size_t i = 0; i < elements.size(); ++i)
    elements[i] = dynamic_cast<T*>(vn::mi::Handle::fromM(*value, elementClass, i));
  for (std::size_t i = 0; i < elements.size(); ++i) {
    T* element = elements[i];
    if (!element) {
      warnSkipped(elementClass, i, "it is not of that class");
      continue;
    }
    // Tested before ownership, because an entry this list already owns would otherwise be warned
    // about as belonging to another mapping. It also covers a value that names the same object
    // twice: the second one is passed over.
    if (list.contains(element)) continue;
    if (element->owner() == vn::mi::Owner::Cpp || isListedElsewhere(*element)) {
      warnSkipped(elementClass, i, "it belongs to another mapping");
      continue;
    }
    list.append(element);
  }
}

}  // namespace

SharedQv CppModelMapping::getInports() const { return listToM(inports_, kBlockMappingClass); }
// Adds to the list and does not replace it, as do the other setters here. With a listed and the
// value [a, b], the list ends as a, b; with the value [b] it still keeps a. To start afresh the
// list must be emptied first, for inports by unmapInports.
void CppModelMapping::setInports(const SharedQv& value) {
  appendFromM(inports_, value, kBlockMappingClass);
}
SharedQv CppModelMapping::getOutports() const { return listToM(outports_, kBlockMappingClass); }
void CppModelMapping::setOutports(const SharedQv& value) {
  appendFromM(outports_, value, kBlockMappingClass);
}
SharedQv CppModelMapping::getFcnCalls() const {
  return listToM(fcnCallInports_, kBlockMappingClass);
}
void CppModelMapping::setFcnCalls(const SharedQv& value) {
  appendFromM(fcnCallInports_, value, kBlockMappingClass);
}
SharedQv CppModelMapping::getOneShotFunctions() const {
  return listToM(oneShotFcns_, kEntryPointClass);
}
void CppModelMapping::setOneShotFunctions(const SharedQv& value) {
  appendFromM(oneShotFcns_, value, kEntryPointClass);
}
SharedQv CppModelMapping::getOutputFunctions() const {
  return listToM(outputFcns_, kPeriodicClass);
}
void CppModelMapping::setOutputFunctions(const SharedQv& value) {
  appendFromM(outputFcns_, value, kPeriodicClass);
}
SharedQv CppModelMapping::getVantorFunctions() const {
  return listToM(vantorFcns_, kVantorFunctionClass);
}
void CppModelMapping::setVantorFunctions(const SharedQv& value) {
  appendFromM(vantorFcns_, value, kVantorFunctionClass);
}
SharedQv CppModelMapping::getUpdateFunctions() const {
  return listToM(updateFcns_, kPeriodicClass);
}
// Output and update functions have the same element class, so the class check cannot tell them
// apart; the setter that is called decides which list is filled. One-shot and reset functions
// share a class in the same way.
void CppModelMapping::setUpdateFunctions(const SharedQv& value) {
  appendFromM(updateFcns_, value, kPeriodicClass);
}
SharedQv CppModelMapping::getResetFcns() const { return listToM(resetFcns_, kEntryPointClass); }
void CppModelMapping::setResetFcns(const SharedQv& value) {
  appendFromM(resetFcns_, value, kEntryPointClass);
}

}  // namespace codemapping_cpp
