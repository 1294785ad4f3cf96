#include "mapping/MappingEvents.hpp"

#include <vector>

#include <vantor/events.hpp>
#include <vantor/script.hpp>

#include "mapping/StepArgumentCache.hpp"

namespace codemapping_cpp {

void MappingEvents::fireEvent(const vn::mi::Handle* object, const std::string& eventName) {
  std::vector<qvArray> noOutputs;
  // Listeners' errors are theirs; the change that fired the event stands.
  (void)vnsvFEVAL_NoThrow("notify", 0, noOutputs, {object->toM(), qvArray::text(eventName)});
}

void MappingEvents::fireEvent(const vn::mi::Handle* object, const std::string& eventName,
                              const std::u16string& sourceText, bool /*flag*/,
                              const vn::mi::Handle* /*other*/) {
  const qvArray value = object->toM();
  vn::mi::Handle& source = value.objectAt(0);
  const vn::MappingEventData payload("tessal.dictionary.MappingEventData", &source, sourceText,
                                     eventName);
  const obex::Symbol name = eventName.empty() ? obex::Symbol() : obex::Symbol::intern(eventName);
  vn::mi::notify(source, obex::COSGetPublicClient(), name, payload);
}

void MappingEvents::fireEventClearCache(CachedArgSpecs& cache) { cache.clear(); }

}  // namespace codemapping_cpp
