// The function pass: one mapping per function that a function block defines or a caller calls,
// anywhere in the model, function blocks first.
#include <string>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/script.hpp>

#include "SyncFixture.hpp"
#include "mapping/FunctionPrototype.hpp"
#include "mapping/VantorFunctionMapping.hpp"
#include "sync/MappingServices.hpp"

namespace codemapping_cpp::testing {
namespace {

using vantor_test::raisedId;

constexpr const char* kDefaultPrototype =
    "tessal.mapping.internal.VantorFunctionMapping.createDefaultFunctionPrototypeFromBlock";

// A caller before the block that defines its function, a function called from two places, one
// only called, from the root graph and from a subsystem, and a function block inside it.
const std::string kFunctions = modelText(R"(
    {"type": "FunctionCaller", "name": "CallLate", "functionName": "late"},
    {"type": "SubSystem", "name": "Adder", "isVantorFunction": true, "functionName": "add",
     "inputArguments": ["a", "b"], "outputArguments": ["sum"]},
    {"type": "FunctionCaller", "name": "CallAdd", "functionName": "add"},
    {"type": "FunctionCaller", "name": "CallExt", "functionName": "ext"},
    {"type": "SubSystem", "name": "Sub", "blocks": [
      {"type": "FunctionCaller", "name": "CallExt2", "functionName": "ext"},
      {"type": "SubSystem", "name": "Inner", "isVantorFunction": true, "functionName": "inner"}]},
    {"type": "SubSystem", "name": "Late", "isVantorFunction": true, "functionName": "late"})");

class FunctionSyncTest : public SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    load(kFunctions);
  }
  std::vector<std::string> functions() const { return namesOf(mapping->getVnFcnsVecMutable()); }
  VantorFunctionMapping* listedNamed(const std::u16string& name) const {
    return mapping->getVnFcnsVecMutable().findByName(name);
  }
  // A mapping appended by hand, as a script or a saved model gives one.
  VantorFunctionMapping* append(const std::u16string& name) {
    auto* made = new VantorFunctionMapping(name);
    mapping->getVnFcnsVecMutable().append(made);
    return made;
  }
};

TEST_F(FunctionSyncTest, OneMappingPerFunctionFunctionBlocksFirstAndSilently) {
  mapping->sync_VnFunctionAndCallers();
  EXPECT_EQ(functions(), (std::vector<std::string>{"add", "inner", "late", "ext"}));
  EXPECT_EQ(listedNamed(u"add")->getMappedTo()->getPrototype(), "sum = add(a, b)");
  EXPECT_TRUE(events.empty());
}

TEST_F(FunctionSyncTest, ASecondPassKeepsEveryMappingInItsPlace) {
  mapping->sync_VnFunctionAndCallers();
  const std::vector<VantorFunctionMapping*> first = mapping->getVnFcnsVecMutable().entries();
  vn::mi::callMethod("sync_VnFunctionAndCallers", {mapping->toM()});
  EXPECT_EQ(mapping->getVnFcnsVecMutable().entries(), first);
  EXPECT_TRUE(events.empty());
}

// A function lives while a block carries it; then the next pass destroys its mapping.
TEST_F(FunctionSyncTest, AMappingLivesAsLongAsABlockCarriesItsFunction) {
  mapping->sync_VnFunctionAndCallers();
  VantorFunctionMapping* add = listedNamed(u"add");
  const vn::mi::WeakRef<VantorFunctionMapping> ext(listedNamed(u"ext"));
  model->removeBlock(block(u"Adder"));  // the host tells nothing
  model->removeBlock(block(u"CallExt"));
  model->removeBlock(block(u"Sub"));
  mapping->sync_VnFunctionAndCallers();
  EXPECT_EQ(functions(), (std::vector<std::string>{"late", "add"}));
  EXPECT_EQ(listedNamed(u"add"), add) << "the caller keeps it";
  EXPECT_FALSE(ext);
  EXPECT_TRUE(events.empty());
}

