// The host's code generator: from a model and the models it references to the files of their
// classes, in memory (docs/code-generation.md).
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_set>

#include "codegen/cppwriter.hpp"
#include "codegen/planning.hpp"
#include "vantor/checksum.hpp"
#include "vantor/codegeneration.hpp"
#include "vantor/compiledmodel.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/model.hpp"
#include "vantor/package.hpp"
#include "vantor/pluginapi.hpp"
#include "vantor/structuralchecksum.hpp"
#include "vantor/text.hpp"

namespace vn::codegen {

namespace {

using detail::ClassPlan;

// The two constants are spelled alike but used apart: this one asks a MappingManager for a
// mapping, the next names the sub-package that holds the model reference check.
constexpr const char* kMappingKey = "CppModelMapping";
constexpr const char* kMappingPackage = "CppModelMapping";
constexpr const char* kModelReferenceCheck = "checkModelRefFPC";
constexpr const char* kValidationFailed = "Vantor:Engine:GXLCGCPPClassGenValidateError";
constexpr const char* kStage = "codegen";

Diagnostic fault(const char* key, std::vector<std::string> args) {
  return Diagnostic::create("vantor:codegen", key, std::move(args));
}

// Good for one run: run() is called on an rvalue and moves result_ out. The model and the options
// are held by reference and must outlive it. Problems gather in result_ from every stage, and
// their number decides whether the next stage may start.
class Generator {
 public:
  Generator(VNRootBD& model, const GenerationOptions& options) : top_(model), options_(options) {}

  // The stages build on each other: compile() fills models_, which all later ones walk. Within a
  // stage the remaining models are still visited after a problem, so one run reports as much as it
  // can. Planning follows validation even when that found problems, to add its own; texts are
  // written only if there are none, so `files` and `classes` stay empty otherwise.
  Generation run() && {
    operations_ = installedPluginOperations();
    if (!operations_) {
      problem(top_, "", fault("OperationNotProvided", {"QNHostOperations"}));
      return std::move(result_);
    }
    if (!compile()) return std::move(result_);
    checkModels();
    if (!succeeded() || !runCompileTimePasses()) return std::move(result_);
    for (VNRootBD* model : models_) validate(*model);
    planClasses();
    if (succeeded()) writeTexts();
    return std::move(result_);
  }

 private:
  // Warnings don't count: they go to result_.warnings and stop nothing.
  bool succeeded() const { return result_.problems.empty(); }

  void problem(const VNRootBD& model, const std::string& path, const Diagnostic& diagnostic) {
    for (const DiagnosticItem& item : diagnostic.items())
      add({model.getName(), path, item.message});
  }
  // Each problem once: the final validation repeats the validation's answer.
  void add(Finding finding) {
    std::string key = utf16ToUtf8(finding.model);
    // The NUL characters keep the parts apart: without them path "ab" with message "c" would give
    // the same key as path "a" with message "bc", and the second problem would be lost.
    key.append(1, '\0').append(finding.path).append(1, '\0').append(finding.message);
    if (known_.insert(std::move(key)).second) result_.problems.push_back(std::move(finding));
  }
  // What `attempt` raises, as problems of the model.
  template <class Action>
  bool attempt(const VNRootBD& model, Action action) {
    try {
      action();
      return true;
    } catch (...) {
      // Has to be called inside the handler, where the current exception still exists.
      problemsOf(model, Diagnostic::fromCurrentException());
      return false;
    }
  }
  // A failed validation answers its problems as lines "path: message".
  void problemsOf(const VNRootBD& model, const Diagnostic& raised) {
    for (const DiagnosticItem& item : raised.items()) {
      if (item.id() != kValidationFailed || item.args.size() < 2) {
        add({model.getName(), "", item.message});
        continue;
      }
      // The second argument holds the lines. "Top/Out1: bad type: int" becomes path "Top/Out1" and
      // message "bad type: int", since the split is at the first ": " only. A line without one
      // becomes a message with an empty path.
      std::istringstream lines(item.args[1]);
      for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos)
          add({model.getName(), "", line});
        else
          add({model.getName(), line.substr(0, colon), line.substr(colon + 2)});
      }
    }
  }

  // ---- Before the compile

