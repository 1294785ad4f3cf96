/*
 * Turns a table of small argument queries into script functions, so that each family gets the same
 * set under its own prefix. A call checks its argument count, resolves the model if the query
 * needs one, has the family's reader produce the parsed prototype, picks the argument by number
 * and hands all of it to the query's answer function. Nothing is kept here between calls; any
 * caching is the reader's.
 */
#include "functions/stepfunction_queries.hpp"

#include "script/script_arguments.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/model.hpp"

namespace vn::detail {

namespace {

using prototype::Argument;
using prototype::Prototype;

// Numbers count from 1: of two arguments, 2 gives arguments[1] and 3 raises
// ArgumentNumberOutOfRange. The result refers into parsed, which must outlive it.
const Argument& argumentAt(const Prototype& parsed, std::size_t number) {
  if (number > parsed.arguments.size()) {
    vnsvThrowIExceptionFromDiagnostic(Diagnostic::create(
        "tessaldictionary:mapping", "ArgumentNumberOutOfRange",
        {parsed.text, std::to_string(parsed.arguments.size()), std::to_string(number)}));
  }
  return parsed.arguments[number - 1];
}

// A query on one argument, given the inputs after the model handle (if any).
using ArgumentQuery = qvArray (*)(const VNRootBD* model, const Prototype& parsed,
                                  const Argument& argument);

struct Query {
  const char* name;
  // Says whether the script call starts with a model, which moves the prototype and the argument
  // number one place along.
  bool takesModel;
  ArgumentQuery answer;
};

// Dereferences model, so only queries with takesModel set may use it; the others are handed a null
// model.
const VNBlock& portOf(const VNRootBD* model, const Prototype& parsed, const Argument& argument) {
  return prototype::resolvePort(*model, argument.name, parsed.text);
}

constexpr Query kArgumentQueries[] = {
    {"getArgName", false,
     [](const VNRootBD*, const Prototype&, const Argument& a) { return qvArray::text(a.name); }},
    {"getQualifier", false,
     [](const VNRootBD*, const Prototype&, const Argument& a) {
       return qvArray::text(a.qualifier);
     }},
    {"getCategory", false,
     [](const VNRootBD*, const Prototype&, const Argument& a) {
       return qvArray::text(a.category);
     }},
    {"getVNObjectType", true,
     [](const VNRootBD* model, const Prototype& parsed, const Argument& a) {
       return qvArray::text(portOf(model, parsed, a).getType() == VN_BLOCK_INPORT ? "Inport"
                                                                                  : "Outport");
     }},
    {"getCppPortNum", true,
     [](const VNRootBD* model, const Prototype& parsed, const Argument& a) {
       return qvArray::int32(portOf(model, parsed, a).getPortNumber());
     }},
};

ScriptFunction argumentFunction(std::string name, const Query& query, PrototypeReader read) {
  return [name = std::move(name), query, read](int, const std::vector<qvArray>& args) {
    const std::size_t first = query.takesModel ? 1 : 0;
    checkArgumentCount(name, args, first + 2);
    const VNRootBD* model = query.takesModel ? &modelArgument(name, args[0]) : nullptr;
    // Held in a local until the answer is built, because argument refers into this prototype.
    const std::shared_ptr<const Prototype> parsed = read(args[first]);
    const Argument& argument = argumentAt(*parsed, argumentNumber(name, args[first + 1]));
    return std::vector<qvArray>{query.answer(model, *parsed, argument)};
  };
}

}  // namespace

void registerStepFunctionQueries(ScriptFunctionTable& table, const std::string& family,
                                 PrototypeReader read) {
  for (const Query& query : kArgumentQueries) {
    std::string name = family + "." + query.name;
    table[name] = argumentFunction(name, query, read);
  }
  const std::string count = family + ".getNumArgs";
  table[count] = [count, read](int, const std::vector<qvArray>& args) {
    checkArgumentCount(count, args, 1);
    // An output counts too: "y = step(u)" has two arguments, y being number 1.
    const auto number = static_cast<std::int32_t>(read(args[0])->arguments.size());
    return std::vector<qvArray>{qvArray::int32(number)};
  };
}

}  // namespace vn::detail
