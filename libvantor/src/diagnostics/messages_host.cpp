#include "diagnostics/catalog.hpp"

namespace vn::detail {
namespace {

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
     "Block \"{0}\" has the sample time [{1}, {2}]; a sample time is [-1, 0] (inherited) or "
     "[period, offset] with period > 0 and 0 <= offset < period."},
    {"vantor:model:ElementWithoutCompositePort",
     "Block \"{0}\" names an element but no composite port."},
    {"vantor:model:DuplicateBlockName", "The name \"{0}\" is already used by a block in {1}."},
    {"vantor:model:NotASubsystem",
     "Cannot add a block to {0}: it is a {1} block, and only SubSystem blocks hold blocks."},
    {"vantor:model:BadSID",
     "Block \"{0}\" has the SID \"{1}\"; a SID is a positive whole number without leading zeros."},
    {"vantor:model:DuplicateSID",
     "Block \"{0}\" has the SID \"{1}\", which another block of the model already has."},
    {"vantor:model:UnknownSetting", "\"{0}\" is not a model setting."},
    {"vantor:model:BadSettingValue", "The setting \"{0}\" takes a {1} value, not a {2} value."},

    // Model files; every message starts with file:line:column
    {"vantor:modelfile:CannotRead", "Cannot read the model file {0}: {1}."},
    {"vantor:modelfile:SyntaxError", "{0}:{1}:{2}: {3}"},
    {"vantor:modelfile:DuplicateKey", "{0}:{1}:{2}: the key \"{3}\" appears twice in one object"},
    {"vantor:modelfile:UnknownKey", "{0}:{1}:{2}: unknown key \"{3}\" in {4}"},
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
    {"vantor:modelfile:InvalidContent", "{0}:{1}:{2}: {3}"},
    {"vantor:legacy:UnknownClass",
     "'{0}' is no function-prototype control class; the classes are ModelCPPDefaultClass, "
     "ModelCPPArgsClass and ModelCPPVoidClass."},
    {"vantor:legacy:UnknownProperty", "The class {1} has no property '{0}'."},
    {"vantor:legacy:Locked", "The property '{0}' of the locked {1} object cannot be set."},
    {"vantor:legacy:NoLegacyObject", "The model '{0}' has no function-prototype control object."},
    {"vantor:modelfile:CannotWrite", "Cannot write the model file {0}: {1}."},
    {"vantor:modelfile:CannotSaveValue",
     "The property \"{0}\" holds a value of class {1}, which a model file cannot hold."},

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

std::span<const CatalogEntry> hostMessages() { return kHostMessages; }

}  // namespace vn::detail