  void checkModels() {
    for (VNRootBD* model : models_) {
      // A model that fails here gets just that reason; asking for its mapping as well would only
      // add problems that follow from it.
      if (!checkSettings(*model)) continue;
      // Synced before getMappingIfValid is asked, so that the answer is about the synced mapping.
      // A sync that raises is recorded, and the mapping is still checked.
      if (options_.sync) attempt(*model, [&] { syncMapping(*model); });
      if (!operations_->getMappingIfValid) {
        problem(*model, "", fault("OperationNotProvided", {"getMappingIfValid"}));
      } else if (!operations_->getMappingIfValid(model, true)) {
        // Tells a mapping that is there but refused from one that isn't there at all, as the two
        // need different messages.
        const bool has = model->getMappingManager().getActiveModelMapping(kMappingKey) != nullptr;
        problem(*model, "",
                fault(has ? "UnusableMapping" : "NoCppMapping", {utf16ToUtf8(model->getName())}));
      }
    }
  }

  // A model that the host does not generate as a C++ class of its mapping says why.
  bool checkSettings(const VNRootBD& model) {
    if (!operations_->UsesCppMapping) {
      problem(model, "", fault("OperationNotProvided", {"UsesCppMapping"}));
      return false;
    }
    // This answer alone decides. isCppClassGeneration below only chooses which reason is given.
    if (operations_->UsesCppMapping(&model, false)) return true;
    const std::string name = utf16ToUtf8(model.getName());
    if (!VNRootBDAPI::isCppClassGeneration(model))
      problem(model, "",
              fault("NotACppClass", {name, model.getStringSetting("CodeInterfacePackaging")}));
    else
      problem(model, "", fault("AutosarModel", {name}));
    return false;
  }

  // A model without an active C++ mapping gets one first, so syncing can add a mapping to the
  // model as well as update it.
  static void syncMapping(VNRootBD& model) {
    MappingManager& manager = model.getMappingManager();
    ModelMapping* mapping = manager.getActiveModelMapping(kMappingKey);
    if (!mapping) mapping = &manager.createModelMapping(kMappingKey);
    mapping->sync();
  }

  // ---- Compile and validate

  // The model and every model it references, each once, each after every model that
  // references it: as the compile reaches them.
  bool compile() {
    // Held only until this function returns. Later stages ask each model for its compiled form
    // through getCompBd(), and planClasses tests that for null.
    std::shared_ptr<const VNCompBD> compiled;
    const bool done = attempt(top_, [&] {
      compiled = vn::compile(top_, {.target = VN_MDLREF_CODE, .accelerated = false});
    });
    if (done) models_ = compiled->getHierarchy();
    return done;
  }

  // The attempt stands left of `&&` so that it runs for every model; with `passed` first, one
  // failure would skip the passes of the models after it.
  bool runCompileTimePasses() {
    if (!options_.compileTimePass) return true;
    bool passed = true;
    for (VNRootBD* model : models_)
      passed = attempt(*model, [&] { runCompileTimePass(*model); }) && passed;
    return passed;
  }

  // The three checks are attempted separately, so a failure in one doesn't hide what the others
  // find. Nothing is returned: run() learns of failures through result_.problems.
  void validate(VNRootBD& model) {
    if (operations_->runValidation)
      attempt(model, [&] { operations_->runValidation(&model, kStage); });
    else
      problem(model, "", fault("OperationNotProvided", {"runValidation"}));
    if (operations_->FinalValidation)
      attempt(model,
              [&] { operations_->FinalValidation(const_cast<VNCompBD*>(model.getCompBd())); });
    else
      problem(model, "", fault("OperationNotProvided", {"FinalValidation"}));
    const obex::COSMethodInfo* check = modelReferenceCheck();
    if (check)
      attempt(model, [&] { check->impl({qvArray::scalar(model.getHandle())}); });
    else
      problem(model, "", fault("OperationNotProvided", {kModelReferenceCheck}));
  }

  // The package check that exported functions agree across model references.
  static const obex::COSMethodInfo* modelReferenceCheck() {
    // Each step may come back null, and any null ends as nullptr, which validate() reports as
    // OperationNotProvided.
    obex::COSPackage* root = vnsvGetVantorCOSPackage();
    obex::COSPackage* package = root ? root->loadSubPackage(kMappingPackage) : nullptr;
    return package ? package->findFunction(kModelReferenceCheck) : nullptr;
  }

