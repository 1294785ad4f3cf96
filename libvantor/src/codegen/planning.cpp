/*
 * Plans the C++ class generated for a model: its name, data, ports, functions, hooks, message
 * ports, calls into referenced classes and constructor parameters. planClass runs a ClassPlanner
 * once, and its steps fill a single ClassPlan in turn, each relying on what earlier steps left
 * there. Mapping properties are read through a MappingReader, which gathers read problems on the
 * side. Problems and warnings do not stop the planning; they are collected and returned beside the
 * plan. Ports and functions refer to each other by pointer or index, so the lists that hold them
 * must not change once those are taken.
 */
#include "codegen/planning.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "codegen/messages.hpp"
#include "codegen/names.hpp"
#include "functions/cppnames.hpp"
#include "functions/functionblock.hpp"
#include "mapping/mappingreader.hpp"
#include "vantor/blockmapping.hpp"
#include "vantor/compiledmodel.hpp"
#include "vantor/package.hpp"
#include "vantor/pluginapi.hpp"
#include "vantor/prototype.hpp"
#include "vantor/text.hpp"

namespace vn::codegen::detail {

namespace {

using vn::detail::MappingReader;
using vn::detail::memberPath;
using vn::detail::ReadProblem;

constexpr const char* kEnumPackage = "Vantor.CppModelMapping.";

// Per category, in CppModelElementType order: its structure's type, its member, what its data
// needs, and the data defaults' properties of its access methods and visibility.
struct CategoryInfo {
  const char* typeName;
  // Used in running text, such as "the structure of the inports" in a problem.
  const char* words;
  const char* member;
  // The name of the structure's argument in hooks and in the constructor. nameData reserves it, so
  // no datum is given it.
  const char* hookName;
  // Decides whether planAccess declares a getter, a setter or both when the access setting does
  // not ask for both.
  Direction direction;
  const char* accessProperty;
  const char* visibilityProperty;
};
// The rows are found by position: infoOf indexes them with a Category, readDataDefaults casts the
// index back to one, and readDefault passes the same number on as a CppModelElementType. A row out
// of order would give a category another one's settings.
constexpr std::array<CategoryInfo, kCategoryCount> kCategories = {{
    {"Inports", "inports", "inports_", "inports", Direction::In,
     "GenerateExternalInportsAccessMethods", "ExternalInportsMemberVisibility"},
    {"Outports", "outports", "outports_", "outports", Direction::Out,
     "GenerateExternalOutportsAccessMethods", "ExternalOutportsMemberVisibility"},
    {"ModelParameterArguments", "model parameter arguments", "modelParameterArguments_",
     "modelParameterArguments", Direction::Both, "ModelParameterArgumentsAccessMethods",
     "ModelParameterArgumentsVisibility"},
    {"Parameters", "parameters", "parameters_", "parameters", Direction::Both,
     "GenerateParameterAccessMethods", "ParameterMemberVisibility"},
    {"InternalData", "internal data", "internalData_", "internalData", Direction::Both,
     "GenerateInternalMemberAccessMethods", "InternalMemberVisibility"},
}};

const CategoryInfo& infoOf(Category category) {
  return kCategories[static_cast<std::size_t>(category)];
}

std::string utf8(std::u16string_view text) { return vn::utf16ToUtf8(text); }

// A text without a parenthesis is taken as a plain name, not as a prototype to parse.
bool isPrototypeText(std::string_view text) { return text.find('(') != std::string_view::npos; }

// The rate of a periodic function as it is written in comments: "[0.01, 0]".
std::string rateText(double period, double offset) {
  // "%g" keeps six significant digits, so a period of 1.0 / 3 reads 0.333333. That is enough for a
  // comment; callerOf compares the doubles themselves.
  auto number = [](double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return std::string(text);
  };
  return "[" + number(period) + ", " + number(offset) + "]";
}

// Used for one run only: run() can be called on an rvalue alone, because it moves the plan and the
// warnings out of the planner.
class ClassPlanner {
 public:
  explicit ClassPlanner(const PlanningInputs& inputs)
      : in_(inputs), plan_(std::make_unique<ClassPlan>()) {}

  // The order of the steps matters. Ports come before entry points, whose prototypes mark ports as
  // arguments; those marks decide which ports get a moving function and a datum. Block data and
  // instances come before the naming, which needs the whole set of data. The expressions of hooks,
  // calls and the constructor are built last, since they contain the final names.
  PlanningResult run() && {
    plan_->model = &in_.model;
    plan_->modelName = utf8(in_.model.getName());
    readClassReference();
    readDataDefaults();
    sortBlocks();
    collectPorts();
    readEntryPoints();
    assignPortsToFunctions();
    collectBlockData();
    addInstances();
    nameEverything();
    finishEntries();
    planConstructor();
    PlanningResult result{std::move(plan_), {}, std::move(warnings_)};
    // What the reader noted has no model name yet; it is added here, and these findings come
    // before the planner's own.
    for (ReadProblem& problem : readProblems_)
      result.problems.push_back({in_.model.getName(), problem.path, problem.item.message});
    for (Finding& problem : problems_) result.problems.push_back(std::move(problem));
    return result;
  }

 private:
  // The port points into plan_->ports, which collectPorts reserves in full so that its elements
  // stay where they are.
  struct ArgumentPort {
    PortPlan* port;
    std::string expression;  // what the hook gets
  };

  // ---- Findings

  void problem(const std::string& path, const Diagnostic& diagnostic) {
    // One diagnostic can hold several items; each becomes a finding of its own at the same path.
    for (const DiagnosticItem& item : diagnostic.items())
      problems_.push_back({in_.model.getName(), path, item.message});
  }
  void problem(const std::string& path, const char* key, std::vector<std::string> args) {
    problem(path, Diagnostic::create("vantor:codegen", key, std::move(args)));
  }
  void warning(const std::string& path, const char* key, std::vector<std::string> args) {
    warnings_.push_back({in_.model.getName(), path,
                         Diagnostic::create("vantor:codegen", key, std::move(args)).message()});
  }

  // ---- The class's name

  void readClassReference() {
    const std::string path = "CppClassReference";
    // Without a class reference, or with an empty ClassName in it, the class takes the model's
    // name and an empty namespace.
    const mi::Handle* reference = reader_.objectOf(in_.mapping, path, path);
    std::string name, space;
    if (reference) {
      name = reader_.text(*reference, "ClassName", memberPath(path, "ClassName")).value_or("");
      space = reader_.text(*reference, "ClassNamespace", memberPath(path, "ClassNamespace"))
                  .value_or("");
    }
    // Tells where a bad name is reported: at the ClassName property when it came from there, else
    // at the model itself, which the empty path stands for.
    const bool named = !name.empty();
    if (!named) name = plan_->modelName;
    if (const auto fault = vn::detail::cppnames::identifierFault(name))
      problem(named ? memberPath(path, "ClassName") : "", "BadClassName",
              {name, named ? "CppClassReference.ClassName" : "the model's name", fault->message()});
    // A bad name is set all the same, so that the file names and the later checks have one to work
    // with.
    plan_->name = name;
    plan_->nameSpace = space;  // validated by the host's rules
    plan_->headerFile = name + ".hpp";
    plan_->sourceFile = name + ".cpp";
  }

  // ---- Data defaults

