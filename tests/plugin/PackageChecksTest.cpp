// The package functions "checkMappingsToChartixFcns" and "checkModelRefFPC": function callers
// in charts keep their function's default prototype, and an exported function has one
// prototype across the model references.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vantor/compiledmodel.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/feature.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/package.hpp>
#include <vantor/text.hpp>

#include "frame/Registration.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

// What the package function raises for the model; empty when it passes.
vn::Diagnostic raisedBy(const char* function, const VNRootBD& model) {
  // Looks the check up by name in the package and calls its implementation with the model's handle
  // as the single argument.
  const obex::COSMethodInfo* check =
      vnsvGetVantorCOSPackage()->loadSubPackage("CppModelMapping")->findFunction(function);
  try {
    // The result is ignored: a check reports a fault by raising, and the exception's diagnostic
    // carries the details. A normal return leads to the empty diagnostic below.
    check->impl({qvArray::scalar(model.getHandle())});
  } catch (const vn::IException& error) {
    return error.diagnostic();
  }
  return {};
}

CppModelMapping& cppMappingOf(const VNRootBD& model) {
  // The model must have an active C++ mapping, since the pointer is dereferenced without a test.
  // After destroyModelMapping this may not be called for that model.
  return dynamic_cast<CppModelMapping&>(
      *model.getMappingManager().getActiveModelMapping(CppModelMapping::getKey()));
}

VantorFunctionMapping& functionEntry(const VNRootBD& model, const std::u16string& name) {
  // The named function must already have an entry, because a failed lookup would be dereferenced.
  return *cppMappingOf(model).getVnFcnsVecMutable().findByName(name);
}

// Reduces a diagnostic item to its id and arguments, so that the tests compare those and not the
// message wording.
struct Item {
  std::string id;
  std::vector<std::string> args;
  bool operator==(const Item&) const = default;
};

std::vector<Item> itemsOf(const vn::Diagnostic& diagnostic) {
  std::vector<Item> items;
  for (const vn::DiagnosticItem& item : diagnostic.items()) items.push_back({item.id(), item.args});
  return items;
}

// The three-model hierarchy built for code: the middle model calls the leaf's exported
// function "scale", and both map it to "y = scale(x)".
class ModelReferencePrototypes : public ::testing::Test {
 protected:
  const KeptFeatureLevels keptLevels;  // the examples set some
  void SetUp() override {
    QNInitialize_codemapping_cpp(nullptr);
    top = vn::loadModelFile(std::string(EXAMPLES_DIR) + "/hierarchy/top.model.json");
    // The build options matter: the referenced models are built as parts of this hierarchy, and
    // the check compares prototypes only for a model built as a reference.
    compiled = vn::compile(*top, {VN_MDLREF_CODE, false});
    // Whatever is not named Middle is taken to be the leaf. A further reference block in the
    // example's top system could overwrite `leaf`, so this line has to change along with the
    // example.
    for (const VNBlock* reference : compiled->getSystems().front().modelReferenceBlocks)
      (reference->getName() == u"Middle" ? middle : leaf) = reference->getReferencedModel();
  }

  vn::Diagnostic middleFaults() const { return raisedBy("checkModelRefFPC", *middle); }

  // The first argument is the prototype on the caller's side, the second the one in the model that
  // defines the function.
  static Item incompatible(const std::string& found, const std::string& reference) {
    return {"tessaldictionary:mapping:IncompatiblePrototype", {found, reference}};
  }

  std::unique_ptr<VNRootBD> top;
  std::shared_ptr<const VNCompBD> compiled;
  // Not owned here: these point to the models that the top model's reference blocks returned.
  VNRootBD* middle = nullptr;
  VNRootBD* leaf = nullptr;
};

TEST_F(ModelReferencePrototypes, AgreeingModelsPass) {
  for (const VNRootBD* model : {top.get(), middle, leaf})
    EXPECT_TRUE(raisedBy("checkModelRefFPC", *model).empty()) << vn::utf16ToUtf8(model->getName());
}

TEST_F(ModelReferencePrototypes, TheCallersPrototypeIsComparedWithTheDefiningModels) {
  // Only the caller's side differs now, so the item names "scale(x, *y)" as found and the leaf's
  // unchanged "y = scale(x)" as the reference.
  functionEntry(*middle, u"scale").map("scale(x, *y)");
  EXPECT_EQ(itemsOf(middleFaults()),
            std::vector<Item>{incompatible("scale(x, *y)", "y = scale(x)")});

  // Puts the caller back in agreement before the defining side is changed. The same caller
  // prototype then appears as the found one, which shows that the argument order does not depend
  // on which side was edited.
  functionEntry(*middle, u"scale").map("y = scale(x)");
  functionEntry(*leaf, u"scale").map("y = scaled(x)");
  EXPECT_EQ(itemsOf(middleFaults()),
            std::vector<Item>{incompatible("y = scale(x)", "y = scaled(x)")});
  // The defining model has nothing to compare; the top model is no model-reference build.
  EXPECT_TRUE(raisedBy("checkModelRefFPC", *leaf).empty());
  EXPECT_TRUE(raisedBy("checkModelRefFPC", *top).empty());
}

