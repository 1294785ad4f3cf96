// Saved mappings load all or nothing: a file the loader refuses names the place, and nothing
// is written from it.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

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

// Builds the saved form of a reference. A braced id such as {10} becomes the JSON array [10], so
// the result is an object with "class" and "refs": [10].
json refs(const char* className, json ids) { return {{"class", className}, {"refs", ids}}; }

// Every edit starts from a freshly parsed ports example, so no case sees the changes of another.
// The command line then loads the edited file, and the tests judge its exit code, its output and
// the files it leaves.
class SavedMappingCliTest : public ::testing::Test {
 protected:
  // The line and column numbers expected below depend on this layout: dump(1) indents by one
  // space, and ordered_json keeps the keys in the example's order. The temporary stream closes at
  // the end of its statement, so the file is complete before its path is returned. Each call
  // overwrites the previous file.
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
       "edited.model.json:128:25: bad value \"Bogus\" of \"DeploymentType\"; allowed: \"Unset\", "
       "\"Component\", \"Subcomponent\""},
      {"an enumeration text of no value",
       [](json& m) { object(m, 10)["properties"]["ExternalInportsMemberVisibility"] = "bogus"; },
       "bad value \"bogus\" of \"ExternalInportsMemberVisibility\"; allowed: \"public\", "
       "\"protected\", \"private\", \"None\""},
      {"a customisation kind of no value",
       [](json& m) { object(m, 2)["properties"]["MessageCustomizationKind"] = "Posix"; },
       "bad value \"Posix\" of \"MessageCustomizationKind\"; allowed: \"NONE\", \"POSIX "
       "Message\", \"DDS Message\""},
      // A list keeps each object once, and an object is in one list.
      {"a list that names an object twice",
       [](json& m) {
         object(m, 1)["properties"]["Outports"]["refs"] = {6, 6, 8};
       },
       "edited.model.json:86:9: saved object 6 is listed by \"Outports\" already; an object is "
       "in one list, once"},
      {"an object in two lists",
       [](json& m) { object(m, 1)["properties"]["ResetFunctions"]["refs"] = {11}; },
       "saved object 11 is listed by \"OneShotFunctionMappings\" already"},
      // A save writes what the mapping reaches: what it does not reach would be lost.
      {"a port mapping attached to its block but in no list",
       [](json& m) { object(m, 1)["properties"]["Outports"]["refs"] = {6}; },
       "edited.model.json:224:5: saved object 8 maps the block with sid 7 but is in no list of "
       "the mapping, so a save would leave it out"},
      {"an object nothing refers to",
       [](json& m) {
         json& objects = m["mappings"][0]["objects"];
         objects.push_back(objects[2]);
         objects.back()["id"] = objects.size();
       },
       "nothing the mapping holds refers to saved object 13, so a save would leave it out"},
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
    // The show below needs the file this save writes, so a failed save ends the test here.
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(vantor("show " + out.string()).exitCode, 0);
  }
}

// A port takes a customisation of either kind from a script, and the saver writes what it holds:
// the file loads back the same.
TEST_F(SavedMappingCliTest, ACustomisationOfTheOtherKindSavesAndLoadsBack) {
  const auto once = scratch.file("once.json");
  const auto twice = scratch.file("twice.json");
  // Both commands are asserted because readFile gives an empty text for a file that was not
  // written, and two missing files would compare as equal.
  ASSERT_EQ(vantor("set " + example("ports.model.json") + " -o " + once.string() +
                   " -- 'Inports(1).MessageCustomization' "
                   "'new:Vantor.CppModelMapping.DDSMessage{\"Topic\": \"T\"}'")
                .exitCode,
            0);
  ASSERT_EQ(vantor("save " + once.string() + " -o " + twice.string()).exitCode, 0);
  EXPECT_EQ(readFile(once), readFile(twice));
}

