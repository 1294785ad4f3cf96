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

// The task id's decimal digits, on the stack: the passes name every periodic function at every
// compile, mostly as it is named already.
class TaskIdDigits {
 public:
  explicit TaskIdDigits(int taskId) {
    std::array<char, kMaxTaskIdLength> digits{};
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), taskId).ptr;
    length_ = static_cast<std::size_t>(
        std::copy(static_cast<const char*>(digits.data()), end, text_.begin()) - text_.begin());
  }
  std::u16string_view view() const { return {text_.data(), length_}; }

 private:
  std::array<char16_t, kMaxTaskIdLength> text_{};
  std::size_t length_ = 0;
};

bool isNamed(std::u16string_view name, std::u16string_view base, std::u16string_view suffix) {
  return name.size() == base.size() + suffix.size() && name.starts_with(base) &&
         name.ends_with(suffix);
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
  const TaskIdDigits digits(taskId);
  if (!isNamed(getVantorEntryPointFunctionName(), base, singleName ? u"" : digits.view()))
    setVantorEntryPointFunctionName(nameOf(base, singleName, taskId));
}

std::u16string PeriodicFunctionMapping::nameOf(std::u16string_view base, bool singleName,
                                               int taskId) {
  std::u16string name(base);
  if (!singleName) name += TaskIdDigits(taskId).view();
  return name;
}

}  // namespace codemapping_cpp
