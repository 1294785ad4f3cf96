// What the model mapping does when the host compiles the model for code generation: the
// terminate, periodic and reset entries follow the compiled form, then the function mappings
// get their C implementations.
#include <memory>
#include <string>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/compiledmodel.hpp>
#include <vantor/functions.hpp>
#include <vantor/mappingmanager.hpp>

#include "SyncFixture.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

using vantor_test::raisedId;

// A function block, a caller of a function defined nowhere, a function block whose code a
// chart makes, and a reset event.
const std::string kFunctions = modelText(R"(
    {"type": "SubSystem", "name": "Adder", "isVantorFunction": true, "functionName": "add",
     "inputArguments": ["a", "b"], "outputArguments": ["sum"]},
    {"type": "FunctionCaller", "name": "CallExt", "functionName": "ext"},
    {"type": "Chart", "name": "Chart", "blocks": [
      {"type": "SubSystem", "name": "G", "isVantorFunction": true, "functionName": "g"}]})",
                                         R"("resetEvents": ["Restart"], )");

class CompileSyncTest : public SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    load(kFunctions);
    mapping->sync();
    events.clear();
  }
  VantorFunctionMapping& function(const std::u16string& name) const {
    return *mapping->getVnFcnsVecMutable().findByName(name);
  }
  std::size_t implementations() const { return model->getCImplementations().size(); }
};

TEST_F(CompileSyncTest, EachFunctionWithAPrototypeGetsTheImplementationTheHostMayBuild) {
  GXL_CORE::CImplementation elsewhere("none", "none()");
  mapping->addVantorFunctionMapping(u"none", new FunctionPrototype("none()"));
  function(u"none").setCImpl(&elsewhere);
  function(u"ext").setMappedTo(nullptr);

  mapping->populateCImplementations();
  EXPECT_EQ(implementations(), 0u) << "no compiled form yet";

  vn::compile(*model);
  mapping->populateCImplementations();
  const GXL_CORE::CImplementation* add = function(u"add").getCImpl();
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->getPrototype(), function(u"add").getMappedTo()->getPrototype());
  EXPECT_EQ(function(u"ext").getCImpl(), nullptr) << "no prototype";
  EXPECT_EQ(function(u"g").getCImpl(), nullptr) << "the chart makes its code";
  EXPECT_EQ(function(u"none").getCImpl(), &elsewhere) << "no block carries it";

  // Again: what stands stays, nothing is made or released.
  mapping->populateCImplementations();
  EXPECT_EQ(function(u"add").getCImpl(), add);
  EXPECT_EQ(implementations(), 1u);
}

TEST_F(CompileSyncTest, APrototypeThatDoesNotParseLeavesEveryMappingAsItWas) {
  function(u"ext").setMappedTo(new FunctionPrototype("y = ("));
  vn::compile(*model);
  EXPECT_EQ(raisedId([&] { mapping->populateCImplementations(); }),
            "tessaldictionary:mapping:PrototypeSyntaxError");
  EXPECT_EQ(function(u"add").getCImpl(), nullptr);
  EXPECT_EQ(implementations(), 0u) << "what the pass made goes";
}

// The host's path: compile, then each mapping's syncCompile and populateCImplementations.
TEST_F(CompileSyncTest, CompilingForCodeGenerationTellsTheMapping) {
  vn::compileForCodeGeneration(*model);
  EXPECT_EQ(events, std::vector<std::string>{onMapping("CppModelMappingSynced")});
  EXPECT_EQ(namesOf(mapping->getResetFcnsVecMutable()), std::vector<std::string>{"Restart"});
  EXPECT_NE(function(u"add").getCImpl(), nullptr);

  // A compile that fails tells nothing.
  events.clear();
  EXPECT_EQ(raisedId([&] {
              vn::compileForCodeGeneration(*model, {VN_MDLREF_CODE, true});
            }),
            "vantor:compile:AcceleratedCode");
  EXPECT_TRUE(events.empty());
}

// A model of another target than KVB still gets its reset entries; a listener that destroys the
// mapping ends the work, and the host tells it nothing more.
TEST_F(CompileSyncTest, OnlyTheResetEntriesForAnotherTargetAndAListenerMayEndIt) {
  model->setSetting("KVBTarget", false);
  vn::compileForCodeGeneration(*model);
  EXPECT_EQ(namesOf(mapping->getResetFcnsVecMutable()), std::vector<std::string>{"Restart"});

  model->setSetting("KVBTarget", true);
  vn::mi::addListener(*mapping, "CppModelMappingSynced",
                      [&](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
                        model->getMappingManager().destroyModelMapping(CppModelMapping::getKey());
                      });
  vn::compileForCodeGeneration(*model);
  EXPECT_EQ(model->getMappingManager().getActiveModelMapping(CppModelMapping::getKey()), nullptr);
}

}  // namespace
}  // namespace codemapping_cpp::testing