  std::optional<std::int32_t> enumValue(const qvArray& value, const char* type,
                                        const std::string& path) {
    // An empty result makes the callers skip the assignment, so the category keeps the value it
    // started with.
    return reader_.attempt(
        path, [&] { return obex::enumFromM(std::string(kEnumPackage) + type, value); });
  }

  void readDataDefaults() {
    const std::string path = "DefaultsMapping";
    const mi::Handle* defaults = reader_.objectOf(in_.mapping, path, path);
    // The fixed part of a category is filled in even when the mapping has no defaults object,
    // because later steps look at every category. Access, visibility and externalPointer then keep
    // their initial values.
    for (std::size_t i = 0; i < kCategoryCount; ++i) {
      CategoryPlan& category = plan_->categories[i];
      const CategoryInfo& info = kCategories[i];
      category.category = static_cast<Category>(i);
      category.typeName = info.typeName;
      category.words = info.words;
      category.member = info.member;
      category.direction = info.direction;
      if (!defaults) continue;
      readDefault(*defaults, path, category, info);
    }
  }

  void readDefault(const mi::Handle& defaults, const std::string& path, CategoryPlan& category,
                   const CategoryInfo& info) {
    // The three settings are read independently: one that is missing or unreadable does not keep
    // the others from being taken.
    const std::string accessPath = memberPath(path, info.accessProperty);
    if (const auto value = reader_.value(defaults, info.accessProperty, accessPath))
      if (const auto access = enumValue(*value, "CppAccessMethods", accessPath))
        category.access = static_cast<CppAccessMethods>(*access);
    const std::string visibilityPath = memberPath(path, info.visibilityProperty);
    if (const auto value = reader_.value(defaults, info.visibilityProperty, visibilityPath))
      if (const auto visibility = enumValue(*value, "CppMemberVisibility", visibilityPath))
        category.visibility = static_cast<CppMemberVisibility>(*visibility);
    const std::string kindPath = memberPath(path, "getDataProperty");
    // The property is asked for per category, so the category goes along as an enum value, made
    // from the same number that indexes kCategories.
    const qvArray type = obex::enumToM(std::string(kEnumPackage) + "CppModelElementType",
                                       static_cast<std::int32_t>(category.category));
    // Only the first output counts. A failed call, an empty output list or a value that is no
    // CppDataPropertyKind leaves externalPointer as it is.
    if (const auto outputs = reader_.call(defaults, "getDataProperty", {type}, kindPath);
        outputs && !outputs->empty())
      if (const auto kind = enumValue(outputs->front(), "CppDataPropertyKind", kindPath))
        category.externalPointer = *kind == 1;
  }

  // ---- Root ports

  // A list's port mappings, each with the block it maps and its path.
  struct Listed {
    const VNBlock* block;
    const mi::Handle* mapping;
    std::string path;
  };

  std::vector<Listed> listedPorts(const char* list) {
    std::vector<Listed> listed;
    reader_.forEachListed(in_.mapping, list, list,
                          [&](const mi::Handle& entry, const std::string& path) {
                            // Entries that are not block mappings, or whose block is gone, are
                            // left out, so the result can be shorter than the mapping's list.
                            const auto* mapping = dynamic_cast<const mds::BlockMapping*>(&entry);
                            if (mapping && mapping->getBlock())
                              listed.push_back({mapping->getBlock(), &entry, path});
                          });
    return listed;
  }

  // The listed mapping of each port in turn. A synchronised list follows the root graph, so a
  // port's mapping is looked for first where the list has got to, and only then by block; the
  // first listed for a block is its mapping.
  class ListedPorts {
   public:
    // Owns the list, and find() returns pointers into it: they are good only while this object
    // lives. addPorts takes it by value and so keeps it for its whole loop.
    explicit ListedPorts(std::vector<Listed> listed) : listed_(std::move(listed)) {}
    const Listed* find(const VNBlock* block) {
      // With A, B, C listed and the ports asked for as A, C, B, A is met at once, C is not at the
      // second place and goes to the map, and B is met there. The place moves on only at a hit, so
      // a listed block that is never asked for sends the later ones to the map.
      if (next_ < listed_.size() && listed_[next_].block == block) return &listed_[next_++];
      // Built at the first miss, so a list in step with the graph never pays for it. try_emplace
      // keeps the first entry of a block that is listed twice.
      if (byBlock_.empty())
        for (const Listed& entry : listed_) byBlock_.try_emplace(entry.block, &entry);
      const auto found = byBlock_.find(block);
      return found == byBlock_.end() ? nullptr : found->second;
    }

   private:
    std::vector<Listed> listed_;
    std::size_t next_ = 0;
    std::unordered_map<const VNBlock*, const Listed*> byBlock_;
  };

  // The blocks the class is planned from, each kind in the order of a depth-first walk, found
  // in one walk of the model: most of a large model's blocks are not in the cache.
  void sortBlocks() {
    vn::walkBlocks(in_.model.blocks(), [this](const VNBlock& block) {
      const std::int32_t type = block.getType();
      // Each block goes to one list at most. A root inport that outputs a function call matches no
      // branch; readFunctionCallInports gets those from the mapping. Ports inside subsystems fall
      // through as well.
      if (block.isRootLevel() && type == VN_BLOCK_INPORT && !block.spec().outputFunctionCall)
        blocks_.inports.push_back(&block);
      else if (block.isRootLevel() && type == VN_BLOCK_OUTPORT)
        blocks_.outports.push_back(&block);
      else if (type == VN_BLOCK_GAIN || type == VN_BLOCK_CONSTANT ||
               type == VN_BLOCK_RATE_TRANSITION)
        blocks_.withData.push_back(&block);
      else if (type == VN_BLOCK_MODEL_REFERENCE)
        blocks_.references.push_back(&block);
    });
  }

  // Inports, then outports, each in the order of the root graph.
  void collectPorts() {
    // The reservation is needed for more than speed: portsByBlock_, the argument lists and the
    // entries' received and sent lists keep pointers to these ports, and growth beyond the
    // capacity would leave them dangling.
    plan_->ports.reserve(blocks_.inports.size() + blocks_.outports.size());
    addPorts(blocks_.inports, true, ListedPorts(listedPorts("Inports")));
    addPorts(blocks_.outports, false, ListedPorts(listedPorts("Outports")));
  }

  void addPorts(const std::vector<const VNBlock*>& blocks, bool isInport, ListedPorts listed) {
    for (const VNBlock* block : blocks) {
      PortPlan& port = plan_->ports.emplace_back();
      port.block = block;
      port.isInport = isInport;
      port.displayName = utf8(block->getName());
      // A port that is not listed stays in the plan, with an empty mapping path and no
      // customization.
      if (const Listed* mapping = listed.find(block)) {
        port.mappingPath = mapping->path;
        readCustomization(*mapping->mapping, port);
      }
    }
  }

  // The port a prototype's argument names, or nullptr.
  PortPlan* portNamedBy(const std::string& argument) {
    // The block found need not be a planned port; one that collectPorts did not take gives
    // nullptr, just like a name that matches nothing.
    const VNBlock* block = vn::prototype::findPort(in_.model, argument);
    if (!block) return nullptr;
    // Filled at the first call, which must come after collectPorts: ports added later would not be
    // found.
    if (portsByBlock_.empty())
      for (PortPlan& port : plan_->ports) portsByBlock_.emplace(port.block, &port);
    const auto found = portsByBlock_.find(block);
    return found == portsByBlock_.end() ? nullptr : found->second;
  }

