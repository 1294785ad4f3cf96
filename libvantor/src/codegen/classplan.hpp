#pragma once

// What one generated class holds, decided from the model, its compiled form and its mapping
// before any text is written (docs/code-generation.md tells how each setting decides it).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vantor/codespecifications.hpp"

class VNBlock;
class VNRootBD;
namespace vn::mi {
class Handle;
}

namespace vn::codegen::detail {

// The host's enumerations of the data defaults: the data categories, in CppModelElementType's
// order, and the settings of each.
using namespace CodeSpecifications;
using Category = CppModelElementType;
inline constexpr std::size_t kCategoryCount = 5;

// What the data of a direction needs: an inport is set by the caller, an outport read.
enum class Direction { In, Out, Both };

// What a datum stands for, which the comment beside its field says.
enum class DatumKind { Inport, Outport, Gain, Value, Output, ModelReferenceSignal };

// One double of a category: a port, a parameter, a signal.
struct Datum {
  std::string name;  // the field's name in the category's structure
  DatumKind kind = DatumKind::Inport;
  const VNBlock* block = nullptr;  // the port or block it belongs to
  std::string argument;            // of a model reference's signal: the argument it is
};

struct CategoryPlan {
  Category category = Category::Inports;
  CppMemberVisibility visibility = CppMemberVisibility_Private;
  CppAccessMethods access = CppAccessMethods_None;
  bool externalPointer = false;
  std::vector<Datum> data;
  std::string typeName;  // "Inports", ...
  std::string words;     // "inports", "model parameter arguments", ...
  std::string member;    // "inports_"
  Direction direction = Direction::Both;
  // Access methods: per datum its getter and setter ("" for none), or the structure's.
  std::vector<std::pair<std::string, std::string>> datumAccess;
  std::string structGetter, structSetter;
  bool inlinesAccess() const {
    return access == CppAccessMethods_InlinedMethod ||
           access == CppAccessMethods_InlinedStructureBasedMethod;
  }

  bool exists() const { return !data.empty(); }
  // Given to the constructor: the storage of an external pointer, or the values of model
  // parameter arguments that no caller sees.
  bool isConstructorArgument() const { return exists() && (externalPointer || isConstant()); }
  bool isConstant() const {
    return category == Category::ModelParameterArguments && visibility == CppMemberVisibility_None;
  }
  // The expression that reaches the category's structure: "inports_" or "(*inports_)".
  std::string structure() const { return externalPointer ? "(*" + member + ")" : member; }
  std::string field(const Datum& datum) const {
    std::string text;
    appendField(text, datum);
    return text;
  }
  void appendField(std::string& to, const Datum& datum) const {
    if (externalPointer)
      to.append("(*").append(member).append(")");
    else
      to.append(member);
    to.append(".").append(datum.name);
  }
};

enum class MessageKind { None, Posix, Dds };

// How a root port reaches the class besides its data member: a queue, a reader or a writer.
struct MessagePlan {
  MessageKind kind = MessageKind::None;
  std::string handle;  // the member that holds the queue descriptor or the DDS entity
  // POSIX
  std::string queueName;
  std::uint32_t maxMessages = 1;
  std::uint32_t priority = 1;
  // DDS
  std::string topic;
  std::string profile;
};

struct PortPlan {
  const VNBlock* block = nullptr;
  // The customisation the mapping gives the port, and its object; what the code makes of it is
  // `message`.
  MessageKind customized = MessageKind::None;
  const mi::Handle* customization = nullptr;
  bool isInport = true;
  std::string name;         // in code
  std::string displayName;  // the block's name
  std::string mappingPath;  // "Inports(2)"
  MessagePlan message;
  // Named by a prototype: the port is an argument of that function, no data member.
  bool isArgument = false;
  std::size_t datum = 0;  // its place in its category's data, when it is a member
  int function = -1;      // the periodic function that moves it, when it is a member; -1 none
};

// A parameter of a generated function, from a prototype argument.
struct ParameterPlan {
  std::string name;
  std::string type;  // "double", "const double*", "double&"
  enum class Passing { Value, Pointer, Reference } passing = Passing::Value;
  bool isOutput = false;
  // What it carries to the hook: the value itself, or what the pointer points at.
  std::string valueExpression() const { return passing == Passing::Pointer ? "*" + name : name; }
};

// A value a hook gets: a port's or an argument's double, or a category's structure.
struct HookArgument {
  std::string type;        // "const double&", "InternalData&"
  std::string name;        // the parameter's name in the hook
  std::string expression;  // what the entry point passes
};

enum class EntryKind { Initialize, Terminate, Output, Update, Reset, FunctionCall, Function };

// A call of a referenced model's entry point, made by one of this class's entry points.
struct InstanceCall {
  std::string text;  // the statement, without the ";"
};

struct EntryPlan {
  EntryKind kind = EntryKind::Output;
  std::string entryPoint;   // the model-side name: "Initialize", "Step0", a function's name
  std::string mappingPath;  // where the mapping names it
  std::string name;         // of the method
  std::string hook;
  std::string description;  // what it is, for the comment above it
  CppMemberVisibility visibility = CppMemberVisibility_Public;
  std::vector<ParameterPlan> parameters;
  std::string returned;  // the name of the returned value; "" for void
  std::vector<HookArgument> hookArguments;
  std::vector<const PortPlan*> received;  // message inports it reads first
  std::vector<const PortPlan*> sent;      // message outports it writes last
  std::vector<InstanceCall> instanceCalls;
  // Periodic functions: their rate and task, to find what a referencing class calls.
  double period = -1.0;
  double offset = -1.0;
  std::int64_t task = -1;
};

struct ClassPlan;

// A referenced model's class as a member of this one.
struct InstancePlan {
  const VNBlock* block = nullptr;
  std::string member;  // "Leaf_"
  const ClassPlan* referenced = nullptr;
};

// A parameter of the constructor, with what it initialises.
struct ConstructorParameter {
  std::string type;
  std::string name;
  std::string description;  // what it gives, for the comment above the constructor
};

struct ClassPlan {
  const VNRootBD* model = nullptr;
  std::string modelName;
  std::string name;
  std::string nameSpace;  // "" for the global namespace
  std::string headerFile, sourceFile;
  std::string checksum;
  std::array<CategoryPlan, kCategoryCount> categories;
  std::vector<PortPlan> ports;  // inports, then outports; made whole, then never moved
  std::vector<EntryPlan> entries;
  std::vector<InstancePlan> instances;
  std::vector<ConstructorParameter> constructorParameters;
  // Referenced classes, each once, in the order first referenced.
  std::vector<const ClassPlan*> includes;

  std::string qualifiedName() const { return nameSpace.empty() ? name : nameSpace + "::" + name; }
  const CategoryPlan& category(Category c) const { return categories[static_cast<std::size_t>(c)]; }
  CategoryPlan& category(Category c) { return categories[static_cast<std::size_t>(c)]; }
  bool hasMessages(MessageKind kind) const;
  const EntryPlan* entry(EntryKind kind) const;
};

}  // namespace vn::codegen::detail
