// Model files with what compiling needs, and model files that reference other model files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "vantor/compiledmodel.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/edits.hpp"
#include "vantor/feature.hpp"
#include "vantor/modelfile.hpp"
#include "vantor/text.hpp"

#include "ScratchDirectory.hpp"

namespace {

std::string modelText(const std::string& name, const std::string& blocks,
                      const std::string& more = "") {
  return R"({"format": "vantor-model", "version": "1.0", "name": ")" + name + "\"," + more +
         "\n\"blocks\": [\n" + blocks + "\n]}";
}

// The path goes into the text as it is, without escaping, so it may hold no quote or backslash. A
// relative path counts from the folder of the file that holds the reference.
std::string reference(const std::string& name, const std::string& file) {
  return R"({"type": "ModelReference", "name": ")" + name + R"(", "modelFile": ")" + file + "\"}";
}

// Loads from a path and not from a text, because the references inside are looked up from the
// file's folder. If the load succeeds, the failure is recorded and an empty item comes back.
vn::DiagnosticItem loadError(const std::filesystem::path& path) {
  try {
    vn::loadModelFile(path);
  } catch (const vn::IException& e) {
    return e.diagnostic().front();
  }
  ADD_FAILURE() << "loaded " << path;
  return {};
}

class ModelHierarchy : public ::testing::Test {
 protected:
  // Protected, since each TEST_F body is a member of a class derived from this one and writes its
  // files here.
  testutil::ScratchDirectory scratch;
  KeptFeatureLevels keptLevels_;
};

TEST_F(ModelHierarchy, CompileContentSurvivesSaveLoadSave) {
  // The text has to be in the exact form a save writes, down to the indentation and the last line
  // break, because the result is compared byte for byte. Every block has its sid, since loading
  // numbers those that have none. The task identifiers are sorted neither by name nor by number,
  // so the test also holds the writer to the order given.
  const std::string text = R"({
  "format": "vantor-model",
  "version": "1.0",
  "name": "m",
  "hostVersion": "8.2",
  "settings": {
    "FixedStep": "0.005",
    "Multitasking": true
  },
  "externalModelTranslation": "plant.fmu",
  "partitions": [
    {
      "name": "Fast",
      "sampleTime": 0.005
    },
    {
      "name": "Late",
      "sampleTime": [
        0.1,
        0.05
      ]
    }
  ],
  "resetEvents": [
    "Init",
    "Stop"
  ],
  "blocks": [
    {
      "type": "Gain",
      "name": "Plant",
      "sampleTime": "continuous",
      "sid": "1"
    },
    {
      "type": "Constant",
      "name": "K",
      "sampleTime": "constant",
      "sid": "2"
    },
    {
      "type": "Gain",
      "name": "OnTrigger",
      "sampleTime": "triggered",
      "sid": "3"
    },
    {
      "type": "Chart",
      "name": "Logic",
      "sid": "4",
      "blocks": [
        {
          "type": "SubSystem",
          "name": "F",
          "functionName": "f",
          "isVantorFunction": true,
          "sid": "5",
          "functionVisibility": "exported",
          "doNotCheck": true
        },
        {
          "type": "FunctionCaller",
          "name": "CallF",
          "functionName": "f",
          "sid": "6",
          "doNotCheck": true
        }
      ]
    }
  ],
  "taskIdentifiers": {
    "partition Fast": 1073741830,
    "continuous": 1073741824,
    "periodic 0.1 0.05": 1073741825
  }
}
)";
  const auto model = vn::loadModelText(text, (scratch.path() / "m.model.json").string());
  EXPECT_EQ(vn::modelToText(*model), text);
}

