/*
 * Manages a periodic function's prototype, code name and entry-point name. The entry-point name is
 * a base word, followed by the task id unless a single name is asked for; it is compared in place
 * first, and a string is built only when it differs. A changed code name fires an event to
 * listeners.
 */
#include "mapping/PeriodicFunctionMapping.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "host/PackageNames.hpp"
#include "mapping/MappingUtils.hpp"

namespace codemapping_cpp {

namespace {

// Ten digits and a sign, with no terminator, as to_chars writes none. Its error code is not read,
// so a shorter buffer would yield wrong digits unnoticed.
constexpr std::size_t kMaxTaskIdLength = 11;  // "-2147483648"

// The task id's decimal digits, on the stack: the passes name every periodic function at every
// compile, mostly as it is named already.
class TaskIdDigits {
 public:
  explicit TaskIdDigits(int taskId)
      : end_(std::to_chars(digits_.data(), digits_.data() + digits_.size(), taskId).ptr) {}
  std::size_t size() const { return static_cast<std::size_t>(end_ - digits_.data()); }
  // Whether `text` is these digits.
  bool spell(std::u16string_view text) const {
    return std::ranges::equal(text, std::span(digits_.data(), size()),
                              [](char16_t unit, char digit) { return unit == digit; });
  }
  char16_t* copyTo(char16_t* out) const {
    return std::copy(static_cast<const char*>(digits_.data()), static_cast<const char*>(end_), out);
  }

 private:
  // Must stay declared before `end_`, whose initialiser writes into it. Only the part before
  // `end_` is ever filled. As `end_` points into this very array, a copied object would point into
  // its source.
  std::array<char, kMaxTaskIdLength> digits_;
  char* end_;
};

}  // namespace

const std::string PeriodicFunctionMapping::periodicFcnMappingEntityUpdatedMsg =
    "CppModelMappingPeriodicFcnMappingEntityUpdated";

// The prototype is cloned, so that editing the copy's leaves the source's alone.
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

// Takes ownership of a prototype that no shared_ptr holds yet, so the caller must not delete it
// afterwards. Null releases the one held.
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
  // A kind outside 0 to 2 has an empty base: with task id 3, kind 1 gives "Output3" and kind 7
  // just "3".
  const std::u16string_view base = kind >= 0 && kind <= 2 ? kBaseNames[kind] : u"";
  if (singleName ? getVantorEntryPointFunctionName() != base : !isNamed(base, taskId))
    setVantorEntryPointFunctionName(nameOf(base, singleName, taskId));
}

bool PeriodicFunctionMapping::isNamed(std::u16string_view base, int taskId) const {
  const std::u16string_view name = getVantorEntryPointFunctionName();
  // The prefix test comes first and keeps substr within the name. The rest must match in full: for
  // base "Output" and id 1, "Output12" is refused.
  return name.starts_with(base) && TaskIdDigits(taskId).spell(name.substr(base.size()));
}

std::u16string PeriodicFunctionMapping::nameOf(std::u16string_view base, bool singleName,
                                               int taskId) {
  if (singleName) return std::u16string(base);
  // Sized once: names with their digits mostly outgrow the string's own buffer.
  const TaskIdDigits digits(taskId);
  // For "Step" and 12 this makes six units; the base fills the first four, and `out` then points
  // at the fifth, where the digits go.
  std::u16string name(base.size() + digits.size(), u'0');
  digits.copyTo(std::ranges::copy(base, name.data()).out);
  return name;
}

}  // namespace codemapping_cpp
