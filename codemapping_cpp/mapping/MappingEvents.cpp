/*
 * Announces mapping changes to listeners and then, when the object is a model mapping, to the
 * change signal. One fireEvent overload goes through the script function "notify", the other sends
 * a native notification that carries the source text. Both take the object's control block first,
 * because listeners run in between and may delete the object. Announcements of periodic functions
 * use the second overload, once per function name.
 */
#include "mapping/MappingEvents.hpp"

#include <memory>
#include <span>
#include <vector>

#include <boost/lexical_cast.hpp>

#include <vantor/events.hpp>
#include <vantor/script.hpp>
#include <vantor/text.hpp>

#include "mapping/CppModelMapping.hpp"
#include "mapping/Events.hpp"
#include "mapping/StepArgumentCache.hpp"

namespace codemapping_cpp {

namespace {

// Events fired on a model mapping also go to the change signal, unless a listener has deleted
// the mapping meanwhile.
void emitIfModelMapping(const vn::mi::HandleControl& fired, const std::string& eventName,
                        const std::u16string& sourceText) {
  // The cast yields null for an object of another type as well as for a null pointer, so neither
  // reaches the signal.
  if (const auto* mapping = dynamic_cast<const CppModelMapping*>(fired.object))
    events::emitCppModelMappingEvent(*mapping, eventName, sourceText);
}

}  // namespace

void MappingEvents::fireEvent(const vn::mi::Handle* object, const std::string& eventName) {
  // Holding the control block by shared pointer keeps it readable after the listeners return;
  // object itself must not be used from then on.
  const std::shared_ptr<vn::mi::HandleControl> fired = object->control();
  std::vector<qvArray> noOutputs;
  // Listeners' errors are theirs; the change that fired the event stands.
  (void)vnsvFEVAL_NoThrow("notify", 0, noOutputs, {object->toM(), qvArray::text(eventName)});
  emitIfModelMapping(*fired, eventName, u"");
}

void MappingEvents::fireEvent(const vn::mi::Handle* object, const std::string& eventName,
                              const std::u16string& sourceText, bool /*flag*/,
                              const vn::mi::Handle* /*other*/) {
  const std::shared_ptr<vn::mi::HandleControl> fired = object->control();
  const qvArray value = object->toM();
  vn::mi::Handle& source = value.objectAt(0);
  const vn::MappingEventData payload("tessal.dictionary.MappingEventData", &source, sourceText,
                                     eventName);
  const obex::Symbol name = eventName.empty() ? obex::Symbol() : obex::Symbol::intern(eventName);
  vn::mi::notify(source, obex::COSGetPublicClient(), name, payload);
  emitIfModelMapping(*fired, eventName, sourceText);
}

void MappingEvents::fireEventForPeriodicFunction(const CppModelMapping* mapping, bool combined,
                                                 bool singleTasking, const std::string& eventName,
                                                 int tid) {
  if (!mapping) return;
  static constexpr const char16_t* kCombined[] = {u"Step"};
  static constexpr const char16_t* kSeparate[] = {u"Output", u"Update"};
  const std::span<const char16_t* const> names =
      combined ? std::span<const char16_t* const>(kCombined) : kSeparate;
  // With separate functions and tid 2, a multitasking model announces "Output2" then "Update2"; a
  // single-tasking one announces plain "Output" and "Update".
  const std::u16string suffix =
      singleTasking ? u"" : vn::utf8ToUtf16(boost::lexical_cast<std::string>(tid));
  const vn::mi::WeakRef<const CppModelMapping> alive(mapping);
  for (const char16_t* name : names) {
    // Checked before each name, since a listener to "Output" may delete the mapping, and firing
    // "Update" would then use a dangling pointer.
    if (!alive) return;
    fireEvent(mapping, eventName, name + suffix, true, nullptr);
  }
}

void MappingEvents::fireEventClearCache(CachedArgSpecs& cache) { cache.clear(); }

}  // namespace codemapping_cpp
