// Feeds arbitrary text to the host's prototype parser and name functions, to the step-function
// argument queries, and to the plug-in's native name rule, and checks that they agree with each
// other and with the regular expression of the rule.
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <vantor/diagnostic.hpp>
#include <vantor/model.hpp>
#include <vantor/prototype.hpp>
#include <vantor/script.hpp>
#include <vantor/text.hpp>

#include "mapping/MappingUtils.hpp"

#include "FuzzSupport.hpp"

namespace {

using fuzz::check;

using codemapping_cpp::MappingUtils;

const VNRootBD& model() {
  static VNRootBD* made = [] {
    auto* root = new VNRootBD(u"fuzz");
    root->addBlock({.type = VN_BLOCK_INPORT, .name = u"In1", .portNumber = 1});
    root->addBlock({.type = VN_BLOCK_INPORT, .name = u"In 2", .portNumber = 2});
    root->addBlock({.type = VN_BLOCK_OUTPORT, .name = u"Out1", .portNumber = 1});
    return root;
  }();
  return *made;
}

std::vector<qvArray> ask(const std::string& query, const std::vector<qvArray>& inputs) {
  std::vector<qvArray> outputs;
  const auto error =
      vnsvFEVAL_NoThrow("tessal.mapping.internal.StepFunctionMapping." + query, 1, outputs, inputs);
  return error ? std::vector<qvArray>{} : outputs;
}

// Every argument query on the first and the last argument and on one past the last. Each query
// reads the whole text again, so asking about every argument would cost the square of its
// length; the arguments between take the same paths.
void askArguments(const std::string& text, const vn::prototype::Prototype& parsed) {
  const qvArray prototype = qvArray::text(text);
  const qvArray handle = qvArray::scalar(model().getHandle());
  const auto count = ask("getNumArgs", {prototype});
  const std::size_t arguments = parsed.arguments.size();
  check(count.size() == 1 && count[0].toDouble() == static_cast<double>(arguments));
  for (const std::size_t k : {std::size_t{1}, arguments, arguments + 1}) {
    if (k == 0) continue;
    const qvArray index = qvArray::int32(static_cast<std::int32_t>(k));
    const auto name = ask("getArgName", {prototype, index});
    check(k > arguments ? name.empty()
                        : name.size() == 1 && name[0].toUtf8() == parsed.arguments[k - 1].name);
    ask("getQualifier", {prototype, index});
    ask("getCategory", {prototype, index});
    ask("getVNObjectType", {handle, prototype, index});
    ask("getCppPortNum", {handle, prototype, index});
  }
}

// The rule's matcher against the regular expression itself, on texts short enough for the
// backtracking engine: its search costs a power of the length, and past 64 bytes it took most
// of every run.
void compareWithRegularExpression(const std::string& text) {
  static const std::regex rule(R"((\s*\w*\s*=)?\s*(\$?\w*)\s*\(.*\)\s*)", std::regex::ECMAScript);
  if (text.size() > 64) return;
  std::smatch match;
  const bool found = std::regex_search(text, match, rule) && match[2].matched;
  const auto place = vn::prototype::findFunctionName(text);
  check(place.has_value() == found);
  check(!found || (place->offset == static_cast<std::size_t>(match.position(2)) &&
                   place->length == static_cast<std::size_t>(match.length(2))));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::abortOnUndeclaredEvents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string native = MappingUtils::extractFunctionName(text);
  // A name after "$" never merges with a word before it ("N$(u)" renamed to "run" would).
  const std::string renamed = MappingUtils::updateFunctionName(text, "$run");
  MappingUtils::NormalizedName(text);
  compareWithRegularExpression(text);
  check(native.empty() || MappingUtils::extractFunctionName(renamed) == "$run");
  if (!vn::isValidUtf8(text)) return 0;

  const std::string hostName = vn::prototype::functionNameOf(text);
  check(hostName == (native.empty() ? vn::prototype::kDefaultNameMarker : native));
  try {
    check(vn::prototype::functionNameOf(vn::prototype::withFunctionName(text, "$run")) == "$run");
  } catch (const vn::IException&) {
    check(!vn::prototype::findFunctionName(text));
  }
  try {
    const vn::prototype::Prototype parsed = vn::prototype::parse(text);
    check(parsed.name == native);
    check(vn::prototype::fromScriptValue(vn::prototype::toScriptValue(parsed)).arguments.size() ==
          parsed.arguments.size());
    askArguments(text, parsed);
  } catch (const vn::IException&) {
    // A syntax error is an answer too.
  }
  return 0;
}