  void readCustomization(const mi::Handle& mapping, PortPlan& port) {
    const auto kind = reader_.text(mapping, "MessageCustomizationKind",
                                   {port.mappingPath, "MessageCustomizationKind"});
    // Any other kind leaves the port uncustomized, and its customization object is not even looked
    // up.
    if (!kind || (*kind != "POSIX Message" && *kind != "DDS Message")) return;
    const mi::Handle* customization = reader_.objectOf(mapping, "MessageCustomization",
                                                       {port.mappingPath, "MessageCustomization"});
    if (!customization) return;  // the validation names what is missing
    // Kind and object are set together, after the null check, so planMessages can dereference the
    // customization of each port whose kind is set.
    port.customized = *kind == "POSIX Message" ? MessageKind::Posix : MessageKind::Dds;
    port.customization = customization;
  }

  // ---- Entry points

  // The name the plug-in gives an entry point's function, or `fallback` where it leaves it to
  // the generator; nullopt when it cannot say.
  std::optional<std::string> codeNameOf(const mi::Handle& entry, const std::string& path,
                                        const std::string& fallback) {
    const auto operation = in_.operations.getCodeFunctionNameForCodeGen;
    if (!operation) {
      // The missing operation concerns the whole model, so it is reported once, with an empty
      // path, although every entry point that asks runs into it and is left out.
      if (!toldMissingOperation_)
        problem("", "OperationNotProvided", {"getCodeFunctionNameForCodeGen"});
      toldMissingOperation_ = true;
      return std::nullopt;
    }
    const auto name = reader_.attempt(path, [&] { return operation(entry); });
    // Two levels can be empty: the outer one when the call failed, the inner one when the plug-in
    // returned nothing. Both mean that there is no name, unlike an empty string, which asks for
    // the fallback.
    if (!name || !*name) return std::nullopt;
    return (*name)->empty() ? fallback : expandedName(utf8(**name));
  }

  // "$name" stands for the model's name, "_" and the name.
  std::string expandedName(const std::string& name) const {
    // In a model "Ctl", "$step" becomes "Ctl_step". Only a leading "$" is replaced; one further on
    // stays and is left to the identifier check in declareEntryNames.
    return name.starts_with('$') ? plan_->modelName + "_" + name.substr(1) : name;
  }

  EntryPlan& addEntry(EntryKind kind, std::string entryPoint, std::string path, std::string name) {
    // The list may move when it grows, so the reference returned is good only until the next entry
    // is added.
    EntryPlan& entry = plan_->entries.emplace_back();
    entry.kind = kind;
    entry.entryPoint = std::move(entryPoint);
    entry.mappingPath = std::move(path);
    entry.name = std::move(name);
    return entry;
  }

  // The order of these calls is the order of plan_->entries. It fixes which function counts as the
  // first of its kind, and port.function is a position among the Output entries in this order.
  void readEntryPoints() {
    readOneShotFunctions();
    readPeriodicFunctions("OutputFunctionMappings", EntryKind::Output);
    readPeriodicFunctions("UpdateFunctionMappings", EntryKind::Update);
    reader_.forEachListed(in_.mapping, "ResetFunctions", "ResetFunctions",
                          [this](const mi::Handle& entry, const std::string& path) {
                            readSimpleEntry(entry, path, EntryKind::Reset);
                          });
    readFunctionCallInports();
    readFunctions();
  }

  void readOneShotFunctions() {
    // Each holds the first list entry of its name with its path; later entries of the same name
    // are ignored.
    std::optional<std::pair<const mi::Handle*, std::string>> initialize, terminate;
    reader_.forEachListed(in_.mapping, "OneShotFunctionMappings", "OneShotFunctionMappings",
                          [&](const mi::Handle& entry, const std::string& path) {
                            const auto name = reader_.text(entry, "VantorFunctionName",
                                                           memberPath(path, "VantorFunctionName"));
                            if (name == "Initialize" && !initialize)
                              initialize.emplace(&entry, path);
                            if (name == "Terminate" && !terminate) terminate.emplace(&entry, path);
                          });
    // A class has an initialize function even when the mapping lists none: the default entry has
    // no mapping path.
    if (initialize)
      readSimpleEntry(*initialize->first, initialize->second, EntryKind::Initialize);
    else
      addEntry(EntryKind::Initialize, "Initialize", "", "initialize");
    // With the model's setting off, there is no terminate entry, even if the mapping lists one.
    if (!VNRootBDAPI::getIncludeMdlTerminateFcn(in_.model)) return;
    if (terminate)
      readSimpleEntry(*terminate->first, terminate->second, EntryKind::Terminate);
    else
      addEntry(EntryKind::Terminate, "Terminate", "", "terminate");
  }

  // An entry point whose function takes no arguments: its prototype, if any, only names it.
  void readSimpleEntry(const mi::Handle& entry, const std::string& path, EntryKind kind) {
    const std::string entryPoint =
        reader_.text(entry, "VantorFunctionName", memberPath(path, "VantorFunctionName"))
            .value_or("");
    const std::string at = memberPath(path, "Prototype");
    // The fallback for an entry point "Step 0" is "step0": identifierFrom drops the space,
    // lowerFirst lowers the capital.
    const auto name = codeNameOf(entry, at, lowerFirst(identifierFrom(entryPoint)));
    // No entry is added without a name; codeNameOf gives nullopt when the plug-in cannot name the
    // function.
    if (!name) return;
    const std::string text = reader_.text(entry, "Prototype", at).value_or("");
    // Arguments are reported, yet the entry is still added, so that its name takes part in the
    // later clash checks.
    if (const auto prototype = parsedPrototype(text); prototype && !prototype->arguments.empty())
      problem(at, "ArgumentsOfEntryPoint", {text, kindWord(kind)});
    addEntry(kind, entryPoint, at, *name);
  }

  static std::string kindWord(EntryKind kind) {
    switch (kind) {
      case EntryKind::Initialize:
        return "initialize";
      case EntryKind::Terminate:
        return "terminate";
      case EntryKind::Reset:
        return "reset";
      // readSimpleEntry is called only with the three kinds above; this keeps the switch complete.
      default:
        return "entry-point";
    }
  }

  // The prototype of a text that holds one; what does not parse is the validation's to report.
  static std::optional<vn::prototype::Prototype> parsedPrototype(const std::string& text) {
    // A plain name and a text that does not parse both give nullopt. Periodic functions then go
    // without arguments, while readFunction drops the function.
    if (!isPrototypeText(text)) return std::nullopt;
    try {
      return vn::prototype::parse(text);
    } catch (const IException&) {
      return std::nullopt;
    }
  }

  void readPeriodicFunctions(const char* list, EntryKind kind) {
    reader_.forEachListed(in_.mapping, list, list,
                          [&](const mi::Handle& entry, const std::string& path) {
                            readPeriodicFunction(entry, path, kind);
                          });
  }

