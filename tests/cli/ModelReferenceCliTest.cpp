// Model files that reference others: what every command that writes one makes of the references
// when it writes elsewhere, and how the reader takes what a reference leads to.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliRun.hpp"

namespace {

namespace fs = std::filesystem;
using vantor_cli_test::CliRun;
using vantor_cli_test::example;
using vantor_cli_test::readFile;

// The example hierarchy copied into models/ of the test's folder, so that the paths between it
// and the folders written to are known.
class ModelReferenceCli : public vantor_cli_test::CliFolder {
 protected:
  void SetUp() override {
    fs::create_directories(file("models"));
    fs::create_directories(file("out"));
    for (const char* name : {"top.model.json", "middle.model.json", "leaf.model.json"})
      fs::copy_file(example("hierarchy/") + name, file("models/") + name);
  }

  // The `modelFile` values of a saved text, in block order.
  static std::vector<std::string> referencesIn(const std::string& text) {
    std::vector<std::string> references;
    const nlohmann::json model = nlohmann::json::parse(text);
    for (const auto& block : model["blocks"])
      if (block.contains("modelFile")) references.push_back(block["modelFile"]);
    return references;
  }
};

// Every command that writes a model file, into another folder: the references lead to the
// same files from there, and the file loads.
TEST_F(ModelReferenceCli, EveryCommandThatWritesRewritesRelativeReferencesForTheNewFolder) {
  write("save.vantor", "load models/top.model.json\nsave -o out/top.json\n");
  const std::string commands[] = {
      "save models/top.model.json -o out/top.json",
      "sync models/top.model.json -o out/top.json",
      "compile models/top.model.json -o out/top.json",
      "edit models/top.model.json remove-block top/Out -o out/top.json",
      "legacy clear models/top.model.json -o out/top.json",
      "set models/top.model.json DummyName d -o out/top.json",
      "call models/top.model.json sync -o out/top.json",
      "run save.vantor",
  };
  for (const std::string& command : commands) {
    fs::remove(file("out/top.json"));
    const CliRun run = vantorApart(command);
    ASSERT_EQ(run.exitCode, 0) << command << "\n" << run.out << run.err;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << command << "\n" << run.err;
    EXPECT_EQ(
        referencesIn(readFile(file("out/top.json"))),
        (std::vector<std::string>{"../models/middle.model.json", "../models/leaf.model.json"}))
        << command;
    const CliRun show = vantorApart("show out/top.json");
    EXPECT_EQ(show.exitCode, 0) << command << "\n" << show.err;
  }
}

// A save beside the file keeps the references as they are written; standard output is read
// from the working directory; an absolute reference stays absolute.
TEST_F(ModelReferenceCli, ReferencesAreWrittenForWhereTheTextIsRead) {
  std::string middle = readFile(file("models/middle.model.json"));
  const std::string absolute = file("models/leaf.model.json");
  middle.replace(middle.find("\"leaf.model.json\""), 17, "\"./leaf.model.json\"");
  write("models/dotted.model.json", middle);
  const CliRun beside = vantorApart("save models/dotted.model.json -o models/again.json");
  ASSERT_EQ(beside.exitCode, 0) << beside.err;
  EXPECT_EQ(referencesIn(readFile(file("models/again.json"))),
            std::vector<std::string>{"./leaf.model.json"});

  const CliRun out = vantorApart("save models/middle.model.json -o -");
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_EQ(referencesIn(out.out), std::vector<std::string>{"models/leaf.model.json"});
  write("here.json", out.out);
  EXPECT_EQ(vantorApart("show here.json").exitCode, 0);

  middle.replace(middle.find("\"./leaf.model.json\""), 19, "\"" + absolute + "\"");
  write("models/absolute.model.json", middle);
  const CliRun kept = vantorApart("save models/absolute.model.json -o out/absolute.json");
  ASSERT_EQ(kept.exitCode, 0) << kept.err;
  EXPECT_EQ(referencesIn(readFile(file("out/absolute.json"))), std::vector<std::string>{absolute});
}

// A move into a model elsewhere: the block's reference is written for the folder of the model
// that holds it now.
TEST_F(ModelReferenceCli, AMovedReferenceIsWrittenForTheModelThatHoldsIt) {
  write("out/other.json", R"({"format": "vantor-model", "version": "1.0", "name": "other"})");
  const CliRun run = vantorApart(
      "edit models/middle.model.json move-block middle/Leaf out/other.json -o models/left.json "
      "--other-output out/joined.json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(referencesIn(readFile(file("out/joined.json"))),
            std::vector<std::string>{"../models/leaf.model.json"});
}

// A file name ends at a NUL: a reference that holds one is refused rather than read as the
// name before it.
TEST_F(ModelReferenceCli, AReferenceWithANulIsRefused) {
  std::string middle = readFile(file("models/middle.model.json"));
  middle.replace(middle.find("\"leaf.model.json\""), 17, R"("leaf.model.json\u0000.txt")");
  write("models/nul.model.json", middle);
  const CliRun run = vantorApart("show models/nul.model.json");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "vantor: models/nul.model.json:21:20: The model-reference block \"Leaf\" names a model "
            "file with a NUL character in it, which no file name holds.\n");
}

