// Saved mappings load all or nothing: a file the loader refuses names the place, and nothing
// is written from it.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliRun.hpp"
#include "ScratchDirectory.hpp"

namespace {

using json = nlohmann::ordered_json;
using vantor_cli_test::CliRun;
using vantor_cli_test::example;
using vantor_cli_test::readFile;
using vantor_cli_test::vantor;

constexpr const char* kPosix = "Vantor.CppModelMapping.PosixMessage";
constexpr const char* kDds = "Vantor.CppModelMapping.DDSMessage";

// The ports example's saved objects: 1 the mapping, 2 the Inport of sid 1 with its POSIX
// queue 3, 4 the Inport of sid 2, 10 the data defaults, 12 the class reference.
json& object(json& model, int id) { return model["mappings"][0]["objects"][id - 1]; }

json refs(const char* className, json ids) { return {{"class", className}, {"refs", ids}}; }

class SavedMappingCliTest : public ::testing::Test {
 protected:
  std::filesystem::path written(const std::function<void(json&)>& edit) {
    json model = json::parse(readFile(example("ports.model.json")));
    edit(model);
    const auto path = scratch.file("edited.model.json");
    std::ofstream(path) << model.dump(1);
    return path;
  }

  testutil::ScratchDirectory scratch;
};

TEST_F(SavedMappingCliTest, AMappingTheLoaderRefusesNamesThePlaceAndWritesNothing) {
  const struct {
    const char* what;
    std::function<void(json&)> edit;
    const char* mentions;
  } cases[] = {
      {"two block mappings of one block", [](json& m) { object(m, 4)["block"] = "1"; },
       "edited.model.json:168:15: the block with sid 1 is mapped by saved object 2 already"},
      {"a deployment type not allowed, after the port lists were set",
       [](json& m) { object(m, 1)["properties"]["DeploymentType"] = "Bogus"; },
       "edited.model.json:128:25: bad value of \"DeploymentType\": one of \"Unset\", "
       "\"Component\", \"Subcomponent\""},
      {"an enumeration text of no value",
       [](json& m) { object(m, 10)["properties"]["ExternalInportsMemberVisibility"] = "bogus"; },
       "bad value of \"ExternalInportsMemberVisibility\": one of \"public\", \"protected\""},
      {"a reference of the wrong class",
       [](json& m) {
         object(m, 2)["properties"]["MessageCustomization"] =
             refs("Vantor.CppModelMapping.DataDefaults", {10});
       },
       "\"MessageCustomization\" takes objects of class Vantor.CppModelMapping.PosixMessage, not "
       "a value of class Vantor.CppModelMapping.DataDefaults"},
      {"a text as a customisation",
       [](json& m) { object(m, 2)["properties"]["MessageCustomization"] = "/speed"; },
       "edited.model.json:144:31: \"MessageCustomization\" takes objects of class "
       "Vantor.CppModelMapping.PosixMessage, not a value of class char"},
      {"a queue saved under another class",
       [](json& m) {
         object(m, 3)["properties"]["QueueName"] = "/speed";
         object(m, 2)["properties"]["MessageCustomization"] = refs(kDds, {3});
       },
       "not a value of class Vantor.CppModelMapping.PosixMessage"},
      {"a list of another element class",
       [](json& m) {
         object(m, 1)["properties"]["Inports"] = refs("Vantor.CppModelMapping.DataDefaults", {10});
       },
       "\"Inports\" takes objects of class Vantor.CppModelMapping.BlockMapping"},
      {"an id beyond 32 bits",
       [](json& m) { object(m, 2)["properties"]["ParentMapping"]["refs"] = {4294967298}; },
       "bad value of \"refs\": each entry is the id of a saved object"},
      {"two mappings with one key", [](json& m) { m["mappings"].push_back(m["mappings"][0]); },
       "the mapping \"CppModelMapping\" is saved twice"},
      {"an element of another class than its array",
       [](json& m) {
         object(m, 1)["properties"]["DefaultsMapping"] =
             refs("Vantor.CppModelMapping.DataDefaults", {12});
       },
       "not a value of class Vantor.CppModelMapping.CppClassReference"},
  };
  const auto out = scratch.file("never.json");
  for (const auto& c : cases) {
    const CliRun run = vantor("save " + written(c.edit).string() + " -o " + out.string());
    EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.out;
    EXPECT_NE(run.out.find(c.mentions), std::string::npos) << c.what << "\n" << run.out;
    EXPECT_EQ(run.out.find("[json.exception"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Assertion failed"), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
  }
}

// Too large a number, and one too small to be told from 0 (which would load as 0), alike.
TEST_F(SavedMappingCliTest, ANumberOutOfRangeIsASyntaxErrorOfTheFile) {
  const struct {
    const char* number;
    const char* message;
  } cases[] = {
      {"1e999", "huge.model.json:157:25: syntax error: number overflow parsing '1e999'"},
      {"1e-400", "huge.model.json:157:25: syntax error: number underflow parsing '1e-400'"},
      {"-2.4e-324", "huge.model.json:157:25: syntax error: number underflow parsing '-2.4e-324'"},
  };
  for (const auto& c : cases) {
    std::string text = readFile(example("ports.model.json"));
    const std::string priority = "\"uint32\": 1\n";
    text.replace(text.find(priority), priority.size(), "\"uint32\": " + std::string(c.number));
    const auto path = scratch.file("huge.model.json");
    std::ofstream(path) << text;
    const CliRun run = vantor("save " + path.string() + " -o " + scratch.file("no.json").string());
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(scratch.file("no.json")));
  }
}

// A port mapping a script made without a block, and one without its parent named, are saved
// as they are and load again.
TEST_F(SavedMappingCliTest, PortMappingsWithoutABlockOrParentLoad) {
  const std::function<void(json&)> edits[] = {
      [](json& m) { object(m, 4).erase("block"); },
      [](json& m) { object(m, 2)["properties"].erase("ParentMapping"); },
  };
  for (const auto& edit : edits) {
    const auto out = scratch.file("loaded.json");
    const CliRun run = vantor("save " + written(edit).string() + " -o " + out.string());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(vantor("show " + out.string()).exitCode, 0);
  }
}

// A port takes a customisation of either kind from a script, and the saver writes what it holds:
// the file loads back the same.
TEST_F(SavedMappingCliTest, ACustomisationOfTheOtherKindSavesAndLoadsBack) {
  const auto once = scratch.file("once.json");
  const auto twice = scratch.file("twice.json");
  ASSERT_EQ(vantor("set " + example("ports.model.json") + " -o " + once.string() +
                   " -- 'Inports(1).MessageCustomization' "
                   "'new:Vantor.CppModelMapping.DDSMessage{\"Topic\": \"T\"}'")
                .exitCode,
            0);
  ASSERT_EQ(vantor("save " + once.string() + " -o " + twice.string()).exitCode, 0);
  EXPECT_EQ(readFile(once), readFile(twice));
}

}  // namespace