TEST_F(ModelHierarchy, ADiamondLoadsEveryFileOnce) {
  // Leaf is reached by two ways: from top directly as "./leaf.model.json", and through middle, one
  // folder down, as "../leaf.model.json". The two spellings lead to one file, so the loader has to
  // compare files and not the texts of the references.
  scratch.write("leaf.model.json",
                modelText("leaf", R"({"type": "Gain", "name": "G", "sampleTime": 0.01})"));
  std::filesystem::create_directory(scratch.file("mid"));
  scratch.write("mid/middle.model.json",
                modelText("middle", reference("Leaf", "../leaf.model.json")));
  const auto top = vn::loadModelFile(scratch.write(
      "top.model.json", modelText("top", reference("Middle", "mid/middle.model.json") + ",\n" +
                                             reference("Leaf", "./leaf.model.json"))));
  const VNBlock& toMiddle = **top->blocks().begin();
  const VNBlock& toLeaf = **std::next(top->blocks().begin());
  ASSERT_NE(toMiddle.getReferencedModel(), nullptr);
  EXPECT_EQ(toMiddle.getReferencedModel()->getName(), u"middle");
  const VNBlock& middleToLeaf = **toMiddle.getReferencedModel()->blocks().begin();
  // Compares addresses, not content: both references must share one model object. Two equal copies
  // of the leaf would fail here.
  EXPECT_EQ(middleToLeaf.getReferencedModel(), toLeaf.getReferencedModel());
  EXPECT_EQ(toLeaf.getReferencedModel()->getName(), u"leaf");
  EXPECT_FALSE(toLeaf.getReferencedModel()->isDirty());
  EXPECT_EQ(toMiddle.spec().modelFile, "mid/middle.model.json");  // saved as written
  EXPECT_NE(vn::modelToText(*top).find("\"modelFile\": \"./leaf.model.json\""), std::string::npos);
  EXPECT_NO_THROW(vn::compile(*top));
}

TEST_F(ModelHierarchy, ACycleIsAPositionedError) {
  scratch.write("a.model.json", modelText("a", reference("B", "b.model.json")));
  // The two extra spaces move the path of this reference from column 54 to column 56. The error is
  // expected there, in b.model.json at 3:56, because that is the reference that closes the circle,
  // although the load began at a.model.json.
  scratch.write("b.model.json", modelText("b", "  " + reference("A", "a.model.json")));
  const auto error = loadError(scratch.file("a.model.json"));
  EXPECT_EQ(error.id(), "vantor:modelfile:ModelReferenceCycle");
  EXPECT_NE(error.message.find("b.model.json:3:56: "), std::string::npos) << error.message;
  EXPECT_NE(error.message.find("a.model.json -> b.model.json -> a.model.json"), std::string::npos)
      << error.message;

  // The shortest circle, a file that references itself, has to be caught as well.
  scratch.write("self.model.json", modelText("self", reference("Me", "self.model.json")));
  EXPECT_EQ(loadError(scratch.file("self.model.json")).id(),
            "vantor:modelfile:ModelReferenceCycle");
}

TEST_F(ModelHierarchy, TwoFilesOfOneModelNameAreAPositionedError) {
  scratch.write("one.model.json", modelText("same", ""));
  scratch.write("two.model.json", modelText("same", ""));
  scratch.write("top.model.json", modelText("top", reference("One", "one.model.json") + ",\n" +
                                                       reference("Two", "two.model.json")));
  const auto error = loadError(scratch.file("top.model.json"));
  EXPECT_EQ(error.id(), "vantor:modelfile:DuplicateModelName");
  EXPECT_EQ(error.message.substr(0, error.message.find(' ')),
            (scratch.file("two.model.json").string() + ":1:54:"));
}

TEST_F(ModelHierarchy, AMissingOrBrokenReferenceLoadsNothing) {
  scratch.write("leaf.model.json",
                modelText("leaf", "", R"( "features": {"TimingServicesInCodeGen": 3},)"));
  scratch.write("top.model.json", modelText("top", reference("Leaf", "leaf.model.json") + ",\n" +
                                                       reference("Gone", "gone.model.json")));
  const auto error = loadError(scratch.file("top.model.json"));
  EXPECT_EQ(error.id(), "vantor:modelfile:MissingModelFile");
  EXPECT_NE(error.message.find("top.model.json:4:"), std::string::npos) << error.message;
  EXPECT_EQ(VNFEAT_TimingServicesInCodeGen->level(), 0);  // the leaf's level is put back

  // A device exists but is no regular file, and reading this one would never come to an end. It
  // must be refused as if no model file were there, before its content is read.
  scratch.write("device.model.json", modelText("device", reference("Zero", "/dev/zero")));
  EXPECT_EQ(loadError(scratch.file("device.model.json")).id(), "vantor:modelfile:MissingModelFile");

  // Now the file exists but breaks off after its first member. The unchanged top file then fails
  // with another id, so a reference to a broken file can be told from one to a missing file.
  scratch.write("gone.model.json", "{\"format\": \"vantor-model\",");
  EXPECT_EQ(loadError(scratch.file("top.model.json")).id(),
            "vantor:modelfile:ReferenceNotAModelFile");
}

