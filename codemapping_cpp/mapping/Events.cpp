/*
 * Passes model mapping events on to host code through one signal shared by the whole process.
 * Slots run in the order they were connected, on the thread that emits. An exception from a slot
 * ends as a warning here, so it does not reach the code that fired the event.
 */
#include "mapping/Events.hpp"

#include <vantor/diagnostic.hpp>

namespace codemapping_cpp::events {

namespace {
// Created at load time, kept until unload.
CppModelMappingSignal changeSignal;
}  // namespace

boost::signals2::connection connectCppModelMappingEvent(
    const CppModelMappingSignal::slot_type& slot) {
  return changeSignal.connect(slot, boost::signals2::at_back);
}

bool cppModelMappingEventIsFollowed() { return !changeSignal.empty(); }

void emitCppModelMappingEvent(const CppModelMapping& mapping, const std::string& eventName,
                              const std::u16string& sourceText) {
  try {
    changeSignal(&mapping, eventName, sourceText);
  } catch (...) {
    vn::Diagnostic warning =
        vn::Diagnostic::create("tessaldictionary:mapping", "ChangeSlotFailed", {eventName});
    // This must stay inside the handler, where the slot's exception is still the current one.
    warning.append(vn::Diagnostic::fromCurrentException());
    vnsvReportAsWarning(warning);
  }
}

}  // namespace codemapping_cpp::events
