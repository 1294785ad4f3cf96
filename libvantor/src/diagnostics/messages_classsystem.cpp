// Messages raised by the class system, script values and script functions of the host.
#include "diagnostics/catalog.hpp"

namespace vn::detail {

namespace {

// Placeholder numbers follow the order in which the raising code passes its arguments, not the
// order in the sentence. UnknownProperty with "Width" and "Gain" reads "The class 'Gain' has no
// property 'Width'.", so rewording may move placeholders but must not renumber them. A number may
// also be used twice: SizeMismatch with "2", "3" and "5" gives "A 2-by-3 array needs 2 times 3
// values, not 5." A placeholder beyond the arguments given is printed as written. Keys may repeat
// under different catalogs, as WrongArgumentCount does, but a full id must be unique across all
// three tables, or merging them aborts the process.
constexpr CatalogEntry kClassSystemMessages[] = {
    // Script values.
    {"vantor:qv:WrongType", "Expected a value of type '{0}', but got a value of class '{1}'."},
    {"vantor:qv:IndexOutOfRange",
     "Index {0} is out of range for a value with {1} element(s) (indices start at 0)."},
    {"vantor:qv:SizeMismatch", "A {0}-by-{1} array needs {0} times {1} values, not {2}."},
    {"vantor:qv:DuplicateField", "The field '{0}' is given more than once."},
    {"vantor:qv:UnknownField", "The struct has no field '{0}'."},
    // Objects and classes.
    {"vantor:mi:InvalidObject", "Invalid or deleted object."},
    {"vantor:mi:NotScalarObject", "Expected a single object, but got a value of class '{0}'."},
    {"vantor:mi:UnknownClass", "The class '{0}' is not known to the class system."},
    {"vantor:mi:DuplicateClass", "A different class is already registered as '{0}'."},
    {"vantor:mi:UnknownProperty", "The class '{1}' has no property '{0}'."},
    {"vantor:mi:PropertyNotOffered",
     "The property '{0}' of class '{1}' is not available while the feature switch '{2}' is off."},
    {"vantor:mi:WriteOnlyProperty", "The property '{0}' of class '{1}' cannot be read."},
    {"vantor:mi:ReadOnlyProperty", "The property '{0}' of class '{1}' is read-only."},
    {"vantor:mi:LockedObject",
     "Cannot set the property '{0}': the object of class '{1}' is locked."},
    {"vantor:mi:UnknownMethod", "The class '{1}' has no method '{0}'."},
    {"vantor:mi:PrivateMethod", "Cannot call the private method '{0}' of class '{1}'."},
    {"vantor:mi:WrongArgumentCount",
     "The method '{0}' of class '{1}' takes {2} input(s), but {3} were given."},
    {"vantor:mi:MethodNotImplemented", "The method '{0}' of class '{1}' has no implementation."},
    {"vantor:mi:NoObjectArgument", "The method '{0}' needs the object as its first input."},
    {"vantor:mi:NoConstructor", "The class '{0}' has no constructor."},
    {"vantor:mi:AbstractClass", "The class '{0}' is abstract: it has no objects of its own."},
    {"vantor:mi:ConstructorGaveNothing", "The constructor of class '{0}' gave no object."},
    {"vantor:mi:InvalidEnumValue",
     "'{0}' is not a value of the enumeration '{1}'. Allowed values: {2}."},
    {"vantor:mi:NotUInt32", "Expected a whole number from 0 to 4294967295, but got {0}."},
    {"vantor:mi:UnknownEvent", "The class '{1}' declares no event '{0}'."},
    {"vantor:mi:UndeclaredChangeEvent",
     "The property '{1}' of class '{2}' fires the event '{0}', which the class does not declare."},
    {"vantor:mi:ListenerError", "A listener of the event '{0}' failed; the other listeners ran."},
    // Script functions.
    {"vantor:script:UndefinedFunction", "Undefined function '{0}'."},
    {"vantor:script:InjectedFailure", "The call '{0}' failed as a test asked."},
    {"vantor:script:TooManyOutputs",
     "Too many output arguments: {1} requested from '{0}', which gave {2}."},
    {"vantor:script:NotAFunctionBlock",
     "{0}: the argument must be the handle of a block that defines or calls a function, not a "
     "value of class {1}."},
    {"vantor:script:NoFunctionBlockWithSID",
     "{0}: \"{1}\" is not the identifier of a block that defines or calls a function."},
    {"vantor:script:WrongArgumentCount",
     "The function '{0}' takes {1} input(s), but {2} were given."},
    // Packages and enumeration types.
    {"vantor:package:DuplicateName", "The name '{0}' is already defined in '{1}'."},
    {"vantor:package:NoPackageInfo", "No package information was given to the package '{0}'."},
    {"vantor:package:DuplicateEnumType", "The enumeration type '{0}' is already registered."},
    {"vantor:package:UnknownEnumType", "The enumeration type '{0}' is not registered."},
};

}  // namespace

// The span takes its length from the array, so a new entry is picked up without a count to
// maintain, and the position of an entry does not matter because look-ups go by id. The array has
// static storage, which the merged catalogue relies on: it keeps pointers to these texts rather
// than copies. Being constexpr, the table is also ready before any dynamic initialisation, however
// early the first message is raised. The array itself is local to this source, so other code
// reaches the entries through this function.
std::span<const CatalogEntry> classSystemMessages() { return kClassSystemMessages; }

}  // namespace vn::detail
