/*
 * Keeps one text per entry point, either a plain code function name or a whole prototype, and
 * answers name questions from it. Reads go through nameFromText, which asks a host script only
 * when the text is a prototype; the callers then decide what the no-name marker turns into. A
 * rename builds the complete new text first and passes it to setCodeFunctionName, which stores it.
 */
#include "mapping/EntryPointMapping.hpp"

#include <vantor/text.hpp>

#include "calls/PrototypeUtils.hpp"
#include "host/PackageNames.hpp"
#include "host/ScriptCalls.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/ModelChange.hpp"

namespace codemapping_cpp {

const std::string EntryPointMapping::entryPointFcnMappingEntityUpdatedMsg =
    "CppModelMappingEntryPointFcnMappingEntityUpdated";

namespace {

constexpr char16_t kOpenParenthesis = u'(';
const std::u16string kNoNameMarker = PrototypeUtils::kNoNameMarker;

// An opening parenthesis anywhere decides it: "run" is a plain name, "run(x)" a prototype.
bool isPrototype(const std::u16string& text) {
  return text.find(kOpenParenthesis) != std::u16string::npos;
}

}  // namespace

EntryPointMapping::EntryPointMapping(const EntryPointMapping& other)
    : FunctionMapping(other), codeFunctionText_(other.codeFunctionText_) {}

EntryPointMapping::~EntryPointMapping() = default;

std::string EntryPointMapping::getFullyQualifiedObexTypeName() const {
  return scriptClassName<EntryPointMapping>;
}

std::string EntryPointMapping::getName() const {
  return vn::utf16ToUtf8(getVantorEntryPointFunctionName());
}

void EntryPointMapping::setName(const std::string& name) {
  setVantorEntryPointFunctionName(vn::utf8ToUtf16(name));
}

void EntryPointMapping::setCodeFunctionName(const std::u16string& text) {
  vn::utf16ToUtf8(text);  // rejects invalid UTF-16 before anything changes
  assignChange(*this, codeFunctionText_, text, entryPointFcnMappingEntityUpdatedMsg);
}

std::u16string EntryPointMapping::nameFromText() const {
  if (!isPrototype(codeFunctionText_)) return codeFunctionText_;
  return ScriptCalls::wideTextResult(
      ScriptCalls::callForOne("tessal.mapping.internal.VantorFunctionMapping.getCodeFunctionName",
                              {qvArray::text(codeFunctionText_)}));
}

// The marker reads as empty here, whereas code generation gets "step" for it.
std::u16string EntryPointMapping::getOnlyCodeFunctionName() const {
  std::u16string name = nameFromText();
  return name == kNoNameMarker ? std::u16string() : name;
}

std::u16string EntryPointMapping::getCodeFunctionNameForCodeGen() const {
  std::u16string name = nameFromText();
  return name == kNoNameMarker ? u"step" : name;
}

// Compares names, not whole texts, so an empty name given to a prototype that holds the marker
// returns early.
void EntryPointMapping::setOnlyCodeFunctionName(const std::u16string& name) {
  if (getOnlyCodeFunctionName() == name) return;
  std::u16string text = name;
  // The script swaps the name inside the prototype, with the marker standing in for an empty name.
  // It runs before anything is stored, so its error leaves the old text in place.
  if (isPrototype(codeFunctionText_)) {
    text = ScriptCalls::wideTextResult(ScriptCalls::callForOne(
        "tessal.mapping.internal.VantorFunctionMapping.setCodeFunctionName",
        {qvArray::text(codeFunctionText_), qvArray::text(name.empty() ? kNoNameMarker : name)}));
  }
  setCodeFunctionName(text);
  MappingUtils::fireEvent(this, entryPointFcnMappingEntityUpdatedMsg);
}

void EntryPointMapping::setRegisteredCodeFunctionName(const std::u16string& name) {
  if (name != registeredName_) registeredName_ = name;
}

// Initialize and Terminate answer false even with an empty text.
bool EntryPointMapping::hasValidMappedTo() const {
  const std::string name = getName();
  if (name == "Initialize" || name == "Terminate") return false;
  return codeFunctionText_.empty();
}

}  // namespace codemapping_cpp