  void readPeriodicFunction(const mi::Handle& mapping, const std::string& path, EntryKind kind) {
    const std::string entryPoint =
        reader_.text(mapping, "VantorFunctionName", memberPath(path, "VantorFunctionName"))
            .value_or("");
    const std::string at = memberPath(path, "Prototype");
    const auto name = codeNameOf(mapping, at, lowerFirst(identifierFrom(entryPoint)));
    if (!name) return;
    // The reference is used down to the end of the method, which is sound because nothing called
    // below adds an entry.
    EntryPlan& entry = addEntry(kind, entryPoint, at, *name);
    // A rate or task id that cannot be read becomes -1 and the function stays planned. The id
    // passes through a double, which holds an integer such as 1073741825 exactly.
    entry.period = reader_.number(mapping, "Period", memberPath(path, "Period")).value_or(-1.0);
    entry.offset = reader_.number(mapping, "Offset", memberPath(path, "Offset")).value_or(-1.0);
    entry.task = static_cast<std::int64_t>(
        reader_.number(mapping, "Id", memberPath(path, "Id")).value_or(-1.0));
    // Must follow the three reads above, because taskWords uses the period, the offset and the
    // task.
    entry.description = periodicWord(kind) + " of " + taskWords(entry);
    const std::string text = reader_.text(mapping, "Prototype", at).value_or("");
    if (const auto prototype = parsedPrototype(text)) addPortArguments(entry, *prototype, at);
  }

  // "the task 1073741825 (periodic 0.01) at [0.01, 0]", as the compile names the task.
  std::string taskWords(const EntryPlan& entry) const {
    const vntp::Task* task = in_.compiled.taskConnectivityGraph().findTask(entry.task);
    // A task the graph does not know leaves out the parenthesis. The name is escaped because the
    // description ends up in a comment, where a line break would end it.
    const std::string name = task ? " (" + commentText(utf8(task->getName())) + ")" : "";
    return "the task " + std::to_string(entry.task) + name + " at " +
           rateText(entry.period, entry.offset);
  }

  std::string periodicWord(EntryKind kind) const {
    // Only the wording depends on the model's setting: the entry is of kind Output in both cases.
    if (kind == EntryKind::Update) return "The update function";
    return VNRootBDAPI::getGXLCombineOutputUpdateFcns(in_.model) ? "The step function"
                                                                 : "The output function";
  }

  // A step prototype's arguments name root ports, which the function then takes.
  void addPortArguments(EntryPlan& entry, const vn::prototype::Prototype& prototype,
                        const std::string& at) {
    for (std::size_t i = 0; i < prototype.arguments.size(); ++i) {
      const vn::prototype::Argument& argument = prototype.arguments[i];
      PortPlan* port = portNamedBy(argument.name);
      if (!port) continue;  // the validation names it
      PortPlan& plan = *port;
      // Noted before parameterOf can refuse the argument, so a port with a faulty qualifier still
      // counts as an argument and does not get a member as well.
      noteArgument(plan, argument.name, prototype.text);
      // With an output, as in "y = step(u)", the first argument is the returned value: it is no
      // parameter, and the hook gets it under its bare name.
      if (i == 0 && !prototype.output.empty()) {
        entry.returned = argument.name;
        argumentPortsOf(entry).push_back({&plan, argument.name});
        continue;
      }
      std::optional<ParameterPlan> parameter = parameterOf(argument, prototype.text, at);
      if (!parameter) continue;
      // The direction comes from the port, not from the qualifier: whatever is not an inport is
      // written by the function.
      parameter->isOutput = !plan.isInport;
      argumentPortsOf(entry).push_back({&plan, parameter->valueExpression()});
      entry.parameters.push_back(std::move(*parameter));
    }
  }

  // By the entry's place: the list of entries grows while they are read.
  std::vector<ArgumentPort>& argumentPortsOf(const EntryPlan& entry) {
    // The place is worked out from the address, so the entry must be the element of plan_->entries
    // itself, never a copy. An entry without port arguments gets an empty list here.
    return argumentPorts_[static_cast<std::size_t>(&entry - plan_->entries.data())];
  }

  void noteArgument(PortPlan& port, const std::string& argument, const std::string& prototype) {
    // The first function that takes the port is kept with its prototype, for the warning in
    // planMessages; later ones change nothing.
    if (!port.isArgument) argumentOf_.emplace(&port, std::pair(argument, prototype));
    port.isArgument = true;
  }

  std::optional<ParameterPlan> parameterOf(const vn::prototype::Argument& argument,
                                           const std::string& prototype, const std::string& at) {
    ParameterPlan parameter;
    parameter.name = argument.name;
    const std::string& qualifier = argument.qualifier;
    const bool constBefore = qualifier.starts_with("const");
    // A lone "const" both starts and ends with the word and counts as the one in front. A longer
    // qualifier that starts and ends with it sets both flags, which for a pointer gives "const
    // double* const".
    const bool constAfter = qualifier.ends_with("const") && qualifier != "const";
    if (argument.category == "Pointer") {
      parameter.passing = ParameterPlan::Passing::Pointer;
      parameter.type =
          std::string(constBefore ? "const double*" : "double*") + (constAfter ? " const" : "");
    } else if (argument.category == "Reference") {
      // C++ has no const after a reference, so the argument is reported and left out of the
      // signature.
      if (constAfter) {
        problem(at, "ConstReference", {argument.name, prototype});
        return std::nullopt;
      }
      parameter.passing = ParameterPlan::Passing::Reference;
      parameter.type = constBefore ? "const double&" : "double&";
    } else {
      // Passing by value needs no passing mode set here, and only a const in front has a say in
      // the type.
      parameter.type = constBefore ? "const double" : "double";
    }
    return parameter;
  }

  void readFunctionCallInports() {
    reader_.forEachListed(
        in_.mapping, "FcnCallInports", "FcnCallInports",
        [&](const mi::Handle& entry, const std::string& path) {
          const auto* mapping = dynamic_cast<const mds::BlockMapping*>(&entry);
          const VNBlock* block = mapping ? mapping->getBlock() : nullptr;
          // The list may hold entries for other blocks or for none; only function-call inports of
          // the root graph get a function.
          if (!block || !block->isRootFunctionCallInport()) return;
          const std::string at = memberPath(path, "Prototype");
          const std::string text = reader_.text(entry, "Prototype", at).value_or("");
          const std::string port = utf8(block->getName());
          // The text is used as a name and not parsed. Without one, the port's name is lowered
          // before identifierFrom sees it, so that its keyword check works on the final spelling:
          // "Int" becomes "int_".
          EntryPlan& added =
              addEntry(EntryKind::FunctionCall, port, at,
                       text.empty() ? identifierFrom(lowerFirst(port)) : expandedName(text));
          added.description = "Called by the function-call inport " + commentText(port);
        });
  }

  // Each function a function block of the model defines, as its mapping maps it.
  void readFunctions() {
    // Keyed by function name; try_emplace keeps the first mapping when a function is mapped twice.
    std::unordered_map<std::string, std::pair<const mi::Handle*, std::string>> mapped;
    reader_.forEachListed(
        in_.mapping, "VantorFunctionCallerMappings", "VantorFunctionCallerMappings",
        [&](const mi::Handle& entry, const std::string& path) {
          const auto name =
              reader_.text(entry, "VantorFunctionName", memberPath(path, "VantorFunctionName"));
          if (name) mapped.try_emplace(*name, &entry, path);
        });
    // The model decides which functions there are, not the mapping: an unmapped function is still
    // planned, with its default prototype, and a mapping of a function the model does not define
    // has no effect.
    for (const std::u16string& function : in_.model.definedFunctionNames()) {
      const VNBlock* block = in_.model.findFunctionBlock(function);
      if (!block) continue;
      const auto found = mapped.find(utf8(function));
      readFunction(*block, found == mapped.end() ? nullptr : &found->second);
    }
  }