// A save elsewhere writes relative references for the folder of the file it writes, which is
// the one its links lead to; a reference that leads nowhere from there is a warning, and the
// file is written.
TEST_F(ModelHierarchy, ASaveElsewhereWritesReferencesForTheFileItWrites) {
  namespace fs = std::filesystem;
  fs::create_directories(scratch.file("models/parts"));
  fs::create_directories(scratch.file("out/real"));
  scratch.write("models/parts/leaf.json", modelText("leaf", ""));
  scratch.write("models/top.json", modelText("top", reference("Leaf", "parts/leaf.json")));
  // The link's target is relative to the link's own folder, so a save through it lands in
  // out/real/top.json, a file that does not exist yet.
  fs::create_symlink("real/top.json", scratch.file("out/link.json"));
  const auto top = vn::loadModelFile(scratch.file("models/top.json"));
  // Drops warnings left from earlier, so that the ones taken after the save are its own.
  vn::clearWarnings();
  vn::saveModelFile(*top, scratch.file("out/link.json"));
  EXPECT_TRUE(vn::takeWarnings().empty());
  const auto again = vn::loadModelFile(scratch.file("out/link.json"));
  // The path counts from out/real, where the file really is: two folders up, then down to
  // models/parts. Counted from the link's folder it would be "../models/parts/leaf.json", which
  // leads nowhere from out/real.
  EXPECT_EQ(again->blocks().front()->spec().modelFile, "../../models/parts/leaf.json");
  EXPECT_NE(again->blocks().front()->getReferencedModel(), nullptr);

  VNRootBD built(u"built");
  VNBlockSpec missing;
  missing.type = VN_BLOCK_MODEL_REFERENCE;
  missing.name = u"Gone";
  missing.modelFile = scratch.file("nowhere.json");
  built.addBlock(missing);
  vn::saveModelFile(built, scratch.file("out/built.json"));
  // Taking the warnings hands over what the last save left. The size is asserted, not just
  // expected, because front() on an empty list would be undefined.
  const std::vector<vn::Diagnostic> warnings = vn::takeWarnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings.front().message(), "The model reference built/Gone is saved as \"" +
                                            missing.modelFile + "\", but no model file is at " +
                                            missing.modelFile +
                                            "; the model is saved all the same.");
  EXPECT_TRUE(fs::exists(scratch.file("out/built.json")));
}

std::vector<std::u16string> hierarchyNames(const VNCompBD& compiled) {
  // Copies the names, because callers pass the result of compile as a temporary that is gone at
  // the end of the statement.
  std::vector<std::u16string> names;
  for (const VNRootBD* model : compiled.getHierarchy()) names.push_back(model->getName());
  return names;
}

// A model-reference block moved to a model of another folder keeps the model it references, so
// that the destination compiles with it; where the destination's hierarchy has loaded the same
// file, the block takes that model.
TEST_F(ModelHierarchy, AMovedModelReferenceTakesItsModelAlong) {
  scratch.write("leaf.model.json",
                modelText("leaf", R"({"type": "Gain", "name": "G", "sampleTime": 0.01})"));
  std::filesystem::create_directory(scratch.file("elsewhere"));
  const auto top = vn::loadModelFile(
      scratch.write("top.model.json", modelText("top", reference("Leaf", "leaf.model.json"))));
  // Kept before the move, to compare afterwards: the moved block must hold this same model and not
  // a second one read from the file.
  const VNRootBD* leaf = (*top->blocks().begin())->getReferencedModel();
  const auto destination = vn::loadModelFile(
      scratch.write("elsewhere/dest.model.json",
                    modelText("dest", R"({"type": "Gain", "name": "K", "sampleTime": 0.01})")));

  const VNBlock& moved =
      vn::edit::moveBlock(*top, vn::edit::blockAtPath(*top, u"top/Leaf").getHandle(), *destination);
  // The destination lies one folder deeper, so the path is rewritten to lead to the same file from
  // there.
  EXPECT_EQ(moved.spec().modelFile, "../leaf.model.json");
  EXPECT_EQ(moved.getReferencedModel(), leaf);
  EXPECT_EQ(hierarchyNames(*vn::compile(*destination)),
            (std::vector<std::u16string>{u"dest", u"leaf"}));

  // Back into a model whose hierarchy has the file loaded already: one model of it.
  const auto holder = vn::loadModelFile(
      scratch.write("holder.model.json", modelText("holder", reference("Own", "leaf.model.json"))));
  // Holder was loaded on its own, so its leaf is another object than the one the moved block
  // brings along, though both come from one file. After the move the block must point to holder's
  // leaf, and the hierarchy lists leaf once for both references.
  const VNRootBD* holdersLeaf = (*holder->blocks().begin())->getReferencedModel();
  const VNBlock& back = vn::edit::moveBlock(*destination, moved.getHandle(), *holder);
  EXPECT_EQ(back.getReferencedModel(), holdersLeaf);
  EXPECT_EQ(hierarchyNames(*vn::compile(*holder)),
            (std::vector<std::u16string>{u"holder", u"leaf"}));
}

