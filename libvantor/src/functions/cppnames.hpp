#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vantor/diagnostic.hpp"

// What C++ accepts as the name of a class, a namespace, a function or a parameter in the code
// the host generates (ASCII identifiers, as in the prototype grammar).
namespace vn::detail::cppnames {

bool isIdentifier(std::string_view name);
bool isKeyword(std::string_view name);

// Why `name` cannot name a C++ entity — no identifier, a keyword, or reserved for the
// implementation (it holds "__", or starts with "_" and an upper-case letter) — or nullopt.
std::optional<Diagnostic> identifierFault(std::string_view name);
// As identifierFault for a code function name, which may start with "$" as in prototypes; the
// rest is checked.
std::optional<Diagnostic> functionNameFault(std::string_view name);
// Why `name` cannot name a namespace: levels separated by "::", each a name as above, the
// first not "std"; nullopt for the empty text (the global namespace).
std::optional<Diagnostic> namespaceFault(std::string_view name);

}  // namespace vn::detail::cppnames