  void readFunction(const VNBlock& block,
                    const std::pair<const mi::Handle*, std::string>* mapping) {
    // Both stay empty for an unmapped function: the empty text then selects the default prototype,
    // and findings about the function carry an empty path.
    std::string text, at;
    if (mapping) {
      at = memberPath(memberPath(mapping->second, "MappedTo"), "Prototype");
      if (const mi::Handle* held = reader_.objectOf(*mapping->first, "MappedTo",
                                                    memberPath(mapping->second, "MappedTo")))
        text = reader_.text(*held, "Prototype", at).value_or("");
    }
    if (text.empty()) text = vn::detail::defaultFunctionPrototype(block, false);
    const auto prototype = parsedPrototype(text);
    if (!prototype) return;  // the validation names it
    const std::string function = utf8(block.getFunctionName());
    // A prototype may leave the function's name out; the model's own name for it is then used as
    // it is, without "$" expansion.
    EntryPlan& entry = addEntry(EntryKind::Function, function, at,
                                prototype->name.empty() ? function : expandedName(prototype->name));
    entry.visibility = visibilityOfFunction(block);
    entry.description = "The function " + commentText(function) + " of " +
                        commentText(utf8(block.getFullPath())) + " (" +
                        functionVisibilityWord(block) + ")";
    addFunctionArguments(entry, block, *prototype, at);
  }

  static CppMemberVisibility visibilityOfFunction(const VNBlock& block) {
    switch (block.spec().functionVisibility) {
      case VN_FUNCTION_EXPORTED:
        return CppMemberVisibility_Public;
      case VN_FUNCTION_SCOPED:
        return CppMemberVisibility_Private;
      default:
        return CppMemberVisibility_Protected;
    }
  }

  // Makes the same three cases as visibilityOfFunction, so that the description agrees with the
  // access section; a new case belongs in both.
  static std::string functionVisibilityWord(const VNBlock& block) {
    switch (block.spec().functionVisibility) {
      case VN_FUNCTION_EXPORTED:
        return "exported";
      case VN_FUNCTION_SCOPED:
        return "scoped";
      default:
        return "global";
    }
  }

  // A function's hook takes its inputs, then its outputs, in the order the block lists them.
  void addFunctionArguments(EntryPlan& entry, const VNBlock& block,
                            const vn::prototype::Prototype& prototype, const std::string& at) {
    // Needed because the hook follows the block's order and not the prototype's: for "y = f(b, a)"
    // on a block with inputs a, b, the hook gets a, b, y.
    std::unordered_map<std::string, std::string> value;  // argument -> what carries it
    for (std::size_t i = 0; i < prototype.arguments.size(); ++i) {
      const vn::prototype::Argument& argument = prototype.arguments[i];
      // The returned value is no parameter, but it still goes into the map, so that the hook can
      // write it as an output.
      if (i == 0 && !prototype.output.empty()) {
        entry.returned = argument.name;
        value[argument.name] = argument.name;
        continue;
      }
      std::optional<ParameterPlan> parameter = parameterOf(argument, prototype.text, at);
      if (!parameter) continue;
      value[argument.name] = parameter->valueExpression();
      entry.parameters.push_back(std::move(*parameter));
    }
    const VNBlockSpec& spec = block.spec();
    // An input the prototype does not name, or whose argument was refused above, is left out of
    // the hook's arguments.
    for (const std::string& input : spec.inputArguments)
      if (const auto found = value.find(input); found != value.end())
        entry.hookArguments.push_back({"const double&", input, found->second});
    for (const std::string& output : spec.outputArguments) {
      if (const auto found = value.find(output); found != value.end())
        entry.hookArguments.push_back({"double&", output, found->second});
    }
  }

  // ---- Which function moves each port

  std::vector<EntryPlan*> entriesOf(EntryKind kind) {
    // The pointers lead into plan_->entries, so this may be called only after readEntryPoints,
    // when the list no longer grows.
    std::vector<EntryPlan*> found;
    for (EntryPlan& entry : plan_->entries)
      if (entry.kind == kind) found.push_back(&entry);
    return found;
  }

  // A member port is moved by the output (or step) function of its rate's task, else by the
  // first one.
  void assignPortsToFunctions() {
    const std::vector<EntryPlan*> outputs = entriesOf(EntryKind::Output);
    // Without an output function, no port is given one, and port.function keeps its initial value.
    if (outputs.empty()) return;
    // Joins two views of the rates: a compiled block knows its rate's tid, an entry knows its
    // task's identifier. When two root tasks share a tid, the first one is kept.
    std::unordered_map<std::int32_t, std::int64_t> taskOfTid;
    for (const vntp::Task* task : in_.compiled.taskConnectivityGraph().getRootTask().getChildren())
      if (const auto* scheduled = in_.compiled.getStoAssociationManager().stoTask(*task))
        taskOfTid.try_emplace(scheduled->baseRate().tid(), task->getIdentifier());
    for (PortPlan& port : plan_->ports) {
      if (port.isArgument) continue;
      // Position 0, the first output function, stands when the block has no compiled counterpart,
      // its tid belongs to no root task, or no output function runs that task.
      port.function = 0;
      const VNCompBlock* compiled = in_.compiled.getCompiledBlock(port.block);
      const auto task = compiled ? taskOfTid.find(compiled->getTID()) : taskOfTid.end();
      if (task == taskOfTid.end()) continue;
      for (std::size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i]->task == task->second) port.function = static_cast<int>(i);
    }
  }

  // ---- Data of blocks

  // The path of a block from the root graph, as one name: "Sub_Gain1".
  static std::string pathName(const VNBlock& block) {
    // Gathered from the block up to the root and joined in reverse. Two blocks can come out with
    // the same text; nameData sets them apart when it gives out the final names.
    std::vector<const VNBlock*> lineage;
    for (const VNBlock* at = &block; at; at = at->getParent()) lineage.push_back(at);
    std::string name;
    for (auto it = lineage.rbegin(); it != lineage.rend(); ++it)
      name += (name.empty() ? "" : "_") + vn::prototype::normalizedName(utf8((*it)->getName()));
    return name;
  }

  // Data are only ever appended: port.datum and instanceSignals_ keep positions in these lists, so
  // inserting or sorting would make them point at other data.
  void addDatum(Category category, std::string wanted, DatumKind kind, const VNBlock& block,
                std::string argument = {}) {
    plan_->category(category).data.push_back(
        {std::move(wanted), kind, &block, std::move(argument)});
  }

  void collectBlockData() {
    for (const VNBlock* block : blocks_.withData) {
      const std::int32_t type = block->getType();
      // A gain "K" in "Sub" yields two data, "Sub_K_Gain" here and "Sub_K_Out" below. A constant
      // yields only its "_Value", a rate transition only its "_Out".
      if (type == VN_BLOCK_GAIN || type == VN_BLOCK_CONSTANT) {
        const bool gain = type == VN_BLOCK_GAIN;
        addDatum(
            block->spec().modelArgument ? Category::ModelParameterArguments : Category::Parameters,
            pathName(*block) + (gain ? "_Gain" : "_Value"),
            gain ? DatumKind::Gain : DatumKind::Value, *block);
      }
      if (type == VN_BLOCK_GAIN || type == VN_BLOCK_RATE_TRANSITION)
        addDatum(Category::InternalData, pathName(*block) + "_Out", DatumKind::Output, *block);
    }
  }

  // ---- Referenced models

