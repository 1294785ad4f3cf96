// Every call the plug-in makes into the host by name, made to fail in turn: the operation that
// made it raises and leaves the model as it was, or the plug-in swallows that failure by design.
// The calls are recorded from a run of each operation, so calls that later code adds are tried
// without editing a list here.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vantor/checksum.hpp>
#include <vantor/classsystem.hpp>
#include <vantor/compiledmodel.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/edits.hpp>
#include <vantor/feature.hpp>
#include <vantor/hostcalls.hpp>
#include <vantor/legacy.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/pluginapi.hpp>
#include <vantor/structuralchecksum.hpp>
#include <vantor/validation.hpp>

#include "frame/Registration.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/MappingUtils.hpp"

namespace codemapping_cpp::testing {
namespace {

using vn::HostCall;
using vn::HostCallKind;

std::unique_ptr<VNRootBD> loadExample(const std::string& name) {
  return vn::loadModelFile(std::string(EXAMPLES_DIR) + "/" + name);
}

vn::ModelMapping& cppMapping(VNRootBD& model) {
  return model.getMappingManager().getOrCreateModelMapping(CppModelMapping::getKey());
}

// Properties of objects with 1-based indices into their values, from the model's mapping on.
using Path = std::vector<std::pair<const char*, std::size_t>>;

qvArray objectAt(VNRootBD& model, const Path& path) {
  qvArray object = cppMapping(model).toM();
  for (const auto& [property, index] : path) {
    const qvArray value = vn::mi::getProperty(object, property);
    object = value.objectAt(index - 1).toM();
  }
  return object;
}

double handleAt(const VNRootBD& model, std::u16string_view path) {
  return vn::edit::blockAtPath(model, path).getHandle();
}

struct Operation {
  const char* name;
  const char* example;  // loaded before the operation, unless the operation loads it
  std::function<void(std::unique_ptr<VNRootBD>& model)> run;
  std::function<void(VNRootBD& model)> setUp = {};  // after loading, before the operation
  bool loads = false;
};

Operation setTextOperation(Path path, const char* property, const char* value) {
  return {"set a property", "controller.model.json", [=](std::unique_ptr<VNRootBD>& model) {
            vn::mi::setProperty(objectAt(*model, path), property,
                                qvArray::text(std::string_view(value)));
          }};
}

// The scripting method that renames the code function of a list's first mapping.
Operation renameOperation(const char* list) {
  return {"rename a code function", "controller.model.json", [=](std::unique_ptr<VNRootBD>& model) {
            vn::mi::callMethod("setCodeFunctionName",
                               {objectAt(*model, {{list, 1}}), qvArray::text("renamed")});
          }};
}

Operation addBlockOperation(const char* block) {
  return {"add a block", "controller.model.json", [=](std::unique_ptr<VNRootBD>& model) {
            vn::edit::addBlock(*model, vn::readBlockSpec(block, "block"));
          }};
}

Operation removeBlockOperation(const char16_t* path) {
  return {"remove a block", "controller.model.json", [=](std::unique_ptr<VNRootBD>& model) {
            vn::edit::removeBlock(*model, handleAt(*model, path));
          }};
}

Operation changeBlockOperation(const char16_t* path, vn::edit::BlockChange change) {
  return {"change a block", "controller.model.json", [=](std::unique_ptr<VNRootBD>& model) {
            vn::edit::changeBlock(*model, handleAt(*model, path), change);
          }};
}

void sync(VNRootBD& model) { cppMapping(model).sync(); }

// An edit of a model whose step function has a prototype of the ports, taken over from its
// legacy object.
Operation onPrototypedSteps(Operation operation) {
  operation.example = "legacy-args.model.json";
  operation.setUp = sync;
  return operation;
}

constexpr const char* kCompile = "compile for code generation";

const vn::PluginOperations& hostOperations() { return *QNHostOperations_codemapping_cpp(); }

// The host's read of the legacy function-control parameter, on a model whose synced mapping
// answers it: with a step prototype (an argument-list object) or without (a default one). The
// object a read builds is the caller's; an attached one stays the model's.
Operation readLegacyOperation(const char* example) {
  Operation read{"read the legacy parameter", example, [](std::unique_ptr<VNRootBD>& model) {
                   UDInterface* object = hostOperations().gbd_GXLCPPFcnClass(model.get(), 0);
                   const std::unique_ptr<UDInterface> built(
                       object != model->getGXLCPPFcnClass() ? object : nullptr);
                 }};
  read.setUp = sync;
  return read;
}

// The host's write of a legacy object of the class into the parameter of a synced model.
Operation writeLegacyOperation(const char* className) {
  return onPrototypedSteps(
      {"write the legacy parameter", "", [=](std::unique_ptr<VNRootBD>& model) {
         std::unique_ptr<UDInterface> object = UDInterface::create(className);
         object->setProperty("ClassName", "Ctl");
         object->setProperty("Namespace", "app");
         object->setProperty("FunctionName", "run");
         object->setArguments({{"y", "y", "Value", "none", true}, {"u", "u", "Pointer", "const"}});
         if (const auto refused = hostOperations().setGXLCPPFcnClass(model.get(), object.get(), 0))
           vnsvThrowIExceptionFromDiagnostic(*refused);
       }});
}

// A model that generates no C++ class keeps its legacy object through a sync, so the Initialize
// function the sync makes is named from that object.
void keepLegacyObject(VNRootBD& model) {
  model.setSetting("CodeInterfacePackaging", std::string("Reusable function"));
}

void compileForCodeGeneration(std::unique_ptr<VNRootBD>& model) {
  vn::compileForCodeGeneration(*model);
}

constexpr const char* kExamples[] = {
    "basic.model.json",         "controller.model.json",     "functions.model.json",
    "legacy-args.model.json",   "legacy-default.model.json", "no-periodic.model.json",
    "output-update.model.json", "ports.model.json",          "rates.model.json",
    "resets.model.json",        "hierarchy/top.model.json"};

void syncModel(std::unique_ptr<VNRootBD>& model) { cppMapping(*model).sync(); }

std::vector<Operation> makeOperations() {
  std::vector<Operation> all = {
      {kCompile, "legacy-args.model.json", compileForCodeGeneration,
       [](VNRootBD& model) { cppMapping(model).sync(); }},
      setTextOperation({{"OutputFunctionMappings", 1}}, "Prototype", "Torque = step(Speed)"),
      setTextOperation({{"OneShotFunctionMappings", 1}}, "Prototype", "initAll"),
      setTextOperation({{"VantorFunctionCallerMappings", 1}, {"MappedTo", 1}}, "Prototype",
                       "y = clamp(x)"),
      setTextOperation({{"CppClassReference", 1}}, "ClassName", "Controller2"),
      setTextOperation({{"Outports", 1}, {"MessageCustomization", 1}}, "Topic", "Torque2"),
      {"add a function mapping", "controller.model.json",
       [](std::unique_ptr<VNRootBD>& model) {
         const qvArray prototype = vn::mi::construct("Vantor.CppModelMapping.FunctionPrototype");
         vn::mi::setProperty(prototype, "Prototype", qvArray::text("y = scale(x)"));
         vn::mi::callMethod("addVantorFunctionMapping",
                            {cppMapping(*model).toM(), qvArray::text("limit"), prototype});
       }},
      renameOperation("UpdateFunctionMappings"),
      renameOperation("OutputFunctionMappings"),
      renameOperation("VantorFunctionCallerMappings"),
      renameOperation("FcnCallInports"),
      {"validate", "controller.model.json",
       [](std::unique_ptr<VNRootBD>& model) { vn::validation::validateCppMapping(*model); }},
      {"validate before code generation", "controller.model.json",
       [](std::unique_ptr<VNRootBD>& model) {
         QNHostOperations_codemapping_cpp()->runValidation(model.get(), "codegen");
       }},
      {"checksum", "controller.model.json",
       [](std::unique_ptr<VNRootBD>& model) {
         vnChecksumInfoRec record{vn::ChecksumMode::Save};
         vn::computeStructuralChecksum(*vn::compile(*model), record);
       }},
      addBlockOperation(R"({"type": "Outport", "name": "Extra", "port": 3})"),
      addBlockOperation(
          R"({"type": "Inport", "name": "Go", "port": 3, "outputFunctionCall": true})"),
      addBlockOperation(R"({"type": "FunctionCaller", "name": "Call2", "functionName": "limit"})"),
      addBlockOperation(R"({"type": "FunctionCaller", "name": "Call3", "functionName": "other"})"),
      addBlockOperation(R"({"type": "SubSystem", "name": "Scale", "functionName": "scale", )"
                        R"("isVantorFunction": true, "inputArguments": ["u"], )"
                        R"("outputArguments": ["v"]})"),
      removeBlockOperation(u"controller/Torque"),
      removeBlockOperation(u"controller/Tick"),
      removeBlockOperation(u"controller/Limit"),
      removeBlockOperation(u"controller/CallLimit"),
      changeBlockOperation(u"controller/Speed", {.name = u"Velocity"}),
      changeBlockOperation(u"controller/Status", {.port = 1}),
      changeBlockOperation(u"controller/Limit", {.functionName = u"clamp"}),
      onPrototypedSteps(addBlockOperation(R"({"type": "Inport", "name": "w", "port": 2})")),
      onPrototypedSteps(removeBlockOperation(u"legacy_args/u")),
      onPrototypedSteps(changeBlockOperation(u"legacy_args/u", {.name = u"v"})),
      onPrototypedSteps(changeBlockOperation(u"legacy_args/y", {.port = 2})),
      {"move a block", "controller.model.json",
       [](std::unique_ptr<VNRootBD>& model) {
         const std::unique_ptr<VNRootBD> other = loadExample("basic.model.json");
         cppMapping(*other);
         vn::edit::moveBlock(*model, handleAt(*model, u"controller/Status"), *other);
       }},
      readLegacyOperation("legacy-args.model.json"),
      readLegacyOperation("legacy-default.model.json"),
      writeLegacyOperation(UDInterface::kDefaultClass),
      writeLegacyOperation(UDInterface::kArgsClass),
      writeLegacyOperation(UDInterface::kVoidClass),
      {"sync", "legacy-args.model.json", syncModel, keepLegacyObject},
      {"save", "controller.model.json",
       [](std::unique_ptr<VNRootBD>& model) { vn::modelToText(*model); }},
  };
  // Synchronising takes a legacy object over; compiling refreshes the periodic, reset and
  // message-port mappings.
  for (const char* example : kExamples) {
    all.push_back({"load",
                   example,
                   [example](std::unique_ptr<VNRootBD>& model) {
                     model = loadExample(example);
                     cppMapping(*model);
                   },
                   {},
                   true});
    all.push_back({"sync", example, syncModel});
    all.push_back({kCompile, example, compileForCodeGeneration});
  }
  return all;
}

const std::vector<Operation>& operations() {
  static const std::vector<Operation> all = makeOperations();
  return all;
}

// What an operation leaves that the rule looks at: the model's saved form and its dirty mark.
struct State {
  std::string savedForm;
  std::optional<bool> dirty;
};

State stateOf(const std::unique_ptr<VNRootBD>& model) {
  if (!model) return {"(no model)", std::nullopt};
  return {vn::modelToText(*model), model->isDirty()};
}

// Calls whose failure the plug-in swallows by design: the operation completes.
const std::set<std::string>& swallowedCalls() {
  static const std::set<std::string> calls = {
      // Listeners are told through "notify"; one that fails takes nothing from the operation.
      "notify",
      // The data model's checksum is an optional item: without it the structural checksum is
      // that of the mapping alone.
      "dds.internal.vantor.Util.getDataModelChecksum",
      // The legacy object's initializer name is read without raising: the Initialize function
      // then keeps the name the factory gives it.
      "tessal.mapping.internal.StepFunctionMapping.getInitializeNameFromGXLFcnClass",
      // A void legacy object written to the parameter becomes a default one: a name its getter or
      // the default object's setter fails to copy stays at its default.
      "GXL.ModelCPPVoidClass.getStepMethodName",
      "GXL.ModelCPPVoidClass.getClassName",
      "GXL.ModelCPPVoidClass.getNamespace",
      "GXL.ModelCPPDefaultClass.setStepMethodName",
      "GXL.ModelCPPDefaultClass.setClassName",
      "GXL.ModelCPPDefaultClass.setNamespace",
  };
  return calls;
}

std::unique_ptr<VNRootBD> prepare(const Operation& operation) {
  if (operation.loads) return nullptr;
  std::unique_ptr<VNRootBD> model = loadExample(operation.example);
  cppMapping(*model);
  if (operation.setUp) operation.setUp(*model);
  // The compiled form a compile leaves stands whatever the mapping does: compile once first,
  // so that what the operation's compile gives the model is there before as after.
  vn::compile(*model);
  return model;
}

using Json = nlohmann::ordered_json;

// The DDS messages of a model file's saved mappings, in the order saved.
std::vector<Json*> ddsMessages(Json& modelFile) {
  std::vector<Json*> messages;
  for (Json& mapping : modelFile["mappings"])
    for (Json& object : mapping["objects"])
      if (object["class"] == "Vantor.CppModelMapping.DDSMessage") messages.push_back(&object);
  return messages;
}

// The operation as it completes, with every DDS reader and writer path as before it.
State completedWithPathsAsBefore(const Operation& operation, const State& before) {
  std::unique_ptr<VNRootBD> model = prepare(operation);
  operation.run(model);
  State completed = stateOf(model);
  Json expected = Json::parse(completed.savedForm);
  Json original = Json::parse(before.savedForm);
  const std::vector<Json*> now = ddsMessages(expected);
  const std::vector<Json*> then = ddsMessages(original);
  for (std::size_t i = 0; i < now.size() && i < then.size(); ++i)
    (*now[i])["properties"]["ReaderWriterPath"] = (*then[i])["properties"]["ReaderWriterPath"];
  completed.savedForm = expected.dump(2);
  return completed;
}

// The model as prepared with only the compile-time terminate pass run on its mapping.
State terminatePassOnly(const Operation& operation, const State&) {
  std::unique_ptr<VNRootBD> model = prepare(operation);
  MappingUtils::sync_TerminateFunction(dynamic_cast<CppModelMapping&>(cppMapping(*model)));
  return stateOf(model);
}

struct PartialEffect {
  const char* operation;
  const char* call;
  State (*expected)(const Operation& operation, const State& before);
};

// Calls whose failure leaves a documented part of the operation done: the operation raises and
// leaves what `expected` gives.
const std::vector<PartialEffect>& partialEffects() {
  static const std::vector<PartialEffect> effects = {
      // The compile-time sync refreshes the DDS paths last, port by port; a failing port stops
      // the loop, the paths stored before it stay, and every pass before it has run. Failing from
      // the first port on, no path is new.
      {kCompile, "dds.internal.mapping.createReaderWriter", completedWithPathsAsBefore},
      // The compile-time step prototype refresh runs after the terminate pass and before the
      // output list changes.
      {kCompile, "tessal.mapping.internal.StepFunctionMapping.syncPrototypeForCppCodeGen",
       terminatePassOnly},
      // So does the step pass, which reads a step mapping's prototype from a legacy object that
      // no sync has taken over yet; a step pass that fails changes no list.
      {kCompile, "tessal.mapping.internal.StepFunctionMapping.getPrototypefromLegacy",
       terminatePassOnly},
  };
  return effects;
}

const PartialEffect* partialEffectOf(const Operation& operation, const HostCall& call) {
  for (const PartialEffect& effect : partialEffects())
    if (effect.operation == std::string_view(operation.name) && effect.call == call.text())
      return &effect;
  return nullptr;
}

struct KnownFault {
  const char* operation;
  const char* call;
};

// Failures that break the rule today, each to be mended where its code lives; the test expects
// them to break it, so the entry goes when the fault does.
const std::vector<KnownFault>& knownFaults() {
  static const std::vector<KnownFault> faults = {};
  return faults;
}

bool isKnownFault(const Operation& operation, const HostCall& call) {
  return std::ranges::any_of(knownFaults(), [&](const KnownFault& fault) {
    return fault.operation == std::string_view(operation.name) && fault.call == call.text();
  });
}

// The saved form in one layout, so that texts of equal trees compare equal.
std::string normalised(const std::string& savedForm) {
  return savedForm.starts_with('{') ? Json::parse(savedForm).dump(2) : savedForm;
}

class FaultInjection : public ::testing::Test {
 protected:
  const KeptFeatureLevels keptLevels;  // the examples set some