// A model that defines and calls no function leaves the list alone: the host's removal of the
// last function block takes the last mapping away instead.
TEST_F(FunctionSyncTest, AModelWithoutFunctionsLeavesTheListAsItIs) {
  load(modelText(R"({"type": "SubSystem", "name": "Only", "isVantorFunction": true,
                     "functionName": "only"})"));
  VantorFunctionMapping* saved = append(u"saved");
  model->removeBlock(block(u"Only"));
  mapping->sync_VnFunctionAndCallers();
  EXPECT_EQ(mapping->getVnFcnsVecMutable().entries(), std::vector<VantorFunctionMapping*>{saved});

  load(modelText(R"({"type": "SubSystem", "name": "Only", "isVantorFunction": true,
                     "functionName": "only"})"));
  mapping->sync_VnFunctionAndCallers();
  vn::edit::removeBlock(*model, block(u"Only").getHandle());
  EXPECT_TRUE(mapping->getVnFcnsVecMutable().empty());
  EXPECT_EQ(events, std::vector<std::string>{onMapping("EPFMappingEntityDeleted: only")});
}

// Mappings the list held and the pass does not keep are destroyed one by one, also one that
// shares its name with a mapping kept.
TEST_F(FunctionSyncTest, WhatThePassDoesNotKeepIsDestroyedByIdentity) {
  VantorFunctionMapping* add = append(u"add");
  const vn::mi::WeakRef<VantorFunctionMapping> second(append(u"add"));
  const vn::mi::WeakRef<VantorFunctionMapping> gone(append(u"gone"));
  mapping->sync_VnFunctionAndCallers();
  EXPECT_EQ(functions(), (std::vector<std::string>{"add", "inner", "late", "ext"}));
  EXPECT_EQ(mapping->getVnFcnsVecMutable().front(), add);
  EXPECT_FALSE(second);
  EXPECT_FALSE(gone);
}

// A script function that fails part-way leaves the list as it was; what the pass had made goes.
TEST_F(FunctionSyncTest, AFailurePartWayLeavesTheListAsItWas) {
  VantorFunctionMapping* add = append(u"add");
  VantorFunctionMapping* gone = append(u"gone");
  const vn::ScriptFunction original = *vn::findScriptFunction(kDefaultPrototype);
  int made = 0;
  const vn::ScopedScriptFunction failing(
      kDefaultPrototype, [&](int nargout, const std::vector<qvArray>& args) {
        if (++made == 3)  // inner and late are made; ext fails
          vnsvThrowIExceptionFromDiagnostic(
              vn::Diagnostic::create("tessaldictionary:mapping", "NotAModel", {"x", "y"}));
        return original(nargout, args);
      });
  EXPECT_EQ(raisedId([&] { mapping->sync_VnFunctionAndCallers(); }),
            "tessaldictionary:mapping:NotAModel");
  EXPECT_EQ(mapping->getVnFcnsVecMutable().entries(),
            (std::vector<VantorFunctionMapping*>{add, gone}));
}

TEST_F(FunctionSyncTest, AMappingWithAnEmptyPrototypeGetsTheBlocksDefault) {
  append(u"add")->setMappedTo(new FunctionPrototype(""));
  append(u"late")->setMappedTo(new FunctionPrototype("finish()"));
  mapping->sync_VnFunctionAndCallers();
  EXPECT_EQ(listedNamed(u"add")->getMappedTo()->getPrototype(), "sum = add(a, b)");
  EXPECT_EQ(listedNamed(u"late")->getMappedTo()->getPrototype(), "finish()");
}

// A script that answers a default prototype may delete the listed mapping it is asked for: a
// new mapping of that function takes its place.
TEST_F(FunctionSyncTest, AMappingDeletedWhileItsPrototypeIsAskedIsMadeAgain) {
  const vn::mi::WeakRef<VantorFunctionMapping> add(append(u"add"));
  add->setMappedTo(new FunctionPrototype(""));
  const vn::ScriptFunction original = *vn::findScriptFunction(kDefaultPrototype);
  const vn::ScopedScriptFunction deleting(kDefaultPrototype,
                                          [&](int nargout, const std::vector<qvArray>& args) {
                                            if (add)
                                              mapping->getVnFcnsVecMutable().destroy(add.get());
                                            return original(nargout, args);
                                          });
  mapping->sync_VnFunctionAndCallers();
  EXPECT_FALSE(add);
  EXPECT_EQ(functions(), (std::vector<std::string>{"add", "inner", "late", "ext"}));
  EXPECT_EQ(listedNamed(u"add")->getMappedTo()->getPrototype(), "sum = add(a, b)");
}