// The saved objects of `model` numbered anew: object 1 stays the mapping, the others take the
// places `order` gives them (reversed, else shuffled with the seed), references following.
json renumbered(json model, const std::string& order) {
  for (json& mapping : model["mappings"]) {
    json& objects = mapping["objects"];
    std::vector<int> newIds(objects.size());
    std::iota(newIds.begin(), newIds.end(), 1);
    if (order == "reversed")
      std::reverse(newIds.begin() + 1, newIds.end());
    else
      std::shuffle(newIds.begin() + 1, newIds.end(), std::mt19937(std::stoul(order)));
    const std::function<void(json&)> renumberRefs = [&](json& value) {
      if (!value.is_object()) return;
      if (value.contains("refs"))
        for (json& ref : value["refs"])
          if (!ref.is_null()) ref = newIds[ref.get<std::size_t>() - 1];
      for (auto& [key, member] : value.items()) renumberRefs(member);
    };
    json reordered = json::array();
    for (std::size_t i = 0; i < objects.size(); ++i) reordered.push_back(nullptr);
    for (std::size_t i = 0; i < objects.size(); ++i) {
      json& saved = objects[i];
      saved["id"] = newIds[i];
      renumberRefs(saved["properties"]);
      reordered[static_cast<std::size_t>(newIds[i]) - 1] = saved;
    }
    objects = reordered;
  }
  return model;
}

// However a file numbers its saved objects, each object's own values are set before a holder
// that keeps a copy of it is given it: a file whose queues come before their ports loads to the
// same values as the saved form and saves back to it.
TEST(SavedObjectOrder, ObjectsNumberedInAnyOrderLoadTheSameAndSaveInTheirOwnOrder) {
  int examples = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(EXAMPLES_DIR)) {
    const std::filesystem::path& path = entry.path();
    if (!path.string().ends_with(".model.json")) continue;
    const json original = json::parse(readFile(path));
    if (!original.contains("mappings") || original["mappings"].empty()) continue;
    ++examples;
    SCOPED_TRACE(path.filename().string());
    // The models it references lie beside it, as they do beside the example.
    const testutil::ScratchDirectory scratch;
    for (const auto& sibling : std::filesystem::directory_iterator(path.parent_path()))
      if (sibling.is_regular_file())
        std::filesystem::copy_file(sibling.path(), scratch.file(sibling.path().filename()));
    const std::string file = scratch.file(path.filename()).string();
    const std::string canonical = scratch.file("canonical.json").string();
    ASSERT_EQ(vantor("save " + file + " -o " + canonical).exitCode, 0);
    const CliRun shown = vantor("show " + file);
    for (const std::string order : {"reversed", "1", "2", "3"}) {
      SCOPED_TRACE(order);
      std::ofstream(file) << renumbered(original, order).dump(2);
      EXPECT_EQ(vantor("show " + file).out, shown.out);
      const std::string again = scratch.file("again.json").string();
      const CliRun saved = vantor("save " + file + " -o " + again);
      ASSERT_EQ(saved.exitCode, 0) << saved.out;
      EXPECT_EQ(readFile(again), readFile(canonical));
    }
  }
  EXPECT_GE(examples, 8);
}

// A child of the mapping set from a script is linked to it as a reload links it: what the set
// wrote saves again to the same bytes.
TEST_F(SavedMappingCliTest, AChildSetFromAScriptSavesAsItLoadsBack) {
  for (const char* child : {"DefaultsMapping 'new:DataDefaults{}'",
                            "CppClassReference 'new:CppClassReference{\"ClassName\": \"C\"}'"}) {
    SCOPED_TRACE(child);
    const auto once = scratch.file("once.json");
    const auto twice = scratch.file("twice.json");
    ASSERT_EQ(vantor("set " + example("ports.model.json") + " " + child + " -o " + once.string())
                  .exitCode,
              0);
    ASSERT_EQ(vantor("save " + once.string() + " -o " + twice.string()).exitCode, 0);
    EXPECT_EQ(readFile(once), readFile(twice));
  }
}

}  // namespace