  void addInstances() {
    for (const VNBlock* block : blocks_.references) {
      // A reference without a model, or whose model has no class plan among the inputs, gets no
      // instance, and so no member and no calls.
      if (!block->getReferencedModel()) continue;
      const auto referenced = in_.referenced.find(block->getReferencedModel());
      if (referenced == in_.referenced.end()) continue;
      InstancePlan& instance = plan_->instances.emplace_back();
      instance.block = block;
      instance.referenced = referenced->second;
      // Two instances of one class need its header once.
      if (std::ranges::find(plan_->includes, referenced->second) == plan_->includes.end())
        plan_->includes.push_back(referenced->second);
      // The signals at the block's ports: the arguments of the referenced periodic functions.
      for (const EntryPlan& entry : referenced->second->entries) {
        // These are the kinds whose parameters callText later fills with signals, so each
        // parameter and returned value must get its datum here.
        if (entry.kind != EntryKind::Output && entry.kind != EntryKind::Update) continue;
        for (const ParameterPlan& parameter : entry.parameters)
          instanceSignal(*block, parameter.name);
        if (!entry.returned.empty()) instanceSignal(*block, entry.returned);
      }
    }
  }

  // One datum per signal of a model reference, however many of its functions take it.
  void instanceSignal(const VNBlock& block, const std::string& argument) {
    // Read before the insertion, this is the place addDatum is about to fill; nothing may be
    // appended in between. A signal already known returns early, so output and update functions
    // that name the same argument share one datum.
    const std::size_t index = plan_->category(Category::InternalData).data.size();
    if (!instanceSignals_.emplace(std::pair(&block, argument), index).second) return;
    addDatum(Category::InternalData, pathName(block) + "_" + argument,
             DatumKind::ModelReferenceSignal, block, argument);
  }

  // ---- Names

  void nameEverything() {
    // Comes first because access methods are named after the data, and because inports and
    // outports get their data only here.
    nameData();
    ClassScope scope;
    scope.declare(plan_->name, "the class");
    // Functions are declared before generated names, so in a clash the function is the earlier
    // declarer, and declareFixed can report the problem at its mapping.
    declareEntryNames(scope);
    declareGeneratedNames(scope);
    checkArgumentNames(scope);
  }

  // A function's arguments hide the class's members of their names in its body, which calls
  // hooks and helpers by name.
  void checkArgumentNames(const ClassScope& scope) {
    for (const EntryPlan& entry : plan_->entries) {
      // Only looks names up and declares none, so several functions may have arguments of the same
      // name.
      auto check = [&](const std::string& name) {
        if (const auto declarer = scope.declarer(name))
          problem(entry.mappingPath, "NameTwice",
                  {name, "an argument of the function " + entry.entryPoint, *declarer});
      };
      for (const ParameterPlan& parameter : entry.parameters) check(parameter.name);
      if (!entry.returned.empty()) check(entry.returned);
    }
  }

  // Ports first, by their names in code, then the data of blocks; each name once in the class's
  // data, and never the name of a hook's structure argument.
  void nameData() {
    // Only sizes the hash set; a wrong count would cost time, not correctness.
    std::size_t count = plan_->ports.size();
    for (const Category c :
         {Category::ModelParameterArguments, Category::Parameters, Category::InternalData})
      count += plan_->category(c).data.size();
    UniqueNames names(count);
    // Hooks take the structures under these names, so a port called "inports" becomes "inports_2".
    for (const CategoryInfo& info : kCategories) names.reserve(info.hookName);
    for (PortPlan& port : plan_->ports) {
      // A port that is an argument gets a name as well, since its hook argument is called by it,
      // but no datum: its value never lives in the class.
      port.name = names.allot(identifierFrom(port.displayName));
      if (port.isArgument) continue;
      CategoryPlan& category =
          plan_->category(port.isInport ? Category::Inports : Category::Outports);
      // Taken before the push, this is the index the new datum will have.
      port.datum = category.data.size();
      category.data.push_back(
          {port.name, port.isInport ? DatumKind::Inport : DatumKind::Outport, port.block, {}});
    }
    for (const Category c :
         {Category::ModelParameterArguments, Category::Parameters, Category::InternalData}) {
      // Until here the datum's name is only the wanted one, put together from the block's path.
      for (Datum& datum : plan_->category(c).data)
        datum.name = names.allot(identifierFrom(datum.name));
    }
  }

  void declareEntryNames(ClassScope& scope) {
    for (EntryPlan& entry : plan_->entries) {
      // A name that is no identifier is reported once and not declared, so it causes no further
      // clash with another function of that name.
      if (const auto fault = vn::detail::cppnames::identifierFault(entry.name)) {
        problem(entry.mappingPath, *fault);
        continue;
      }
      // Reported at the later of two functions; the scope goes on holding the first.
      if (const auto before = scope.declare(entry.name, "the function " + entry.entryPoint))
        problem(entry.mappingPath, "NameTwice",
                {entry.name, "the function " + entry.entryPoint, *before});
    }
  }

  // A generated name that is also a function's name is a problem at that function.
  void declareFixed(ClassScope& scope, const std::string& name, const std::string& what) {
    if (const auto before = scope.declare(name, what)) {
      // The function is found by its description, so this text must match, word for word, what
      // declareEntryNames declares. When the earlier declarer is the class or another generated
      // name, no entry matches and the path stays empty.
      const auto entry = std::ranges::find(plan_->entries, *before, [](const EntryPlan& e) {
        return "the function " + e.entryPoint;
      });
      problem(entry == plan_->entries.end() ? "" : entry->mappingPath, "NameTwice",
              {name, *before, what});
    }
  }

  void declareGeneratedNames(ClassScope& scope) {
    declareFixed(scope, "kStructuralChecksum", "the structural checksum constant");
    for (CategoryPlan& category : plan_->categories) {
      // A category that does not exist takes no names, so functions are free to use them.
      if (!category.exists()) continue;
      declareFixed(scope, category.typeName, "the structure of the " + category.words);
      declareFixed(scope, category.member, "the member of the " + category.words);
      planAccess(scope, category);
    }
    for (EntryPlan& entry : plan_->entries) {
      // Set even for a function whose own name was faulty, since later steps expect each entry to
      // have a hook.
      entry.hook = entry.name + "Hook";
      declareFixed(scope, entry.hook, "the hook of the function " + entry.entryPoint);
    }
    const bool posix = hasCustomization(MessageKind::Posix);
    const bool dds = hasCustomization(MessageKind::Dds);
    if (posix || dds) {
      // Helper names are fixed and get no suffix, so a function called "openQueue" in a class with
      // POSIX message ports is a problem. Without such ports the name is free.
      for (const char* helper : {"messagePortError", "openMessagePorts", "closeMessagePorts"})
        declareFixed(scope, helper, "a helper of the message ports");
    }
    if (posix)
      for (const char* helper : {"openQueue", "receiveFromQueue", "sendToQueue"})
        declareFixed(scope, helper, "a helper of the POSIX message queues");
    if (dds)
      for (const char* helper :
           {"ddsDomain", "participant_", "openEndpoint", "receiveFromReader", "sendToWriter"})
        declareFixed(scope, helper, "a helper of the DDS readers and writers");
    // Here the generator is free to choose, so a clash gives another name instead of a problem: a
    // second reference called "Leaf" gets "Leaf__2" after "Leaf_".
    for (InstancePlan& instance : plan_->instances)
      instance.member = scope.declareGenerated(
          identifierFrom(utf8(instance.block->getName())) + "_",
          "the instance of the model reference " + utf8(instance.block->getFullPath()));
    // Must stay last: message handles are looked up with unusedName but not declared, so a name
    // declared afterwards could equal one of them.
    planMessages(scope);
  }

