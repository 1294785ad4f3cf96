#pragma once

#include <ostream>

#include <vantor/qvarray.hpp>
#include <vantor/savedform.hpp>

namespace vantor_cli {

// Prints a value as a tree for a person to read. An object shows every property its class
// offers; an object saved under another object than the one it is met from (a back reference)
// or met a second time prints as "-> Class" only. A list (`isList`, or several objects) shows
// its size and its elements with indices from 1. Texts are quoted with JSON escapes; doubles
// print exactly, in the shortest form that reads back as the same number ("0.0" for zero).
void printTree(const qvArray& value, bool isList, const vn::SavedObjects& saved, std::ostream& out);

}  // namespace vantor_cli
