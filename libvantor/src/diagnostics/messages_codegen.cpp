// Messages raised by the host's code generator (docs/code-generation.md).
#include "diagnostics/catalog.hpp"

namespace vn::detail {

namespace {

// The number in a placeholder is a position in the argument list given to Diagnostic::create, so
// renumbering a text means changing the code that raises it. A number may occur twice:
// ConstReference with the arguments "x" and "f(x)" shows "x" both as the argument at fault and in
// the proposed "const &x". Limits and lists such as the {2} of BadQueuePriority and
// UnknownQosProfile come from the caller rather than the text. Only braces are special to the
// renderer, so "[TOPIC@PROFILE]" is printed as it stands.
constexpr CatalogEntry kCodeGenerationMessages[] = {
    {"vantor:codegen:NoCppMapping",
     "The model \"{0}\" has no C++ mapping; use --sync to give it the one the host would."},
    {"vantor:codegen:NotGenerated", "Nothing was generated for the model \"{0}\": {1}"},
    {"vantor:codegen:NotACppClass",
     "The model \"{0}\" is not generated as a C++ class: its setting CodeInterfacePackaging is "
     "\"{1}\", not \"C++ class\"."},
    {"vantor:codegen:AutosarModel",
     "The model \"{0}\" is configured for AUTOSAR (setting AutosarCompliant), whose code is no "
     "C++ class of this generator."},
    {"vantor:codegen:UnusableMapping",
     "The C++ code mapping of the model \"{0}\" cannot be used now (the model is loading, being "
     "edited or going)."},
    {"vantor:codegen:ChangedSinceCompiled",
     "The model \"{0}\" changed while its code was being generated; generate it again."},
    {"vantor:codegen:OperationNotProvided",
     "The plug-in does not provide the operation '{0}' that code generation needs."},
    {"vantor:codegen:BadClassName", "The class name \"{0}\" ({1}) cannot name a C++ class: {2}"},
    {"vantor:codegen:ClassNameTwice",
     "The models \"{0}\" and \"{1}\" would both be generated as the class {2} in the file {3}."},
    {"vantor:codegen:NameTwice",
     "The name \"{0}\" of {1} is also the name of {2} in the generated class."},
    {"vantor:codegen:ArgumentsOfEntryPoint",
     "The prototype \"{0}\" gives the {1} function arguments; only periodic functions take "
     "ports as arguments."},
    {"vantor:codegen:ConstReference",
     "The argument \"{0}\" of the prototype \"{1}\" is a reference made const after the \"&\"; "
     "C++ has no such reference: write \"const &{0}\"."},
    {"vantor:codegen:BadQueueName",
     "The queue name \"{0}\" of the port {1} is no POSIX message queue name: \"/\" followed by 1 "
     "to 254 characters, none of them \"/\"."},
    {"vantor:codegen:BadQueuePriority",
     "The priority {0} of the port {1} is not below MQ_PRIO_MAX ({2})."},
    {"vantor:codegen:BadTopic",
     "The DDS topic \"{0}\" of the port {1} is no topic name: a letter, \"_\" or \"/\" followed "
     "by letters, digits, \"_\" and \"/\"."},
    {"vantor:codegen:UnknownQosProfile", "The QoS profile \"{0}\" of the port {1} is none of {2}."},
    {"vantor:codegen:BadXmlTag",
     "The reader/writer path \"{0}\" of the port {1} does not end in \"[TOPIC@PROFILE]\" as the "
     "host's reader and writer paths do."},
    {"vantor:codegen:MessagePortIsArgument",
     "The port {0} is the argument \"{1}\" of the prototype \"{2}\": it reaches the class "
     "through that function, and its customisation as {3} is not generated."},
    {"vantor:codegen:CannotWriteFolder", "Cannot write the generated files into '{0}': {1}"},
    {"vantor:codegen:CannotReadFile", "Cannot read the file '{0}' to compare it: {1}"},
};

}  // namespace

// The array has internal linkage, so other source files reach it through this function alone. The
// span takes its length from the array type, so a new row needs no count adjusted. catalogue()
// reads it while merging, and an id added here must not occur in the other three tables either:
// the mapping table also holds ids that begin with "vantor:codegen:", and a clash aborts the
// program on the first message look-up.
std::span<const CatalogEntry> codeGenerationMessages() { return kCodeGenerationMessages; }

}  // namespace vn::detail
