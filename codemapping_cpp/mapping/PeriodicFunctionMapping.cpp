#include "mapping/PeriodicFunctionMapping.hpp"

#include <algorithm>
#include <array>

#include <boost/lexical_cast.hpp>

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
    if (!singleName) {
      const auto digits = boost::lexical_cast<std::array<char, 16>>(taskId);
      name_.append(digits.begin(), std::ranges::find(digits, '\0'));
    }
    naming_ = naming;
  }
  setVantorEntryPointFunctionName(name_);
}

}  // namespace codemapping_cpp
