/*
 * Fires mapping events and finds the active C++ mapping of a model. Each fireEvent overload
 * notifies listeners first and the change signal second, keeping the object's control block across
 * the two steps. The look-up goes through the model's mapping manager and changes nothing itself.
 */
#include "mapping/MappingUtils.hpp"

#include <memory>
#include <vector>

#include <vantor/events.hpp>
#include <vantor/script.hpp>
#include <vantor/tessalmapping_core.hpp>

#include "mapping/CppModelMapping.hpp"
#include "mapping/Events.hpp"

namespace codemapping_cpp {

namespace {

// Events fired on a model mapping also go to the change signal, unless a listener has deleted
// the mapping meanwhile.
void emitIfModelMapping(const vn::mi::HandleControl& fired, const std::string& eventName,
                        const std::u16string& sourceText) {
  // Reads the object through the control block, not through the caller's pointer, which may be
  // stale once listeners have run.
  if (const auto* mapping = dynamic_cast<const CppModelMapping*>(fired.object))
    events::emitCppModelMappingEvent(*mapping, eventName, sourceText);
}

}  // namespace

void MappingUtils::fireEvent(const vn::mi::Handle* object, const std::string& eventName) {
  const std::shared_ptr<vn::mi::HandleControl> fired = object->control();
  std::vector<qvArray> noOutputs;
  // Listeners' errors are theirs; the change that fired the event stands.
  (void)vnsvFEVAL_NoThrow("notify", 0, noOutputs, {object->toM(), qvArray::text(eventName)});
  emitIfModelMapping(*fired, eventName, u"");
}

void MappingUtils::fireEvent(const vn::mi::Handle* object, const std::string& eventName,
                             const std::u16string& sourceText, bool /*flag*/,
                             const vn::mi::Handle* /*other*/) {
  // Taken before the notification for the same reason as in the overload above: afterwards only
  // this block can tell whether the object still exists.
  const std::shared_ptr<vn::mi::HandleControl> fired = object->control();
  const qvArray value = object->toM();
  vn::mi::Handle& source = value.objectAt(0);
  const vn::MappingEventData payload("tessal.dictionary.MappingEventData", &source, sourceText,
                                     eventName);
  const obex::Symbol name = eventName.empty() ? obex::Symbol() : obex::Symbol::intern(eventName);
  vn::mi::notify(source, obex::COSGetPublicClient(), name, payload);
  emitIfModelMapping(*fired, eventName, sourceText);
}

// The result has one element per key, here exactly one, and is not empty when nothing is found.
// Callers must test the element itself for null.
std::vector<CppModelMapping*> MappingUtils::getCppMappings(VNRootBD* model) {
  const vn::MappingManager* manager = tessalmapping_core::getMappingManager(model);
  std::vector<CppModelMapping*> mappings;
  for (const std::string& key : {CppModelMapping::getKey()}) {
    // Null stands for a model without a manager and for an active mapping that is not a
    // CppModelMapping.
    mappings.push_back(manager ? dynamic_cast<CppModelMapping*>(manager->getActiveModelMapping(key))
                               : nullptr);
  }
  return mappings;
}

}  // namespace codemapping_cpp
