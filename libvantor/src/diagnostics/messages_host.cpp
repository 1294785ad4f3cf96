/*
 * Supplies the message texts for the host's own work: text conversion, models and edits,
 * compiling, model files, checksums and the validation of mappings. It is pure data behind one
 * accessor; the merged catalogue reads the rows once, and Diagnostic::create then finds a text by
 * its id and puts the arguments in. The code that raises a message and the row here are tied
 * together only by the id string and the argument positions, which the compiler does not check. A
 * mistyped id therefore shows up at run time as the bare id with its arguments.
 */
#include "diagnostics/catalog.hpp"

namespace vn::detail {
namespace {

// Arguments are numbered by position, not by appearance: InvalidUTF16 prints {1} before {0}. Where
// a text begins with "{0}:{1}:{2}:", the first three arguments are file, line and column, and the
// details start at {3}. An empty argument prints nothing, so UnknownKey with "m", "3", "7", "foo",
// "a block" and "" gives: m:3:7: unknown key "foo" in a block. Long texts are adjacent literals
// that the compiler joins, so each piece carries its own space. The comma after an id matters:
// without it id and text merge into one id and the text becomes null.
constexpr CatalogEntry kHostMessages[] = {
    // Texts
    {"vantor:text:InvalidUTF8",
     "Invalid UTF-8 text: the sequence at byte offset {0} (byte 0x{1}) is not valid UTF-8."},
    {"vantor:text:InvalidUTF16",
     "Invalid UTF-16 text: unpaired surrogate 0x{1} at unit index {0}."},

    // Internal errors
    {"vantor:internal:AssertionFailed", "Assertion failed in {0} at line {1}: {2}"},
    {"vantor:internal:UnexpectedError", "Unexpected error: {0}"},
    {"vantor:internal:OutOfMemory", "Out of memory."},
    {"vantor:internal:UndeclaredEvent",
     "The event '{0}' was fired on an object of class '{1}', which does not declare it."},

    // Feature switches
    {"vantor:feature:UnknownFeature", "\"{0}\" is not a feature switch."},
    {"vantor:feature:BadLevel",
     "The feature switch \"{0}\" cannot take the level {1}: levels are 0 or more."},

    // Models and blocks
    {"vantor:model:UnknownBlockType", "Block \"{0}\" has the unknown type code {1}."},
    {"vantor:model:EmptyBlockName", "A block of type {0} needs a name."},
    {"vantor:model:BadPortNumber",
     "Block \"{0}\" has the port number {1}; port numbers start at 1."},
    {"vantor:model:AttributeNotForType",
     "Block \"{0}\" cannot have \"{1}\": a {2} block has no such attribute."},
    {"vantor:model:BadSampleTime",
     "Block \"{0}\" has the sample time [{1}, {2}]; a sample time is [-1, 0] (inherited), "
     "[0, 0] (continuous), [inf, 0] (constant), [-1, -1] (triggered) or [period, offset] with "
     "period > 0 and 0 <= offset < period."},
    {"vantor:model:NoModelFile", "The model-reference block \"{0}\" names no model file."},
    {"vantor:model:NulInModelFile",
     "The model-reference block \"{0}\" names a model file with a NUL character in it, which no "
     "file name holds."},
    {"vantor:model:BadFunctionVisibility",
     "Block \"{0}\" has the function visibility {1}; a function block's visibility is 1 "
     "(scoped), 2 (global) or 4 (exported), and other blocks have none."},
    {"vantor:model:NotForChart",
     "Block \"{0}\" cannot go into the chart {1}: a chart holds function blocks and function "
     "callers only."},
    {"vantor:model:NotAModelReference",
     "Block {0} cannot reference a model: it is a {1} block, not a ModelReference block."},
    {"vantor:model:ModelReferenceCycle",
     "Block {0} cannot reference the model {1}: it references this block's model, and model "
     "references cannot form a cycle."},
    {"vantor:model:BadPartition",
     "The partition \"{0}\" with the sample time [{1}, {2}] is not valid: a partition's name is "
     "an identifier and its sample time is discrete."},
    {"vantor:model:DuplicatePartition", "The model already has a partition named \"{0}\"."},
    {"vantor:model:BadResetEvent",
     "\"{0}\" cannot name a reset event: the name of a reset event is an identifier."},
    {"vantor:model:DuplicateResetEvent", "The model already has the reset event \"{0}\"."},
    {"vantor:model:BadTaskIdentifier",
     "The task identifier {1} cannot be remembered under \"{0}\": the key must name a rate "
     "(docs/compiled-model.md) and have no identifier yet, and the identifier must be unused "
     "and between 1073741824 and 2147483646."},
    {"vantor:model:BadFixedStep",
     "The setting FixedStep cannot be \"{0}\": it is \"auto\" or a decimal number above 0."},
    {"vantor:model:ElementWithoutCompositePort",
     "Block \"{0}\" names an element but no composite port."},
    {"vantor:model:DuplicateBlockName", "The name \"{0}\" is already used by a block in {1}."},
    {"vantor:model:NotASubsystem",
     "Cannot add a block to {0}: it is a {1} block, and only SubSystem and Chart blocks hold "
     "blocks."},
    {"vantor:model:BadSID",
     "Block \"{0}\" has the SID \"{1}\"; a SID is a positive whole number without leading zeros."},
    {"vantor:model:DuplicateSID",
     "Block \"{0}\" has the SID \"{1}\", which another block of the model already has."},
    {"vantor:model:BlocksInsideNeedASubsystem",
     "{0} cannot become a {1} block: it holds blocks, and only SubSystem blocks hold blocks."},
    {"vantor:model:NoModelToMark", "There is no model to mark as changed."},
    {"vantor:model:ModelBeingDestroyed",
     "The model '{0}' is being destroyed and cannot be marked as changed."},
    {"vantor:model:UnknownSetting", "\"{0}\" is not a model setting."},
    {"vantor:model:BadSettingValue", "The setting \"{0}\" takes a {1} value, not a {2} value."},

    // Edits that tell the mappings
    {"vantor:edit:NoSuchBlock", "The handle {0} names no block (in the model {1} or elsewhere)."},
    {"vantor:edit:BlockOfAnotherModel",
     "The block {0} belongs to another model than {1}; an edit of {1} cannot change it."},
    {"vantor:edit:MoveIntoOwnModel",
     "Cannot move {0} into the model it is in; a move takes a block to another model."},
    {"vantor:edit:ModelNameTakenInHierarchy",
     "Cannot move {0} into {1}: it brings along the model {2}, and the hierarchy of {1} has "
     "another model of that name; the models of a hierarchy have names of their own."},
    {"vantor:edit:NoBlockAtPath",
     "The model {1} has no block at the path \"{0}\"; a path is the model's name and the block "
     "names from the root graph down, joined by '/' (a '/' inside a name doubled)."},
    // The compile step
    {"vantor:compile:ModelNotLoaded",
     "The model-reference block {0} references the model file \"{1}\", which is not loaded."},
    {"vantor:compile:NotAMultipleOfStep",
     "The block {0} has the sample time [{1}, {2}], which is not a multiple of the fundamental "
     "step {3}."},
    {"vantor:compile:PartitionNotAMultipleOfStep",
     "The partition {0} has the sample time [{1}, {2}], which is not a multiple of the "
     "fundamental step {3}."},
    {"vantor:compile:NoCommonStep",
     "The sample time [{1}, {2}] of {0} has no common step with the model's other sample times "
     "that this host can represent."},
    {"vantor:compile:NoStepForContinuous",
     "The block {0} is continuous, and with FixedStep \"auto\" the model has no discrete rate to "
     "take the fundamental step from: set FixedStep."},
    {"vantor:compile:PartitionInSingleTasking",
     "The partition {0} runs as a task of its own, which a single-tasking model has none of: "
     "set Multitasking."},
    {"vantor:compile:DuplicateFunction",
     "The block {0} defines the function {1}, which {2} defines already."},
    {"vantor:compile:OutOfTaskIdentifiers",
     "The model {0} has given every task identifier there is; the rate \"{1}\" gets none."},
    {"vantor:compile:AcceleratedCode",
     "Acceleration is a way to simulate: a compile for the code target cannot be accelerated."},

    // Model files; every message starts with file:line:column
    {"vantor:modelfile:CannotRead", "Cannot read the model file {0}: {1}."},
    {"vantor:modelfile:TooLarge",
     "Cannot read the model file {0}: it holds more than {1} bytes, the most a model file may "
     "hold."},
    {"vantor:modelfile:TooLargeToRead",
     "Cannot write {0}: it would hold {1} bytes, more than the {2} bytes a model file may hold "
     "when it is read again."},
    {"vantor:modelfile:SyntaxError", "{0}:{1}:{2}: {3}"},
    {"vantor:modelfile:TooDeep", "{0}:{1}:{2}: objects and arrays nest deeper than {3} levels"},
    {"vantor:modelfile:DuplicateKey", "{0}:{1}:{2}: the key \"{3}\" appears twice in one object"},
    {"vantor:modelfile:UnknownKey", "{0}:{1}:{2}: unknown key \"{3}\" in {4}{5}"},
    {"vantor:modelfile:MissingKey", "{0}:{1}:{2}: {4} has no \"{3}\""},
    {"vantor:modelfile:WrongType", "{0}:{1}:{2}: {3} must be {4}, not {5}"},
    {"vantor:modelfile:NotAModelFile",
     "{0}:{1}:{2}: not a Vantor model file: \"format\" is \"{3}\", not \"vantor-model\""},
    {"vantor:modelfile:UnsupportedVersion",
     "{0}:{1}:{2}: model file version \"{3}\" is not supported; this host reads version {4}"},
    {"vantor:modelfile:UnknownBlockType",
     "{0}:{1}:{2}: unknown block type \"{3}\" (the types are {4})"},
    {"vantor:modelfile:UnknownFeature", "{0}:{1}:{2}: unknown feature switch \"{3}\""},
    {"vantor:modelfile:BadValue", "{0}:{1}:{2}: bad value of \"{3}\": {4}"},
    {"vantor:modelfile:BadChoice", "{0}:{1}:{2}: bad value \"{3}\" of \"{4}\"; allowed: {5}"},
    {"vantor:modelfile:InvalidContent", "{0}:{1}:{2}: {3}"},
    {"vantor:modelfile:WrongObjectClass",
     "{0}:{1}:{2}: \"{3}\" takes objects of class {4}, not a value of class {5}"},
    {"vantor:modelfile:DuplicateMapping",
     "{0}:{1}:{2}: the mapping \"{3}\" is saved twice; a model has one mapping of each key"},
    {"vantor:modelfile:ListedTwice",
     "{0}:{1}:{2}: saved object {3} is listed by \"{4}\" already; an object is in one list, "
     "once"},
    {"vantor:modelfile:UnreferencedObject",
     "{0}:{1}:{2}: nothing the mapping holds refers to saved object {3}, so a save would leave "
     "it out"},
    {"vantor:modelfile:UnlistedBlockMapping",
     "{0}:{1}:{2}: saved object {3} maps the block with sid {4} but is in no list of the "
     "mapping, so a save would leave it out"},
    {"vantor:modelfile:CopyCycle",
     "{0}:{1}:{2}: \"{3}\" keeps a copy of saved object {4}, which needs a copy of this object "
     "(saved object {5}) first, directly or through others: one of them would be copied before "
     "its values are set"},
    {"vantor:modelfile:BlockMappedTwice",
     "{0}:{1}:{2}: the block with sid {3} is mapped by saved object {4} already; a block has "
     "one mapping"},
    {"vantor:modelfile:ModelReferenceCycle",
     "{0}:{1}:{2}: the model file {3} references itself: {4}"},
    {"vantor:modelfile:MissingModelFile",
     "{0}:{1}:{2}: the referenced model file {3} cannot be loaded: {4}"},
    {"vantor:modelfile:ModelReferencesTooDeep",
     "{0}:{1}:{2}: the referenced model file {3} would make the chain of model references "
     "longer than {4} files, the most a hierarchy holds"},
    {"vantor:modelfile:ReferenceNotAModelFile",
     "{0}:{1}:{2}: the file that the model reference at {3}:{4}:{5} names is not a Vantor model "
     "file: {6} (nothing of its text is shown)"},
    {"vantor:modelfile:DuplicateModelName",
     "{0}:{1}:{2}: the model name \"{3}\" is the name of the model in {4} already; each model "
     "of a hierarchy has a name of its own"},
    {"vantor:legacy:UnknownClass",
     "'{0}' is no function-prototype control class; the classes are ModelCPPDefaultClass, "
     "ModelCPPArgsClass and ModelCPPVoidClass."},
    {"vantor:legacy:UnknownProperty", "The class {1} has no property '{0}'."},
    {"vantor:legacy:Locked", "The property '{0}' of the locked {1} object cannot be set."},
    {"vantor:legacy:NoLegacyObject", "The model '{0}' has no function-prototype control object."},
    {"vantor:legacy:NotALegacyObject",
     "{0}: expected a function-prototype control object, but got a value of class '{1}'."},
    {"vantor:legacy:NoModel",
     "The {0} object belongs to no loaded model, so its arguments cannot follow the root ports."},
    {"vantor:modelfile:CannotWrite", "Cannot write the model file {0}: {1}."},
    {"vantor:modelfile:NotARegularFile",
     "Cannot write the model file {0}: it is {1}, not a regular file; nothing was written."},
    {"vantor:modelfile:CannotSaveValue",
     "The property \"{0}\" holds a value of class {1}, which a model file cannot hold."},
    {"vantor:modelfile:NonFiniteValue",
     "The property \"{0}\" holds {1}, which a model file cannot hold: its numbers are finite."},
    {"vantor:modelfile:TooDeepToSave",
     "Cannot save the model {0}: its blocks nest {1} levels deep, and a model file holds blocks "
     "nested at most {2} levels deep (objects and arrays within {3} levels); nothing was "
     "written."},
    {"vantor:modelfile:ReferenceNotFound",
     "The model reference {0} is saved as \"{1}\", but no model file is at {2}; the model is "
     "saved all the same."},
    {"vantor:modelfile:WouldDropValues",
     "The save would lose the values of {0}: the feature switch {1} is at level {2} now, and "
     "was at level {3} when the model was loaded, which offers them."},

    // DDS support
    {"vantor:dds:UnknownModel", "No model named \"{0}\" is loaded."},
    {"vantor:dds:NoSuchPort",
     "The model {1} has no root {2} named \"{0}\" for a DDS reader or writer."},

    // Structural checksum
    {"vantor:checksum:UnknownDescription", "{0} is not the number of a checksum description."},
    {"vantor:checksum:DescriptionArguments",
     "The checksum description {0} takes {1} argument(s), not {2}."},

    // Validation of the C++ code mapping; each message follows the path of the object at fault
    {"vantor:validation:NotAnIdentifier",
     "\"{0}\" is not a C++ identifier: use a letter or \"_\" followed by letters, digits and "
     "\"_\"."},
    {"vantor:validation:Keyword", "\"{0}\" is a C++ keyword."},
    {"vantor:validation:ReservedIdentifier",
     "\"{0}\" is reserved for the C++ implementation: it holds \"__\" or starts with \"_\" and "
     "an upper-case letter."},
    {"vantor:validation:EmptyNamespaceLevel",
     "\"{0}\" is not a C++ namespace: name each level, and separate the levels by \"::\"."},
    {"vantor:validation:StandardNamespace",
     "\"{0}\" is not a namespace of the model's own: std belongs to the C++ standard library."},
    {"vantor:validation:FunctionNameTwice",
     "The code function name \"{0}\" is also used by {1}; code function names are unique within "
     "the class."},
    {"vantor:validation:FunctionNamedLikeClass",
     "The code function name \"{0}\" is the class's name, which C++ keeps for constructors."},
    {"vantor:validation:ArgumentTwice",
     "The prototype \"{0}\" names the argument \"{1}\" more than once."},
    {"vantor:validation:ReturnedValueNotAnOutport",
     "The prototype \"{0}\" returns \"{1}\", which is no root Outport."},
    {"vantor:validation:ReturnedValueNotAFunctionOutput",
     "The prototype \"{0}\" returns \"{1}\", which is no output argument of the function "
     "\"{2}\"."},
    {"vantor:validation:OutputByValue",
     "The prototype \"{0}\" passes the output \"{1}\" by value: an output is the returned value, "
     "or an argument after \"*\" or \"&\" without \"const\" before them."},
    {"vantor:validation:FunctionArgumentMissing",
     "The prototype \"{0}\" leaves out the argument \"{1}\" of the function \"{2}\"."},
    {"vantor:validation:NoSuchFunction",
     "No block of the model defines or calls the function \"{0}\"."},
    {"vantor:validation:NoCustomization",
     "The port is customised as \"{0}\" but holds no message customisation."},
    {"vantor:validation:WrongCustomization",
     "The port is customised as \"{0}\" but holds a {1} object."},
    {"vantor:validation:EmptyQueueName", "A POSIX message queue needs a name."},
    {"vantor:validation:NoRoomInQueue", "A POSIX message queue holds at least one message."},
    {"vantor:validation:EmptyXmlTag",
     "A DDS reader or writer configured by an XML tag needs the tag."},
    {"vantor:validation:CannotRead", "Cannot read this property: {0}"},
    {"vantor:validation:NotAnObject", "Expected an object, found a value of class '{0}'."},
    {"vantor:validation:DeletedObject", "The object was deleted."},

    // Mapping manager and deployment types
    {"vantor:mapping:UnknownMappingKey", "No model mapping is registered under the key \"{0}\"."},
    {"vantor:mapping:FactoryGaveNoMapping",
     "The factory registered under the key \"{0}\" made no mapping."},
    {"vantor:mapping:UnknownDeploymentType", "\"{0}\" is not a deployment type."},
    {"vantor:mapping:UnknownConfigValue", "\"{0}\" is not a {1} value; the values are {2}."},
};

}  // namespace

// The returned span does not own the rows, but they have static storage, so it and the text
// pointers taken from it stay valid for the whole run. diagnostic.cpp raises the ids
// AssertionFailed, UnexpectedError and OutOfMemory of "vantor:internal" itself; if one of them is
// renamed here but not there, its text falls back to the id and the arguments, for example
// "vantor:internal:UnexpectedError (out of range)".
std::span<const CatalogEntry> hostMessages() { return kHostMessages; }

}  // namespace vn::detail
