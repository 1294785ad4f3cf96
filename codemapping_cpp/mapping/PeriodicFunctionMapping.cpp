#include "mapping/PeriodicFunctionMapping.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "host/PackageNames.hpp"
#include "mapping/MappingUtils.hpp"

namespace codemapping_cpp {

const std::string PeriodicFunctionMapping::periodicFcnMappingEntityUpdatedMsg =
    "CppModelMappingPeriodicFcnMappingEntityUpdated";

PeriodicFunctionMapping::PeriodicFunctionMapping(const PeriodicFunctionMapping& other)
    : EntryPointMapping(other),
      period_(other.period_),
      offset_(other.offset_),
      mappedTo_(other.mappedTo_ ? std::make_shared<StepFunctionPrototype>(*other.mappedTo_)
                                : nullptr) {}

PeriodicFunctionMapping::~PeriodicFunctionMapping() { setMappedTo(nullptr); }

std::string PeriodicFunctionMapping::getFullyQualifiedObexTypeName() const {
  return scriptClassName<PeriodicFunctionMapping>;
}

void PeriodicFunctionMapping::setMappedTo(StepFunctionPrototype* prototype) {
  if (prototype == mappedTo_.get()) return;
  // A prototype that another mapping owns already is shared, never owned twice.
  if (prototype && !prototype->weak_from_this().expired()) {
    mappedTo_ = prototype->shared_from_this();
    return;
  }
  // shared_ptr deletes `prototype` itself when it cannot allocate its count.
  mappedTo_.reset(prototype);
}

void PeriodicFunctionMapping::setCodeFunctionName(const std::u16string& text) {
  if (text == getCodeFunctionName()) return;
  EntryPointMapping::setCodeFunctionName(text);
  MappingUtils::fireEvent(this, periodicFcnMappingEntityUpdatedMsg);
}

void PeriodicFunctionMapping::updateVantorFunctionName(int kind, bool singleName, int taskId) {
  const Naming naming{kind, singleName, taskId};
  if (naming_ != naming) {
    constexpr const char16_t* kBaseNames[] = {u"Step", u"Output", u"Update"};
    name_ = kind >= 0 && kind <= 2 ? kBaseNames[kind] : u"";
    if (!singleName) appendTaskId(name_, taskId);
    naming_ = naming;
  }
  setVantorEntryPointFunctionName(name_);
}

void PeriodicFunctionMapping::appendTaskId(std::u16string& name, int taskId) {
  std::array<char, 16> digits{};
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), taskId).ptr;
  // Widened in place: an append of a range of another character type makes a temporary string.
  const std::size_t at = name.size();
  name.resize(at + static_cast<std::size_t>(end - digits.data()));
  std::copy(static_cast<const char*>(digits.data()), end,
            name.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace codemapping_cpp
