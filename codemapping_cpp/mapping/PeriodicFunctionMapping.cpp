#include "mapping/PeriodicFunctionMapping.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <string>
#include <string_view>

#include "host/PackageNames.hpp"
#include "mapping/MappingUtils.hpp"

namespace codemapping_cpp {

namespace {

constexpr std::size_t kMaxTaskIdLength = 11;  // "-2147483648"

// Writes the task id's decimal digits from `out` on; answers where they end.
char16_t* writeTaskId(int taskId, char16_t* out) {
  std::array<char, kMaxTaskIdLength> digits{};
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), taskId).ptr;
  return std::copy(static_cast<const char*>(digits.data()), end, out);
}

}  // namespace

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
  constexpr std::u16string_view kBaseNames[] = {u"Step", u"Output", u"Update"};
  const std::u16string_view base = kind >= 0 && kind <= 2 ? kBaseNames[kind] : u"";
  // Built on the stack: the passes name every periodic function at every compile, mostly as it
  // is named already.
  std::array<char16_t, std::size(u"Update") + kMaxTaskIdLength> text{};
  char16_t* end = std::ranges::copy(base, text.begin()).out;
  if (!singleName) end = writeTaskId(taskId, end);
  const std::u16string_view name(text.data(), static_cast<std::size_t>(end - text.data()));
  if (name != getVantorEntryPointFunctionName())
    setVantorEntryPointFunctionName(std::u16string(name));
}

void PeriodicFunctionMapping::appendTaskId(std::u16string& name, int taskId) {
  std::array<char16_t, kMaxTaskIdLength> digits{};
  name.append(digits.data(), writeTaskId(taskId, digits.data()));
}

}  // namespace codemapping_cpp
