#include "mapping/MappingUtils.hpp"

#include <vector>

#include <vantor/events.hpp>
#include <vantor/script.hpp>
#include <vantor/tessalmapping_core.hpp>

#include "mapping/CppModelMapping.hpp"

namespace codemapping_cpp {

void MappingUtils::fireEvent(const vn::mi::Handle* object, const std::string& eventName) {
  std::vector<qvArray> noOutputs;
  // Listeners' errors are theirs; the change that fired the event stands.
  (void)vnsvFEVAL_NoThrow("notify", 0, noOutputs, {object->toM(), qvArray::text(eventName)});
}

void MappingUtils::fireEvent(const vn::mi::Handle* object, const std::string& eventName,
                             const std::u16string& sourceText, bool /*flag*/,
                             const vn::mi::Handle* /*other*/) {
  const qvArray value = object->toM();
  vn::mi::Handle& source = value.objectAt(0);
  const vn::MappingEventData payload("tessal.dictionary.MappingEventData", &source, sourceText,
                                     eventName);
  const obex::Symbol name = eventName.empty() ? obex::Symbol() : obex::Symbol::intern(eventName);
  vn::mi::notify(source, obex::COSGetPublicClient(), name, payload);
}

std::vector<CppModelMapping*> MappingUtils::getCppMappings(VNRootBD* model) {
  const vn::MappingManager* manager = tessalmapping_core::getMappingManager(model);
  std::vector<CppModelMapping*> mappings;
  for (const std::string& key : {CppModelMapping::getKey()}) {
    mappings.push_back(manager ? dynamic_cast<CppModelMapping*>(manager->getActiveModelMapping(key))
                               : nullptr);
  }
  return mappings;
}

}  // namespace codemapping_cpp