  // Asks for the customization and not for the planned message, because messages are planned only
  // after the helpers are declared. Argument ports do not count: planMessages gives them no
  // message.
  bool hasCustomization(MessageKind kind) const {
    return std::ranges::any_of(plan_->ports, [&](const PortPlan& port) {
      return port.customized == kind && !port.isArgument;
    });
  }

  void planAccess(ClassScope& scope, CategoryPlan& category) {
    if (category.visibility == CppMemberVisibility_None || category.access == CppAccessMethods_None)
      return;
    // Unless both are asked for, access follows the direction: inports get only a setter, outports
    // only a getter. Categories whose direction is Both get the two in any case.
    const bool both = category.access == CppAccessMethods_GetAndSetMethods ||
                      category.direction == Direction::Both;
    const bool getter = both || category.direction == Direction::Out;
    const bool setter = both || category.direction == Direction::In;
    // One method hands over the whole structure, such as "setInports", instead of one per datum.
    const bool whole = category.access == CppAccessMethods_StructureBasedMethod ||
                       category.access == CppAccessMethods_InlinedStructureBasedMethod;
    const std::string what = "an access method of the " + category.words;
    // An unwanted method is an empty string, and its name stays free for others.
    auto declare = [&](bool wanted, const std::string& name) {
      if (!wanted) return std::string();
      declareFixed(scope, name, what);
      return name;
    };
    if (whole) {
      category.structGetter = declare(getter, "get" + category.typeName);
      category.structSetter = declare(setter, "set" + category.typeName);
      return;
    }
    // Runs parallel to category.data: each datum adds a pair, possibly with an empty half, so that
    // the index of one fits the other. Data "speed" and "Speed" are distinct names, but both lead
    // to "getSpeed", which declareFixed reports.
    for (const Datum& datum : category.data)
      category.datumAccess.push_back({declare(getter, "get" + capitalized(datum.name)),
                                      declare(setter, "set" + capitalized(datum.name))});
  }

  // ---- Message ports

  void planMessages(const ClassScope& scope) {
    const ProblemSink report = problemSink();
    for (PortPlan& port : plan_->ports) {
      if (port.customized == MessageKind::None) continue;
      const bool posix = port.customized == MessageKind::Posix;
      const char* what = posix ? "a POSIX message queue" : "a DDS reader or writer";
      // The caller hands such a port's value over as an argument, so the class has no member to
      // move through a queue or a topic. The customization is warned about and otherwise ignored.
      if (port.isArgument) {
        // Cannot fail: noteArgument is the only place that marks a port as an argument, and it
        // fills this map in the same call.
        const auto& [argument, prototype] = argumentOf_.at(&port);
        warning(customizationPath(port), "MessagePortIsArgument",
                {utf8(port.block->getFullPath()), argument, prototype, what});
        continue;
      }
      MessageSettings settings{port, plan_->name, reader_};
      std::optional<MessagePlan> message =
          posix ? planPosixMessage(*port.customization, settings, report)
                : planDdsMessage(*port.customization, settings, report);
      // Without a planned message, the port stays a plain member that the generated function does
      // not receive or send.
      if (!message) continue;
      port.message = std::move(*message);
      // The last names the class declares: each is only looked up.
      const char* kind = posix ? "Queue_" : port.isInport ? "Reader_" : "Writer_";
      // Made of the port's name, as in "speedQueue_"; port names are distinct, which keeps handles
      // of one kind apart although they are not declared.
      port.message.handle = scope.unusedName(port.name + kind);
    }
  }

  // The function returned holds a pointer to this planner, so it must not be kept beyond the run.
  ProblemSink problemSink() {
    return [this](const std::string& path, const Diagnostic& diagnostic) {
      problem(path, diagnostic);
    };
  }

  // ---- Entry points' data

  std::vector<HookArgument> dataArguments() const {
    std::vector<HookArgument> arguments;
    for (const Category c :
         {Category::ModelParameterArguments, Category::Parameters, Category::InternalData}) {
      const CategoryPlan& category = plan_->category(c);
      if (!category.exists()) continue;
      // Hooks may change internal data only; model parameter arguments and parameters reach them
      // as const references.
      const bool writable = c == Category::InternalData;
      arguments.push_back({(writable ? "" : "const ") + category.typeName + "&", infoOf(c).hookName,
                           category.structure()});
    }
    return arguments;
  }

  void finishEntries() {
    // The same for each function, so it is put together once and copied into every entry.
    const std::vector<HookArgument> data = dataArguments();
    std::vector<EntryPlan*> outputs = entriesOf(EntryKind::Output);
    for (EntryPlan& entry : plan_->entries) {
      if (entry.kind == EntryKind::Output || entry.kind == EntryKind::Update)
        addPortHookArguments(entry, outputs);
      // A hook's own arguments come first, ports for a periodic function and the block's arguments
      // for a function, and then the structures. Inserting earlier would change the order in the
      // hook's signature.
      entry.hookArguments.insert(entry.hookArguments.end(), data.begin(), data.end());
      // Periodic functions, function-call inports and functions got their description when they
      // were read; the rest get one by kind.
      if (entry.description.empty()) entry.description = defaultDescription(entry);
    }
    planInstanceCalls();
  }

  std::string defaultDescription(const EntryPlan& entry) const {
    switch (entry.kind) {
      case EntryKind::Initialize:
        return "Initialises the class: opens its message ports; false when one cannot be opened";
      case EntryKind::Terminate:
        return "Terminates the class: closes its message ports";
      case EntryKind::Reset:
        return "Runs at the reset event " + entry.entryPoint;
      default:
        return "";
    }
  }

  // A periodic function's hook gets each port it moves: its arguments and the member ports of
  // its rate, inports first, each in the order of the root graph.
  void addPortHookArguments(EntryPlan& entry, const std::vector<EntryPlan*>& outputs) {
    const auto& arguments = argumentPortsOf(entry);
    // The entry's position among the output functions, the number that port.function holds. For an
    // update function it is one past the last position, but the test of the kind below keeps it
    // from being compared.
    const auto index = std::ranges::find(outputs, &entry) - outputs.begin();
    for (const bool inports : {true, false}) {
      for (PortPlan& port : plan_->ports) {
        if (port.isInport != inports) continue;
        // An argument of this very function wins. A port that is an argument of another function
        // only is skipped, since this one has no value for it.
        const auto argument = std::ranges::find(arguments, &port, &ArgumentPort::port);
        std::string expression;
        if (argument != arguments.end()) {
          expression = argument->expression;
        } else if (!port.isArgument && entry.kind == EntryKind::Output && port.function == index) {
          // Only output functions move member ports; an update function's hook gets just the ports
          // its own prototype names.
          const CategoryPlan& category =
              plan_->category(inports ? Category::Inports : Category::Outports);
          expression = category.field(category.data[port.datum]);
          // Inports with a message are to be received by this function and outports to be sent.
          // Listing them here ties each message port to the one function that moves it.
          if (port.message.kind != MessageKind::None)
            (inports ? entry.received : entry.sent).push_back(&port);
        } else {
          continue;
        }
        entry.hookArguments.push_back(
            {inports ? "const double&" : "double&", port.name, expression});
      }
    }
  }

