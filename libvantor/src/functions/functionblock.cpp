// Script functions of function blocks and the callers of functions.
#include <algorithm>
#include <utility>

#include "functions/functionblock.hpp"
#include "script/script_arguments.hpp"
#include "script/scripting_internal.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/model.hpp"
#include "vantor/prototype.hpp"
#include "vantor/sidservice.hpp"
#include "vantor/text.hpp"

namespace vn::detail {

namespace {

constexpr const char* kDefaultPrototype =
    "tessal.mapping.internal.VantorFunctionMapping.createDefaultFunctionPrototypeFromBlock";
constexpr const char* kInputOutputArguments =
    "tessal.mapping.internal.VantorFunctionMapping.getCodeInputOutputArguments";

const VNBlock& functionBlockArgument(std::string_view function, const qvArray& value) {
  const VNBlock* block =
      value.isNumeric() && value.numel() == 1 ? Handle2Block(value.toDouble()) : nullptr;
  if (!block || block->getFunctionName().empty())
    vnsvThrowIExceptionFromDiagnostic(Diagnostic::create(
        "vantor:script", "NotAFunctionBlock", {std::string(function), value.className()}));
  return *block;
}

const VNBlock& functionBlockOfSID(const qvArray& value) {
  const std::string sid = textArgument(value);
  const VNBlock* block = SIDServiceVN::getBlockFromFullSID(sid);
  if (!block || block->getFunctionName().empty())
    vnsvThrowIExceptionFromDiagnostic(Diagnostic::create("vantor:script", "NoFunctionBlockWithSID",
                                                         {kInputOutputArguments, sid}));
  return *block;
}

// The block whose arguments describe the function: its function block when the model has one,
// else the block itself (a caller of another model's function).
const VNBlock& definitionOf(const VNBlock& block) {
  const VNBlock* definition = block.getRootBD().findFunctionBlock(block.getFunctionName());
  return definition ? *definition : block;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::ranges::find(names, name) != names.end();
}

// The prototype's arguments that carry the function's inputs, and those that carry its
// outputs, in text order; an argument that is both is in both. An argument that names
// neither raises.
std::pair<std::vector<std::u16string>, std::vector<std::u16string>> codeArguments(
    const VNBlock& block, const std::string& text) {
  const VNBlockSpec& spec = definitionOf(block).spec();
  std::pair<std::vector<std::u16string>, std::vector<std::u16string>> lists;
  for (const prototype::Argument& argument : prototype::parse(text).arguments) {
    const bool isInput = contains(spec.inputArguments, argument.name);
    const bool isOutput = contains(spec.outputArguments, argument.name);
    if (!isInput && !isOutput)
      vnsvThrowIExceptionFromDiagnostic(
          Diagnostic::create("tessaldictionary:mapping", "ArgumentNotAFunctionArgument",
                             {argument.name, text, utf16ToUtf8(block.getFunctionName())}));
    if (isInput) lists.first.push_back(utf8ToUtf16(argument.name));
    if (isOutput) lists.second.push_back(utf8ToUtf16(argument.name));
  }
  return lists;
}

}  // namespace

std::string defaultFunctionPrototype(const VNBlock& block, bool noReturnedValue) {
  const VNBlockSpec& spec = definitionOf(block).spec();
  std::vector<std::string> arguments = spec.inputArguments;
  const bool returnsValue = !noReturnedValue && spec.outputArguments.size() == 1;
  if (!returnsValue)
    for (const std::string& output : spec.outputArguments) arguments.push_back("*" + output);
  const std::string call = utf16ToUtf8(block.getFunctionName()) + "(" + joined(arguments) + ")";
  return returnsValue ? spec.outputArguments.front() + " = " + call : call;
}

void registerFunctionBlockFunctions(ScriptFunctionTable& table) {
  // (block handle, logical) -> the block's default prototype text.
  table[kDefaultPrototype] = [](int, const std::vector<qvArray>& args) {
    checkArgumentCount(kDefaultPrototype, args, {2});
    const VNBlock& block = functionBlockArgument(kDefaultPrototype, args[0]);
    return std::vector{qvArray::text(defaultFunctionPrototype(block, args[1].toLogical()))};
  };
  // (full SID of a block with a function, prototype) -> the code names of the function's
  // inputs, and of its outputs.
  table[kInputOutputArguments] = [](int, const std::vector<qvArray>& args) {
    checkArgumentCount(kInputOutputArguments, args, {2});
    const VNBlock& block = functionBlockOfSID(args[0]);
    const auto [inputs, outputs] = codeArguments(block, textArgument(args[1]));
    return std::vector{qvArray::textVector(inputs), qvArray::textVector(outputs)};
  };
}

}  // namespace vn::detail