  // ---- The classes

  // Referenced models first, so that their classes are known to the classes that hold them.
  void planClasses() {
    // Holds plain pointers to plans owned by plans_. They stay valid while that vector grows,
    // because only the unique_ptrs move, not the plans.
    std::map<const VNRootBD*, const ClassPlan*> planned;
    // If Top references A and A references B, models_ is Top, A, B. The walk goes B, A, Top, so A
    // finds B in `planned`, and inserting each plan at the front leaves plans_ as Top, A, B again.
    for (auto model = models_.rbegin(); model != models_.rend(); ++model) {
      const ModelMapping* mapping =
          (*model)->getMappingManager().getActiveModelMapping(kMappingKey);
      const VNCompBD* compiled = (*model)->getCompBd();
      if (!mapping) continue;  // named by the checks
      // The compiled form was there after compile(), but the stages in between can run code on the
      // model, so it is tested again before it is dereferenced.
      if (!compiled) {
        problem(**model, "", fault("ChangedSinceCompiled", {utf16ToUtf8((*model)->getName())}));
        continue;
      }
      detail::PlanningResult result =
          detail::planClass({**model, *compiled, *mapping, *operations_, planned});
      for (Finding& finding : result.problems) add(std::move(finding));
      for (Finding& finding : result.warnings) result_.warnings.push_back(std::move(finding));
      // Dereferenced without a test: planClass has to give a plan even when it reports problems.
      result.plan->checksum = checksumOf(*compiled);
      // Must come before the move in the next line, after which result.plan.get() would be null.
      planned.emplace(*model, result.plan.get());
      plans_.insert(plans_.begin(), std::move(result.plan));
    }
    checkFileNames();
  }

  static std::string checksumOf(const VNCompBD& compiled) {
    vnChecksumInfoRec record;
    computeStructuralChecksum(compiled, record);
    return record.digest();
  }

  // Every class has files of its own.
  void checkFileNames() {
    // The plan nearer the top keeps the file name, and the problem goes to the later model. Three
    // classes with one header name give two problems, both naming the first.
    std::map<std::string, const ClassPlan*> byFile;
    for (const auto& plan : plans_) {
      const auto [first, isNew] = byFile.emplace(plan->headerFile, plan.get());
      if (!isNew)
        problem(*plan->model, "",
                fault("ClassNameTwice",
                      {first->second->modelName, plan->modelName, plan->name, plan->headerFile}));
    }
  }

  // The files come as header and source for each class, top model first, so the first file is the
  // top class's header. The IDL is added once at the end, however many classes have DDS ports.
  void writeTexts() {
    bool dds = false;
    for (const auto& plan : plans_) {
      result_.files.push_back({plan->headerFile, detail::headerText(*plan)});
      result_.files.push_back({plan->sourceFile, detail::sourceText(*plan)});
      result_.classes.push_back({plan->model->getName(), plan->name, plan->qualifiedName(),
                                 plan->headerFile, plan->sourceFile, plan->checksum});
      dds = dds || plan->hasMessages(detail::MessageKind::Dds);
    }
    if (dds) result_.files.push_back({detail::kMessageTypeIdl, detail::messageTypeIdl()});
  }

  VNRootBD& top_;
  const GenerationOptions& options_;
  // Filled by compile(), referencing models before the ones they reference; planClasses needs this
  // order.
  std::vector<VNRootBD*> models_;
  const PluginOperations* operations_ = nullptr;
  std::vector<std::unique_ptr<ClassPlan>> plans_;  // top first
  Generation result_;
  std::unordered_set<std::string> known_;  // the problems found, each as one text
};

}  // namespace

// The name must match exactly. The pointer leads into `files`, so it holds only while that vector
// is unchanged and the Generation lives.
const GeneratedFile* Generation::file(std::string_view name) const {
  const auto found = std::ranges::find(files, name, &GeneratedFile::name);
  return found == files.end() ? nullptr : &*found;
}

Generation generateCode(VNRootBD& model, const GenerationOptions& options) {
  return Generator(model, options).run();
}

}  // namespace vn::codegen
