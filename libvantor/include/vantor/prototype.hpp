#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/export.hpp"
#include "vantor/qvarray.hpp"

class VNBlock;
class VNRootBD;

// Function prototypes of generated code: one grammar, one parser, and the name rule that the
// host's prototype script functions share. docs/prototype-functions.md describes them.
namespace vn::prototype {

// Stands for "no function name of its own" in both name functions.
inline constexpr const char* kDefaultNameMarker = "USE_DEFAULT_FROM_FUNCTION_CLASSES";

// Where parse found a piece of the text: byte offsets, the end one past its last byte. The
// edits of a prototype keep the text they do not change; parse results read back from script
// values carry no places.
struct TextPlace {
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct Argument {
  std::string name;
  std::string qualifier;  // tokens before the name joined by blanks, or "none"
  std::string category;   // "Pointer", "Reference" or "Value"
  TextPlace place;        // its tokens; the output's: from its name to the function name
};

struct Prototype {
  std::string text;
  std::string output;  // empty when there is none
  std::string name;    // with its "$", empty when the prototype names no function
  // Numbered from 1 in text order; the output first when there is one.
  std::vector<Argument> arguments;
  TextPlace parentheses;  // from "(" to ")", both included
};

// Parses by the grammar; a syntax error raises "tessaldictionary:mapping:PrototypeSyntaxError"
// naming the column (in characters, from 1) where the text stops making sense.
VANTOR_API Prototype parse(std::string_view text);

// The parse result as a script value (a 1-by-1 struct) and back. A value that is no parse
// result raises "tessaldictionary:mapping:NotAParsedPrototype"; the empty value stands for a
// prototype without arguments.
VANTOR_API qvArray toScriptValue(const Prototype& prototype);
VANTOR_API Prototype fromScriptValue(const qvArray& value);

// The function name by the name rule: group 2 of a search for
// (\s*\w*\s*=)?\s*(\$?\w*)\s*\(.*\)\s*  — nullopt when the text does not match.
struct NamePlace {
  std::size_t offset;
  std::size_t length;
};
VANTOR_API std::optional<NamePlace> findFunctionName(std::string_view text);
// The name, or the marker when the text has none (no match, or an empty name).
VANTOR_API std::string functionNameOf(std::string_view text);
// The text with the name replaced where the rule finds it; the marker or "" removes the name.
// A text the rule does not match raises "tessaldictionary:mapping:NoFunctionNameInPrototype";
// a name that is no identifier (optionally after "$") raises
// "tessaldictionary:mapping:InvalidFunctionName".
VANTOR_API std::string withFunctionName(std::string_view text, std::string_view name);

// Keeps "_" and ASCII letters and digits, drops every other byte.
VANTOR_API std::string normalizedName(std::string_view name);

// The root Inport, else Outport, whose name reduced by normalizedName is `argument`, or null.
VANTOR_API const VNBlock* findPort(const VNRootBD& model, std::string_view argument);
// The same; an argument that names no root port raises
// "tessaldictionary:mapping:ArgumentNotAPort".
VANTOR_API const VNBlock& resolvePort(const VNRootBD& model, const std::string& argument,
                                      std::string_view prototypeText);

}  // namespace vn::prototype
