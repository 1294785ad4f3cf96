// Messages raised by the code mapping and by the command-line host.
#include "diagnostics/catalog.hpp"

namespace vn::detail {

namespace {

// Ids are compared exactly, including case, so "Vantor:Engine" has to be raised with its capital
// letters. The same key may stand under two catalogs: ReturnedValueNotAnOutport exists here under
// "tessaldictionary:mapping" and in the host table under "vantor:validation", with different
// arguments. Where a placeholder directly follows a full stop, as {2} does in UnknownProperty, the
// caller passes either an empty string or a hint with its own leading space: "x", "C" and " Try
// y." give "The class C has no property 'x'. Try y."
constexpr CatalogEntry kMappingMessages[] = {
    {"vantor:cli:PluginLoadFailed", "Cannot load the plug-in '{0}': {1}"},
    {"vantor:cli:PluginTableMismatch",
     "The plug-in '{0}' gives a table of host-facing operations of layout {1}; this host reads "
     "layout {2}. Build the plug-in and the host together."},
    {"vantor:cli:OperationNotProvided",
     "The plug-in '{0}' does not provide the host-facing operation '{1}' yet."},
    {"vantor:cli:UnknownOperation", "'{0}' is not a host-facing operation; they are {1}."},
    {"vantor:cli:PackageNotFound", "The package '{0}' is not known to the class system."},
    {"vantor:cli:BadPath", "Bad property path '{0}': {1}."},
    {"vantor:cli:BadValue", "Bad value '{0}' for {1}: expected {2}.{3}"},
    {"vantor:cli:ObjectExpected", "'{0}' is no value for {1}, which {2}: give {3}."},
    {"vantor:cli:NotAnObject", "'{0}' leads to a value of class {1}, not to an object."},
    {"vantor:cli:UnknownProperty", "The class {1} has no property '{0}'.{2}"},
    {"vantor:cli:UnknownMethod", "The class {1} has no method '{0}'.{2}"},
    {"vantor:cli:WrongArgumentCount",
     "The method '{0}' takes {1} argument(s) after the object, not {2}."},
    {"vantor:cli:AllowedValues", "Allowed: {0}.{1}"},
    {"vantor:cli:NearestValue", "{0}"},
    {"vantor:cli:MaxFileSizeHint",
     "Give --max-file-size BYTES to read and write larger model files."},
    {"vantor:cli:DropUnofferedHint",
     "Nothing was written. Set the switch back, or save with --drop-unoffered to leave these "
     "values out."},

    // Operations of the host's table that take a model mapping
    {"tessaldictionary:mapping:NotACppModelMapping",
     "The operation '{0}' works on a C++ model mapping, not on a mapping of class {1}."},

    // Events
    {"tessaldictionary:mapping:ChangeSlotFailed",
     "A slot of the change signal failed on the event '{0}'; the slots after it did not run."},

    // Data defaults and class reference
    {"tessaldictionary:mapping:CannotChangeIOAccessToNone",
     "The access methods of {0} cannot be None while their member visibility is private; the "
     "access methods stay as they were."},
    {"tessaldictionary:mapping:CannotConfigureClassMemoryType",
     "The class memory type of the data category \"{0}\" cannot be configured."},

    // Validation before code generation
    {"Vantor:Engine:GXLCGFcnProtoCtlArgData",
     "The argument data of the model's function-prototype control object cannot be set{0}."},
    {"Vantor:Engine:GXLCGCPPClassGenValidateError",
     "The C++ code mapping of model '{0}' is not valid for code generation:\n{1}"},
    {"tessaldictionary:mapping:FunctionMappingForChartixFunctionCaller",
     "In the model '{0}', the function '{1}' is called from a chart, so its C++ mapping must "
     "keep the function's default prototype; it is mapped to \"{2}\"."},
    {"tessaldictionary:mapping:IncompatiblePrototype",
     "The prototype \"{0}\" does not match the prototype \"{1}\" that the function has "
     "across the model references."},
    {"vantor:mdlref:ModelNotLoaded",
     "The model-reference block {0} cannot be part of the C++ class: its model '{1}' is not "
     "loaded."},
    {"vantor:mdlref:ModelNotCompiled",
     "The model-reference block {0} cannot be part of the C++ class: its model '{1}' is not "
     "compiled, or has changed since it was."},
    {"vantor:mdlref:NotACppClass",
     "The model-reference block {0} cannot be part of the C++ class: its model '{1}' does not "
     "generate a C++ class."},
    {"vantor:codegen:CAPIInportInStepPrototype",
     "The root Inport {0} is accessed through the C API, so it cannot be the argument \"{1}\" "
     "of the step prototype \"{2}\"."},
    {"vantor:codegen:MessagePortInStepPrototype",
     "The message port {0} cannot be the argument \"{1}\" of the step prototype \"{2}\": "
     "messages reach the class through the port, not through the step function."},
    // Objects handed to mapping properties
    {"tessaldictionary:mapping:WrongObjectClass",
     "Expected one object of class \"{0}\", got a {1}-by-{2} value of class \"{3}\"."},
    {"tessaldictionary:mapping:ObjectHeldElsewhere",
     "This {0} object is already held elsewhere in C++ and cannot be taken over."},
    {"tessaldictionary:mapping:ParentFixedByList",
     "This {0} object is listed by its model mapping, so its ParentMapping cannot change while "
     "it is listed."},
    {"tessaldictionary:mapping:ListElementSkipped",
     "Element {0} was not added to the list of {1}: {2}."},
    {"tessaldictionary:mapping:InvalidPriorityValue",
     "MaxMsgNum and Priority take a whole number in decimal digits."},
    // Prototypes and their script functions.
    {"tessaldictionary:mapping:PrototypeSyntaxError",
     "Invalid prototype \"{0}\": {1} at column {2}."},
    {"tessaldictionary:mapping:NoFunctionNameInPrototype",
     "The prototype \"{0}\" has no place for a function name: it needs \"(\" and a \")\" "
     "after it."},
    {"tessaldictionary:mapping:InvalidFunctionName",
     "\"{0}\" is not a function name: use a letter or \"_\" followed by letters, digits and "
     "\"_\", optionally after a leading \"$\"."},
    {"tessaldictionary:mapping:NotAParsedPrototype",
     "Expected a parsed prototype, but got a value of class '{0}'."},
    {"tessaldictionary:mapping:ArgumentNumberOutOfRange",
     "The prototype \"{0}\" has {1} argument(s); there is no argument {2}."},
    {"tessaldictionary:mapping:BadArgumentNumber",
     "{0}: the argument number must be a whole number of 1 or more, not {1}."},
    {"tessaldictionary:mapping:NotAModel", "{0}: {1} is not the handle of a model."},
    {"tessaldictionary:mapping:NotARootPort",
     "\"{0}\" is not the path of a root Inport or Outport of a loaded model."},
    {"tessaldictionary:mapping:PortNotNameable",
     "No step-function argument can name the port {0}: its name reduced to identifier "
     "characters is \"{1}\", which is no identifier."},
    {"tessaldictionary:mapping:ArgumentNotAPort",
     "The argument \"{0}\" of the prototype \"{1}\" names no root Inport or Outport of the "
     "model \"{2}\"."},
    {"tessaldictionary:mapping:ReturnedValueNotAnOutport",
     "Invalid prototype \"{0}\": the returned value \"{1}\" at column {3} names the root Inport "
     "\"{2}\"; only a root Outport can be returned."},
    {"tessaldictionary:mapping:OutportPassedByValue",
     "Invalid prototype \"{0}\": the argument \"{1}\" at column {3} passes the root Outport "
     "\"{2}\" by value; an Outport is returned, or passed through a pointer or a reference."},
    {"tessaldictionary:mapping:ArgumentNotAFunctionArgument",
     "The argument \"{0}\" of the prototype \"{1}\" names no input or output argument of the "
     "function \"{2}\"."},
    {"tessaldictionary:mapping:UnexpectedResultType",
     "QNCall_NoThrow: Expected type is {0}, but qvArray has type {1}"},
};

}  // namespace

// catalogue() takes these rows third, after the host's and the class system's, though the order
// has no effect on the result because a repeated id is refused, not overridden. The catalog part
// of an id does not tell which table holds it: "vantor:codegen" ids stand both here and in the
// code generator's table, so look through both before adding one. The rows are handed out as
// const, and the merged map keeps pointers to their texts, so they must remain in static storage.
std::span<const CatalogEntry> mappingMessages() { return kMappingMessages; }

}  // namespace vn::detail