TEST_F(ModelReferencePrototypes, WithoutAMappingTheCallersDefaultCountsOnceTheFunctionIsMapped) {
  // With its mapping gone, the middle model has no entry for "scale". From here on only the leaf's
  // entry may be fetched through functionEntry.
  middle->getMappingManager().destroyModelMapping(CppModelMapping::getKey());
  EXPECT_TRUE(middleFaults().empty());  // nothing mapped anywhere: defaults are not compared
  functionEntry(*leaf, u"scale").map("y = scaled(x)");
  // The middle model has no prototype of its own, so the item's first argument, "y = scale(x)", is
  // the default for its call.
  EXPECT_EQ(itemsOf(middleFaults()),
            std::vector<Item>{incompatible("y = scale(x)", "y = scaled(x)")});
}

TEST_F(ModelReferencePrototypes, EntriesWithoutAPrototypeAndUnbuiltModelsAreLeftAlone) {
  // Unmapping keeps the entry but takes its prototype away, which leaves the check nothing to
  // compare.
  functionEntry(*middle, u"scale").unmap();
  EXPECT_TRUE(middleFaults().empty());
  functionEntry(*leaf, u"scale").unmap();
  EXPECT_TRUE(raisedBy("checkModelRefFPC", *leaf).empty());

  const auto alone = vn::loadModelFile(std::string(EXAMPLES_DIR) + "/hierarchy/middle.model.json");
  vn::compile(*alone);  // the top of its own build
  // A prototype that differs from the default would be reported if this model were built as a
  // reference; as the top of its own build it passes.
  functionEntry(*alone, u"scale").map("other()");
  EXPECT_TRUE(raisedBy("checkModelRefFPC", *alone).empty());
}

// Two callers of "f" sit inside the chart and one caller of "g" outside it. The number of callers
// in the chart decides how many items the check raises.
constexpr const char* kChartModel = R"({"format": "vantor-model", "version": "1.0",
  "name": "charts", "blocks": [
    {"type": "Chart", "name": "Logic", "blocks": [
      {"type": "SubSystem", "name": "F", "isVantorFunction": true, "functionName": "f",
       "inputArguments": ["u"], "outputArguments": ["y"]},
      {"type": "FunctionCaller", "name": "CallF1", "functionName": "f"},
      {"type": "FunctionCaller", "name": "CallF2", "functionName": "f"}]},
    {"type": "SubSystem", "name": "G", "isVantorFunction": true, "functionName": "g",
     "inputArguments": ["u"], "outputArguments": ["y"]},
    {"type": "FunctionCaller", "name": "CallG", "functionName": "g"}]})";

// A chart that defines and calls "f", and "g" outside any chart, both mapped to their
// default prototypes.
class ChartCallers : public ::testing::Test {
 protected:
  void SetUp() override {
    QNInitialize_codemapping_cpp(nullptr);
    model = vn::loadModelText(kChartModel, "charts.json");
    // The sync creates the function entries that functionEntry looks up later; without it there
    // would be no entry for "f" or "g".
    model->getMappingManager().createModelMapping(CppModelMapping::getKey()).sync();
    vn::compile(*model);
  }

  vn::Diagnostic faults() const { return raisedBy("checkMappingsToChartixFcns", *model); }

  std::unique_ptr<VNRootBD> model;
};

TEST_F(ChartCallers, DefaultPrototypesPassAndAnotherOneFailsOncePerCaller) {
  // Makes sure the starting point really is the default prototype, so the empty result on the next
  // line means agreement and not a missing prototype.
  ASSERT_EQ(functionEntry(*model, u"f").getMappedTo()->getPrototype(), "y = f(u)");
  EXPECT_TRUE(faults().empty());

  functionEntry(*model, u"g").map("y = other(u)");  // outside any chart
  EXPECT_TRUE(faults().empty());

  functionEntry(*model, u"f").map("y = stepF(u)");
  // The arguments are the model's name, the function's name and the prototype that differs from
  // the default.
  const Item item{"tessaldictionary:mapping:FunctionMappingForChartixFunctionCaller",
                  {"charts", "f", "y = stepF(u)"}};
  // The item appears twice with equal content, once for CallF1 and once for CallF2, because the
  // items do not name the caller.
  EXPECT_EQ(itemsOf(faults()), (std::vector<Item>{item, item}));
}

TEST_F(ChartCallers, AnEntryWithoutAPrototypeOrAnUncompiledModelPasses) {
  functionEntry(*model, u"f").unmap();
  EXPECT_TRUE(faults().empty());

  // The same mapping fails in the test above while the compiled form is current, so the pass below
  // comes from the added block and not from the prototype.
  functionEntry(*model, u"f").map("y = stepF(u)");
  model->addBlock({.type = VN_BLOCK_GAIN, .name = u"K"});  // the compiled form is stale
  EXPECT_TRUE(faults().empty());
}

}  // namespace
}  // namespace codemapping_cpp::testing
