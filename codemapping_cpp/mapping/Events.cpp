#include "mapping/Events.hpp"

namespace codemapping_cpp::events {

namespace {
// Created at load time, kept until unload.
CppModelMappingSignal changeSignal;
}  // namespace

boost::signals2::connection connectCppModelMappingEvent(
    const CppModelMappingSignal::slot_type& slot) {
  return changeSignal.connect(slot, boost::signals2::at_back);
}

}  // namespace codemapping_cpp::events