// One that deletes the model mapping ends the pass.
TEST_F(FunctionSyncTest, AModelMappingDeletedWhileAPrototypeIsAskedEndsThePass) {
  const vn::mi::WeakRef<CppModelMapping> alive(mapping);
  const vn::ScriptFunction original = *vn::findScriptFunction(kDefaultPrototype);
  const vn::ScopedScriptFunction deleting(
      kDefaultPrototype, [&](int nargout, const std::vector<qvArray>& args) {
        model->getMappingManager().destroyModelMapping(CppModelMapping::getKey());
        return original(nargout, args);
      });
  alive->sync_VnFunctionAndCallers();
  EXPECT_FALSE(alive);
}

// A whole-model sync asks for the default prototypes before it changes anything, so one that
// fails leaves the mapping as it was; else it asks what the pass alone would: once per new
// function and for a listed one with an empty prototype.
TEST_F(FunctionSyncTest, AWholeModelSyncAsksForDefaultPrototypesBeforeItChangesAnything) {
  VantorFunctionMapping* add = append(u"add");
  add->setMappedTo(new FunctionPrototype(""));
  const vn::ScriptFunction original = *vn::findScriptFunction(kDefaultPrototype);
  int asked = 0;
  bool failing = true;
  const vn::ScopedScriptFunction counted(
      kDefaultPrototype, [&](int nargout, const std::vector<qvArray>& args) {
        ++asked;
        if (failing)
          vnsvThrowIExceptionFromDiagnostic(
              vn::Diagnostic::create("tessaldictionary:mapping", "NotAModel", {"x", "y"}));
        return original(nargout, args);
      });
  EXPECT_EQ(raisedId([&] { mapping->sync(); }), "tessaldictionary:mapping:NotAModel");
  EXPECT_TRUE(mapping->getInitFcnsVec().empty());
  EXPECT_EQ(mapping->getVnFcnsVecMutable().entries(), std::vector<VantorFunctionMapping*>{add});
  EXPECT_TRUE(add->getMappedTo()->empty());
  EXPECT_TRUE(events.empty());

  failing = false;
  asked = 0;
  mapping->sync();
  EXPECT_EQ(asked, 4);  // add's empty one, then inner, late and ext
  EXPECT_EQ(functions(), (std::vector<std::string>{"add", "inner", "late", "ext"}));
  EXPECT_EQ(add->getMappedTo()->getPrototype(), "sum = add(a, b)");
}

// The library passes -1 and false; the other selectors take function blocks or callers only,
// and the detect-only flag answers whether the list would change, changing nothing.
TEST_F(FunctionSyncTest, TheSelectorAndTheDetectOnlyFlag) {
  using MappingServices::VnFcnAndCallerHelper;
  EXPECT_TRUE(VnFcnAndCallerHelper<VantorFunctionMapping>(mapping, -1, true));
  EXPECT_TRUE(mapping->getVnFcnsVecMutable().empty());
  EXPECT_FALSE(VnFcnAndCallerHelper<VantorFunctionMapping>(mapping, 0, false));
  EXPECT_EQ(functions(), (std::vector<std::string>{"add", "inner", "late"}));
  EXPECT_FALSE(VnFcnAndCallerHelper<VantorFunctionMapping>(mapping, 1, false));
  EXPECT_EQ(functions(), (std::vector<std::string>{"late", "add", "ext"}));
  EXPECT_TRUE(VnFcnAndCallerHelper<VantorFunctionMapping>(mapping, -1, true));
  EXPECT_FALSE(VnFcnAndCallerHelper<VantorFunctionMapping>(mapping, 1, true));
}

}  // namespace
}  // namespace codemapping_cpp::testing
