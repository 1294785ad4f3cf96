#pragma once

namespace codemapping_cpp {

class CppModelMapping;

// Taking over the model's legacy function-prototype control object into its C++ mapping, and
// deleting it. Both act only on a model of the KVB target that generates a C++ class and holds
// an object of one of the classes "GXL.ModelCPPArgsClass", "GXL.ModelCPPDefaultClass" and
// "GXL.ModelCPPVoidClass"; otherwise they leave everything as it is.
class LegacyMigration {
 public:
  // The class reference takes the object's class name and namespace; then the step function
  // its prototype (and, for a default or void step function, its step method name when it has
  // one) with the legacy-prototype flag: a new step mapping when the output list is empty,
  // listed before the step method name renames it, else the list's first mapping. Then the
  // object is deleted. Every value is read from the object before anything changes: a script
  // error raises and leaves the object on the model and the mapping as it was.
  static void migrateAndDeleteFPC(CppModelMapping& mapping);
  // Deletes the object without taking anything over.
  static void deleteFPC(CppModelMapping& mapping);
};

}  // namespace codemapping_cpp
