#pragma once

#include <ostream>

#include <vantor/qvarray.hpp>

namespace vantor_cli {

// Prints an object and everything it holds, through the properties its class offers.
// An object met a second time (a back reference) is printed as a reference only.
void printObjectTree(const qvArray& object, std::ostream& out);
// Prints a value that is not an object on one line.
void printValue(const qvArray& value, std::ostream& out);

}  // namespace vantor_cli