// A moved reference that a hierarchy read from the files could not hold is refused before
// anything changes: one that leads back to the destination, and a model that has the name of
// another model of the destination's hierarchy.
TEST_F(ModelHierarchy, AMovedModelReferenceThatNoHierarchyCouldHoldIsRefused) {
  scratch.write("leaf.model.json",
                modelText("leaf", R"({"type": "Gain", "name": "G", "sampleTime": 0.01})"));
  std::filesystem::create_directory(scratch.file("other"));
  scratch.write("other/leaf.model.json",
                modelText("leaf", R"({"type": "Gain", "name": "H", "sampleTime": 0.01})"));
  const auto top = vn::loadModelFile(
      scratch.write("top.model.json", modelText("top", reference("Leaf", "leaf.model.json"))));
  VNRootBD& topsLeaf = *(*top->blocks().begin())->getReferencedModel();
  const auto leafAgain = vn::loadModelFile(scratch.file("leaf.model.json"));
  const auto otherLeafHolder = vn::loadModelFile(scratch.write(
      "other/holder.model.json", modelText("holder", reference("Leaf2", "leaf.model.json"))));
  // The three destinations differ in how they clash. The first is the very model object the block
  // references, which would make a circle. The second is another load of the same file, so the
  // destination itself has the name "leaf". The third already references a different file whose
  // model is also called "leaf".
  const struct {
    const char* what;
    VNRootBD& destination;
    const char* error;
  } cases[] = {
      {"into the model it references", topsLeaf, "vantor:model:ModelReferenceCycle"},
      {"into another model of the file it references", *leafAgain,
       "vantor:edit:ModelNameTakenInHierarchy"},
      {"beside another file's model of that name", *otherLeafHolder,
       "vantor:edit:ModelNameTakenInHierarchy"},
  };
  // One handle serves all three cases, because each move must be refused and leave the block in
  // top.
  const double block = vn::edit::blockAtPath(*top, u"top/Leaf").getHandle();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both models are saved to text before the attempt and compared after it, so a move that took
    // the block out first and failed later would show up in either one.
    const std::string before = vn::modelToText(*top);
    const std::string destinationBefore = vn::modelToText(c.destination);
    try {
      vn::edit::moveBlock(*top, block, c.destination);
      ADD_FAILURE() << "moved";
    } catch (const vn::IException& e) {
      EXPECT_EQ(e.diagnostic().front().id(), c.error);
    }
    EXPECT_EQ(vn::modelToText(*top), before);
    EXPECT_EQ(vn::modelToText(c.destination), destinationBefore);
  }
}

// The examples are written as a save writes them, so that saving one changes no byte. (The
// hierarchy's models hold mappings, which only the plug-in reads: its tests check them.)
TEST_F(ModelHierarchy, TheExamplesAreInTheirSavedForm) {
  const auto examples = std::filesystem::path(EXAMPLES_DIR);
  for (const char* name : {"rates.model.json"}) {
    // Read in binary mode so that line ends reach the comparison unchanged.
    std::ifstream in(examples / name, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(vn::modelToText(*vn::loadModelFile(examples / name)), text) << name;
  }
}

}  // namespace