// A chain of references as long as a hierarchy may be loads and compiles; a longer one, of a
// few thousand files, is refused where it gets too long, naming the limit.
TEST_F(ModelReferenceCli, AChainOfReferencesLoadsUpToItsLimit) {
  constexpr int kLimit = 1000, kFiles = 5000;
  const auto chain = [&](int files) {
    fs::create_directories(file("chain"));
    for (int i = 0; i < files; ++i) {
      std::string blocks = R"({"type": "Inport", "name": "u", "port": 1, "sampleTime": 0.01})";
      if (i + 1 < files)
        blocks +=
            ",\n"
            R"({"type": "ModelReference", "name": "R", "modelFile": "m)" +
            std::to_string(i + 1) + R"(.model.json"})";
      write("chain/m" + std::to_string(i) + ".model.json",
            R"({"format": "vantor-model", "version": "1.0", "name": "m)" + std::to_string(i) +
                "\", \"blocks\": [\n" + blocks + "]}");
    }
  };
  chain(kLimit);
  const CliRun longest = vantorApart("compile chain/m0.model.json --target code");
  EXPECT_EQ(longest.exitCode, 0) << longest.err;
  EXPECT_NE(longest.out.find("m0/R -> m1 (code target)"), std::string::npos);

  chain(kFiles);
  const CliRun tooLong = vantorApart("show chain/m0.model.json");
  EXPECT_EQ(tooLong.exitCode, 1);
  EXPECT_EQ(tooLong.err, "vantor: " + fs::weakly_canonical(file("chain/m999.model.json")).string() +
                             ":3:54: the referenced model file " +
                             fs::weakly_canonical(file("chain/m1000.model.json")).string() +
                             " would make the chain of model references longer than 1000 files, "
                             "the most a hierarchy holds\n");
}

// A reference to a file that is no model file, which may be any file the user can read: the
// message names the file and where its reading stopped, and quotes nothing of it.
TEST_F(ModelReferenceCli, AReferencedFileThatIsNoModelFileIsNotQuoted) {
  const struct {
    const char* text;
    const char* at;  // where the reading of it stopped
  } cases[] = {
      {"hunter2\n", ":1:1:"},
      {"{\"user\": \"hunter2\"}", ":1:1:"},
      {"{\"format\": \"hunter2\"}", ":1:12:"},
      {"{\"format\": 7, \"hunter2\": 1}", ":1:12:"},
      {"{\"hunter2\": 1e999}", ":1:13:"},
      {"{\"hunter2\": 1, \"hunter2\": 2}", ":1:16:"},
      {"[\"hunter2\"]", ":1:1:"},
  };
  write("refers.model.json",
        R"({"format": "vantor-model", "version": "1.0", "name": "refers", "blocks": [
  {"type": "ModelReference", "name": "R", "modelFile": "secret.txt"}]})");
  for (const auto& c : cases) {
    write("secret.txt", c.text);
    const CliRun run = vantorApart("show refers.model.json");
    EXPECT_EQ(run.exitCode, 1) << c.text;
    EXPECT_NE(run.err.find("secret.txt" + std::string(c.at) +
                           " the file that the model reference at refers.model.json:2:56 names "
                           "is not a Vantor model file"),
              std::string::npos)
        << c.text << "\n"
        << run.err;
    EXPECT_EQ(run.err.find("hunter2"), std::string::npos) << c.text << "\n" << run.err;
  }
}

}  // namespace
