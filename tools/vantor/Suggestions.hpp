#pragma once

// What to add to a refused value: the values allowed and the one nearest to what was given,
// after the refusal's own message, for the command line and the Python module alike.
#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/qvarray.hpp>

namespace vantor_cli {

// Sets the property of `owner` as vn::mi::setProperty does. A text the property refuses, when
// the property has allowed values, raises the refusal followed by them and by the nearest.
void setPropertyOrSuggest(const qvArray& owner, const vn::mi::PropInfo& property,
                          const qvArray& value);

// `diagnostic` with the nearest allowed value after a refused value of an enumeration, as it
// is where it says nothing of the kind.
vn::Diagnostic withSuggestions(const vn::Diagnostic& diagnostic);

}  // namespace vantor_cli