  // ---- Calls of referenced classes

  // The function of `kind` of this class with the rate, else the first of that kind.
  EntryPlan* callerOf(EntryKind kind, double period, double offset) {
    std::vector<EntryPlan*> candidates = entriesOf(kind);
    // A referenced class may have an update function where this one has none, for instance because
    // its step function does both; the call then goes into an output function.
    if (candidates.empty() && kind == EntryKind::Update) candidates = entriesOf(EntryKind::Output);
    if (candidates.empty()) return nullptr;
    // Compared exactly, as both rates are numbers read from mappings. A rate this class lacks
    // falls back to the first function, so that the call is not lost.
    for (EntryPlan* candidate : candidates)
      if (candidate->period == period && candidate->offset == offset) return candidate;
    return candidates.front();
  }

  EntryPlan* entryNamed(EntryKind kind, const std::string& entryPoint) {
    for (EntryPlan& entry : plan_->entries)
      if (entry.kind == kind && entry.entryPoint == entryPoint) return &entry;
    return nullptr;
  }

  void planInstanceCalls() {
    for (const InstancePlan& instance : plan_->instances) {
      for (const EntryPlan& called : instance.referenced->entries) {
        // Stays null when this class has no matching function, such as a reset event it does not
        // handle; the referenced function is then not called from here.
        EntryPlan* caller = nullptr;
        switch (called.kind) {
          case EntryKind::Initialize:
          case EntryKind::Terminate: {
            const std::vector<EntryPlan*> found = entriesOf(called.kind);
            caller = found.empty() ? nullptr : found.front();
            break;
          }
          case EntryKind::Output:
          case EntryKind::Update:
            caller = callerOf(called.kind, called.period, called.offset);
            break;
          case EntryKind::Reset:
            caller = entryNamed(EntryKind::Reset, called.entryPoint);
            break;
          // Function-call and function entries have no counterpart in this class that would call
          // them on its own schedule.
          default:
            break;
        }
        if (caller) caller->instanceCalls.push_back({callText(instance, called)});
      }
    }
  }

  // "Leaf_.step(internalData_.Leaf_x, &internalData_.Leaf_y)", with the returned value assigned.
  std::string callText(const InstancePlan& instance, const EntryPlan& called) {
    const CategoryPlan& data = plan_->category(Category::InternalData);
    // The look-up relies on addInstances having recorded the arguments of the output and update
    // functions. Entries of the other kinds called here have neither parameters nor a returned
    // value.
    auto signal = [&](const std::string& argument) {
      return data.field(data.data[instanceSignals_.at(std::pair(instance.block, argument))]);
    };
    std::string call = instance.member + "." + called.name + "(";
    for (std::size_t i = 0; i < called.parameters.size(); ++i) {
      const ParameterPlan& parameter = called.parameters[i];
      // A pointer parameter gets the signal's address; references and values take the signal as it
      // is.
      call += (i ? ", " : "") +
              std::string(parameter.passing == ParameterPlan::Passing::Pointer ? "&" : "") +
              signal(parameter.name);
    }
    call += ")";
    if (!called.returned.empty()) call = signal(called.returned) + " = " + call;
    // The call stands left of "&&" on purpose: "ok = Leaf_.initialize() && ok" runs it even when
    // an earlier instance has failed, and still keeps that failure.
    if (called.kind == EntryKind::Initialize) call = "ok = " + call + " && ok";
    return call;
  }

  // ---- The constructor

  void planConstructor() {
    // The class's own structures come first, in category order, then what the instances need;
    // callers of the constructor depend on this order.
    for (const CategoryPlan& category : plan_->categories) {
      if (!category.isConstructorArgument()) continue;
      const std::string type = (category.isConstant() ? "const " : "") + category.typeName + "&";
      plan_->constructorParameters.push_back(
          {type, infoOf(category.category).hookName,
           (category.externalPointer ? "the storage of the " : "the values of the ") +
               category.words});
    }
    // A member that is an instance needs its own constructor arguments, so this class takes them
    // and passes them on. The member's name in front, as in "Leaf_parameters", keeps two instances
    // of one class apart.
    for (const InstancePlan& instance : plan_->instances)
      for (const ConstructorParameter& parameter : instance.referenced->constructorParameters)
        plan_->constructorParameters.push_back(
            {qualified(*instance.referenced, parameter.type), instance.member + parameter.name,
             parameter.description + " of the model reference " +
                 commentText(utf8(instance.block->getFullPath()))});
  }

  // A referenced class's type as this class names it: "leaf::Parameters&" -> "::leaf::Parameters&".
  static std::string qualified(const ClassPlan& referenced, const std::string& type) {
    const bool isConst = type.starts_with("const ");
    // Cuts off the six characters of "const ", so that the qualification goes between the const
    // and the type's name.
    const std::string bare = isConst ? type.substr(6) : type;
    return (isConst ? "const " : "") + ("::" + referenced.qualifiedName() + "::") + bare;
  }

  // Held by reference, so the inputs must outlive the run.
  const PlanningInputs& in_;
  // Kept on the heap, so that the plan itself stays in place when the pointer moves into the
  // result, and the ports its entries point to stay valid.
  std::unique_ptr<ClassPlan> plan_;
  struct SortedBlocks {
    std::vector<const VNBlock*> inports, outports;  // of the root graph, but function-call inports
    std::vector<const VNBlock*> withData;           // gains, constants and rate transitions
    std::vector<const VNBlock*> references;         // model references
  };
  SortedBlocks blocks_;
  // reader_ is constructed with this list and adds to it; it is therefore declared first, and
  // run() turns its contents into findings.
  std::vector<ReadProblem> readProblems_;
  MappingReader reader_{readProblems_};
  std::vector<Finding> problems_;
  std::vector<Finding> warnings_;
  bool toldMissingOperation_ = false;
  std::unordered_map<const VNBlock*, PortPlan*> portsByBlock_;
  // Per argument port, the argument's name and the prototype's text, kept for the warning in
  // planMessages.
  std::unordered_map<const PortPlan*, std::pair<std::string, std::string>> argumentOf_;
  // Keyed by position in plan_->entries and not by address, as the entries move while the list
  // grows.
  std::unordered_map<std::size_t, std::vector<ArgumentPort>> argumentPorts_;
  // Per model reference and argument, its signal's place in the internal data.
  std::map<std::pair<const VNBlock*, std::string>, std::size_t> instanceSignals_;
};

}  // namespace

bool ClassPlan::hasMessages(MessageKind kind) const {
  // Asks for planned messages, unlike the planner's hasCustomization: a customized port whose
  // message could not be planned does not count.
  return std::ranges::any_of(ports,
                             [&](const PortPlan& port) { return port.message.kind == kind; });
}

const EntryPlan* ClassPlan::entry(EntryKind kind) const {
  // Returns the first entry of the kind in the plan's order, or nullptr. The pointer leads into
  // entries and is void once that list changes.
  const auto found = std::ranges::find(entries, kind, &EntryPlan::kind);
  return found == entries.end() ? nullptr : &*found;
}

// The plan keeps pointers to the model and its blocks, so the model must outlive the result.
PlanningResult planClass(const PlanningInputs& inputs) { return ClassPlanner(inputs).run(); }

}  // namespace vn::codegen::detail