  void SetUp() override { QNInitialize_codemapping_cpp(nullptr); }

  static std::vector<HostCall> recordedCalls(const Operation& operation) {
    std::unique_ptr<VNRootBD> model = prepare(operation);
    vn::ScopedCallRecorder recorder;
    operation.run(model);
    return recorder.calls();
  }

  // Runs the operation with one call failing and checks what it leaves.
  static void expectSoundFailure(const Operation& operation, const HostCall& call) {
    std::unique_ptr<VNRootBD> model = prepare(operation);
    const State before = stateOf(model);
    bool raised = false;
    {
      const vn::ScopedCallFailure failure(call);
      try {
        operation.run(model);
      } catch (const vn::IException&) {
        raised = true;
      }
      EXPECT_GT(failure.failedCalls(), 0) << "the call was not made again";
    }
    if (!raised) {
      EXPECT_TRUE(swallowedCalls().contains(call.text()))
          << "the failure was swallowed, yet this call is not one the plug-in swallows by design";
      return;
    }
    const PartialEffect* partial = partialEffectOf(operation, call);
    const State expected = partial ? partial->expected(operation, before) : before;
    const State after = stateOf(model);
    EXPECT_EQ(normalised(after.savedForm), normalised(expected.savedForm))
        << (partial ? "the failing operation left other than its documented part done"
                    : "a failing operation changed the model");
    EXPECT_EQ(after.dirty, expected.dirty) << "a failing operation changed the dirty mark";
  }
};

TEST_F(FaultInjection, EveryCallAnOperationMakesCanFailWithoutHarm) {
  for (const Operation& operation : operations()) {
    SCOPED_TRACE(std::string(operation.name) + " of " + operation.example);
    const std::vector<HostCall> calls = recordedCalls(operation);
    for (const HostCall& call : calls) {
      SCOPED_TRACE(std::string(operation.name) + " with '" + call.text() + "' failing");
      if (isKnownFault(operation, call)) {
        EXPECT_NONFATAL_FAILURE(expectSoundFailure(operation, call),
                                "a failing operation changed the model");
      } else {
        expectSoundFailure(operation, call);
      }
    }
  }
}

}  // namespace
}  // namespace codemapping_cpp::testing
