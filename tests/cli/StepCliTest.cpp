// vantor compile on the example models: the periodic functions follow the compiled tasks, with
// the exact events each compile fires, and a second compile changes nothing.
#include <string>

#include <gtest/gtest.h>

#include "CliRun.hpp"

namespace {

using vantor_cli_test::CliFolder;
using vantor_cli_test::CliRun;
using vantor_cli_test::example;
using vantor_cli_test::readFile;

using vantor_cli_test::eventsOf;
using vantor_cli_test::mappingEvent;

std::string added(const std::string& source) {
  return mappingEvent("EPFMappingEntityAdded", source);
}
std::string deleted(const std::string& source) {
  return mappingEvent("EPFMappingEntityDeleted", source);
}
const std::string kSynced = mappingEvent("CppModelMappingSynced");
const std::string kStepRenamed =
    "event CppModelMappingEntryPointFcnMappingEntityUpdated on "
    "Vantor.CppModelMapping.PeriodicFunctionMapping\n"
    "event CppModelMappingPeriodicFcnMappingEntityUpdated on "
    "Vantor.CppModelMapping.PeriodicFunctionMapping\n";

class StepCliTest : public CliFolder {
 protected:
  // Compiles a model into the folder, asking for its events; the run.
  CliRun compile(const std::string& model, const std::string& out,
                 const std::string& options = "") const {
    CliRun run = vantorApart("compile --events " + options + " " + model + " -o " + file(out));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run;
  }
  std::string get(const std::string& out, const std::string& path) const {
    return vantorApart("get --json " + file(out) + " '" + path + "'").out;
  }
  // A second compile of what the first wrote creates and destroys nothing and writes the same.
  void expectSecondCompileChangesNothing(const std::string& once) const {
    const CliRun again = compile(file(once), "twice.json");
    EXPECT_EQ(eventsOf(again), kSynced);
    EXPECT_EQ(readFile(file("twice.json")), readFile(file(once)));
  }
};

// One step function per task that runs periodically, in task order: continuous, 0.01,
// [0.1, 0.05] and the partition Safety, the partition's named after it. Loaded again from the
// file, each is found by its task identifier.
TEST_F(StepCliTest, AMultitaskingModelHasOneStepFunctionPerTask) {
  const CliRun run = compile(example("rates.model.json"), "once.json");
  EXPECT_EQ(eventsOf(run), added("Terminate") + kSynced + added("Step0") + added("Step1") +
                               added("Step2") + added("Step3"));
  EXPECT_EQ(get("once.json", "OutputFunctionMappings(4).PartitionName"), "\"Safety\"\n");
  EXPECT_EQ(get("once.json", "OutputFunctionMappings(1).Period"), "0.01\n");
  expectSecondCompileChangesNothing("once.json");
}

// Output and update separate: the functions of the rate that stayed keep their names; the rate
// that went takes both of its functions, the new one brings two, each pair announced once.
TEST_F(StepCliTest, OutputAndUpdateFunctionsComeAndGoInPairs) {
  const CliRun run = compile(example("output-update.model.json"), "once.json");
  EXPECT_EQ(eventsOf(run), kSynced + added("Output1") + added("Update1") + deleted("Output-1") +
                               deleted("Update-1"));
  EXPECT_EQ(get("once.json", "OutputFunctionMappings(1).Prototype"), "\"control_output\"\n");
  EXPECT_EQ(get("once.json", "UpdateFunctionMappings(1).Prototype"), "\"control_update\"\n");
  EXPECT_EQ(get("once.json", "UpdateFunctionMappings(2).VantorFunctionName"), "\"Update1\"\n");
  expectSecondCompileChangesNothing("once.json");
}

// Functions without a task identifier (Id -1) stand for the task of their rate: the output and
// update functions of the rate that went are announced once, as one pair, as when they had one.
TEST_F(StepCliTest, OutputAndUpdateFunctionsWithoutATaskGoInOnePair) {
  ASSERT_EQ(vantorApart("run", "load " + example("output-update.model.json") +
                                   "\nset 'OutputFunctionMappings(2).Id' -1"
                                   "\nset 'UpdateFunctionMappings(2).Id' -1\nsave -o " +
                                   file("unbound.json") + "\n")
                .exitCode,
            0);
  const CliRun run = compile(file("unbound.json"), "once.json");
  EXPECT_EQ(eventsOf(run), kSynced + deleted("Output-1") + deleted("Update-1") + added("Output1") +
                               added("Update1"));
  EXPECT_EQ(get("once.json", "UpdateFunctionMappings(1).Prototype"), "\"control_update\"\n");
  expectSecondCompileChangesNothing("once.json");
}

// A model whose blocks no longer run periodically loses its two step functions, announced as a
// multitasking model's.
TEST_F(StepCliTest, AModelWithoutPeriodicFunctionsLosesThem) {
  const CliRun run = compile(example("no-periodic.model.json"), "once.json");
  EXPECT_EQ(eventsOf(run), kSynced + deleted("Step0") + deleted("Step1"));
  EXPECT_NE(get("once.json", "OutputFunctionMappings").find("\"refs\": []"), std::string::npos);
  expectSecondCompileChangesNothing("once.json");
}

// The legacy object is taken over by the whole-model pass; the compile then makes the step
// function anew, with the prototype for code generation that the legacy one became.
TEST_F(StepCliTest, TheLegacyStepPrototypeLandsOnTheRebuiltStepFunction) {
  const CliRun run = compile(example("legacy-args.model.json"), "once.json", "--sync");
  const std::string sync = std::string(
                               "event CppClassReferenceUpdated on "
                               "Vantor.CppModelMapping.CppClassReference\n"
                               "event CppClassReferenceUpdated on "
                               "Vantor.CppModelMapping.CppClassReference\n") +
                           kStepRenamed + added("Initialize") + added("Terminate") + kSynced;
  EXPECT_EQ(eventsOf(run), sync + kSynced + deleted("Step") + added("Step") + kStepRenamed);
  EXPECT_EQ(get("once.json", "OutputFunctionMappings(1).Prototype"), "\"y = step(const *u)\"\n");
  EXPECT_EQ(get("once.json", "OutputFunctionMappings(1).Period"), "0.1\n");
  expectSecondCompileChangesNothing("once.json");
}

// A step prototype without arguments takes every data port at the compile, and keeps them.
TEST_F(StepCliTest, AStepPrototypeWithoutArgumentsTakesThePorts) {
  compile(example("rates.model.json"), "once.json");
  ASSERT_EQ(vantorApart("set " + file("once.json") + " 'OutputFunctionMappings(1).Prototype' " +
                        "'run()' -o " + file("run.json"))
                .exitCode,
            0);
  const CliRun run = compile(file("run.json"), "refreshed.json");
  EXPECT_EQ(eventsOf(run),
            kSynced + kStepRenamed + deleted("Step-1") + added("Step0") + kStepRenamed);
  EXPECT_EQ(get("refreshed.json", "OutputFunctionMappings(1).Prototype"),
            "\"run(Sensor, *Actuator)\"\n");
  expectSecondCompileChangesNothing("refreshed.json");
}

}  // namespace
