// `vantor legacy`: the model parameter that holds the function-prototype control object.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliRun.hpp"

namespace vantor_cli_test {
namespace {

// Follows the function-prototype control object through its life: built from the mapping on a
// read, applied or stored on a write, migrated by sync, and removed by delete. The fixture either
// runs several commands in one script on the controller example or the tests chain separate runs
// through files in the test's folder. What was stored is then judged from the saved JSON, by the
// key "legacyFunctionControl" and by the number of output mappings. That number matters because a
// sync that wrongly took an object over would add a step function.
class CliLegacy : public CliFolder {
 protected:
  // Runs a script on the controller example: one command a line.
  CliRun onController(const std::string& lines) const {
    return vantorApart("run", "load " + kControllerModel + "\n" + lines);
  }
  // Reaches the objects of the first mapping in the file and returns them by value, since the
  // parsed document is gone when the method returns.
  static nlohmann::json mappingOf(const std::string& savedText) {
    return nlohmann::json::parse(savedText)["mappings"][0]["objects"];
  }
  // How many output mappings a saved file's C++ mapping holds.
  static std::size_t outputCount(const std::string& savedText) {
    // Stays 0 if no object has the property. Both keys are tested before they are indexed, as not
    // every object needs to have them.
    std::size_t count = 0;
    for (const auto& object : mappingOf(savedText))
      if (object.contains("properties") && object["properties"].contains("OutputFunctionMappings"))
        count = object["properties"]["OutputFunctionMappings"]["refs"].size();
    return count;
  }
};

// Reads build objects from the mapping and store nothing: the file saved after them holds no
// object, and its sync adds no step function.
TEST_F(CliLegacy, ReadsStoreNothing) {
  // The reads, the status and the save share one run, so anything a read left behind would show in
  // both the status and the file.
  const CliRun run =
      onController("legacy get\nlegacy get --json\nstatus\nsave -o read.model.json\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The names come from the mapping: the step prototype "Torque = output(Speed)" gives the
  // function name "output".
  EXPECT_NE(run.out.find("class: ModelCPPArgsClass\nfunctionName: output\n"
                         "className: TorqueController\nnamespace: drive\n"
                         "initFunctionName: init\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("legacyObject: no"), std::string::npos) << run.out;
  const std::string saved = readFile(file("read.model.json"));
  EXPECT_EQ(saved.find("legacyFunctionControl"), std::string::npos);
  // The sync starts from the saved file in a run of its own, where a stored object would be
  // migrated. The count has to be the same before and after.
  const CliRun synced = vantorApart("sync read.model.json -o synced.model.json");
  ASSERT_EQ(synced.exitCode, 0) << synced.err;
  EXPECT_EQ(outputCount(readFile(file("synced.model.json"))), outputCount(saved));
}

TEST_F(CliLegacy, WritesApplyTheObjectByItsClass) {
  // The three names are written as get prints them, quotes included. An empty function name leaves
  // the step function alone for a default object, but an argument-list object writes it as "()".
  // With an argument marked as output, the prototype is built from the list: "Torque" and "go"
  // become "Torque = go()". A class name that is not given leaves the mapping's own in place.
  const struct {
    const char* object;
    const char* stepName;
    const char* initName;
    const char* className;
  } cases[] = {
      {R"({"class": "ModelCPPDefaultClass", "functionName": "run", "className": "Ctl"})", "\"run\"",
       "\"init\"", "\"Ctl\""},
      {R"({"class": "ModelCPPDefaultClass", "functionName": ""})", "\"Torque = output(Speed)\"",
       "\"init\"", "\"TorqueController\""},
      // The init name is written even when empty; a lock does not stop it.
      {R"({"class": "ModelCPPArgsClass", "functionName": "", "locked": true})", "\"()\"", "\"\"",
       "\"TorqueController\""},
      {R"({"class": "ModelCPPArgsClass", "functionName": "go", "initFunctionName": "start",
           "arguments": [{"argName": "Torque", "portName": "Torque", "category": "Value",
                          "output": true}]})",
       "\"Torque = go()\"", "\"start\"", "\"TorqueController\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    write("object.json", c.object);
    const CliRun run = onController(
        "legacy set object.json\nget OutputFunctionMappings(1).Prototype\n"
        "get OneShotFunctionMappings(1).Prototype\nget CppClassReference.ClassName\nstatus\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The whole output is compared, so legacy set itself has to print nothing. The last line shows
    // that the object went into the mapping and was not stored beside it.
    EXPECT_EQ(run.out, std::string(c.stepName) + "\n" + c.initName + "\n" + c.className +
                           "\nusesCppMapping: yes\nusesCppMappingCompiled: no\n"
                           "usableMapping: yes\nlegacyObject: no\n");
  }
}

// A void step function's object is stored as a default one with its names, which the mapping
// takes at once; the sync that migrates it renames the one step function there is.
TEST_F(CliLegacy, AVoidObjectIsStoredAsADefaultOne) {
  write(
      "void.json",
      R"({"class": "ModelCPPVoidClass", "functionName": "tick", "className": "Ctl", "namespace": "app"})");
  const CliRun set =
      vantorApart("legacy set " + quoted(kControllerModel) + " void.json -o set.model.json");
  ASSERT_EQ(set.exitCode, 0) << set.err;
  // The file is read between the two steps because the stored object exists only there: the sync
  // below takes it over and removes it.
  const std::string saved = readFile(file("set.model.json"));
  const auto stored = nlohmann::json::parse(saved)["legacyFunctionControl"];
  EXPECT_EQ(stored["class"], "ModelCPPDefaultClass");
  EXPECT_EQ(stored["functionName"], "tick");
  EXPECT_EQ(stored["className"], "Ctl");
  EXPECT_EQ(stored["namespace"], "app");
  const CliRun synced = vantorApart("sync set.model.json -o synced.model.json");
  ASSERT_EQ(synced.exitCode, 0) << synced.err;
  const std::string after = readFile(file("synced.model.json"));
  // One mapping means that the present step function was renamed; a second one would mean that the
  // sync added its own.
  EXPECT_EQ(outputCount(after), 1u);
  EXPECT_EQ(after.find("legacyFunctionControl"), std::string::npos);
  const CliRun step = vantorApart("get synced.model.json 'OutputFunctionMappings(1).Prototype'");
  EXPECT_EQ(step.out, "\"tick\"\n");
}

TEST_F(CliLegacy, ClearingEmptiesTheInitName) {
  // The example starts with the name "init", so the empty text printed here is the work of clear,
  // which prints nothing itself.
  const CliRun run = onController("legacy clear\nget OneShotFunctionMappings(1).Prototype\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "\"\"\n");
}

// A file of host version 7.1 or earlier left an argument-list object's initialize function
// unnamed: it loads named after the model. Saved again, the file is this host's.
TEST_F(CliLegacy, AnOlderFileNamesTheInitializeFunction) {
  auto model = nlohmann::json::parse(readFile(example("legacy-args.model.json")));
  // The lock is set to show two things: it does not keep the name from being filled in, and it is
  // still there after the load.
  model["legacyFunctionControl"]["locked"] = true;
  // The border lies between 7.1 and 7.2. A null version stands for a file without the key, which
  // is treated like a newer one and keeps its empty name.
  const struct {
    const char* version;
    const char* initName;
  } cases[] = {{"7.1", "legacy_args_initialize"},
               {"7.0", "legacy_args_initialize"},
               {"7.2", ""},
               {nullptr, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version ? c.version : "none");
    // One document is changed from case to case, so the last case has to erase the version that
    // the case before it put there.
    if (c.version)
      model["hostVersion"] = c.version;
    else
      model.erase("hostVersion");
    write("old.model.json", model.dump());
    const CliRun run = vantorApart("legacy get --json old.model.json");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto object = nlohmann::json::parse(run.out);
    EXPECT_EQ(object["initFunctionName"], c.initName);
    EXPECT_EQ(object["locked"], true);
  }
  const CliRun saved = vantorApart("save old.model.json -o new.model.json");
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_NE(nlohmann::json::parse(readFile(file("new.model.json")))["hostVersion"], "7.1");
}

TEST_F(CliLegacy, DeleteRemovesTheStoredObjectAndNothingElse) {
  const std::string model = quoted(example("legacy-default.model.json"));
  const CliRun run = vantorApart("legacy delete " + model + " -o deleted.model.json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string saved = readFile(file("deleted.model.json"));
  EXPECT_EQ(saved.find("legacyFunctionControl"), std::string::npos);
  // The search includes the quotes, so a longer name that ends in Controller would not match.
  EXPECT_EQ(saved.find("\"Controller\""), std::string::npos) << "nothing was taken over";
  // With no object stored, get builds one from the mapping. If delete had first applied the old
  // object, its class name would come back here.
  const CliRun none = vantorApart("legacy get deleted.model.json --json");
  EXPECT_EQ(none.out.find("Controller"), std::string::npos) << none.out;
}

TEST_F(CliLegacy, BadObjectsAreDiagnosedAndNothingIsWritten) {
  write("bad.json", "{\"class\": \"ModelCPPArgsClass\",\n \"colour\": 1}");
  const CliRun bad =
      vantorApart("legacy set " + quoted(kControllerModel) + " bad.json -o out.json");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("bad.json:2:2: unknown key \"colour\""), std::string::npos) << bad.err;
  const CliRun missing =
      vantorApart("legacy set " + quoted(kControllerModel) + " missing.json -o out.json");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("cannot read missing.json"), std::string::npos) << missing.err;
  // Both failed commands above were given this output name, so one check covers the two.
  EXPECT_FALSE(std::filesystem::exists(file("out.json")));
  // Usage errors: a model where the action should stand, and an action without a model. Inside a
  // script "legacy get" needs no model, since load has already provided one.
  EXPECT_EQ(vantorApart("legacy " + quoted(kControllerModel)).exitCode, 2);
  EXPECT_EQ(vantorApart("legacy get").exitCode, 2);
}

}  // namespace
}  // namespace vantor_cli_test
