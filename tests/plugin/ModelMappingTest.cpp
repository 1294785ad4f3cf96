/*
 * Checks the model mapping mainly through its C++ interface: its state when new, its lists and
 * what they own, its deployment type, and the script properties that reach the same fields. The
 * model's mapping manager holds the mapping and destroys it. Function mappings made with new pass
 * to the mapping when they are appended to a list, which also makes it their parent. Refused
 * values raise vn::IException, and an EventLog has to listen before the call whose events it is to
 * record.
 */
#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>

#include "Fixture.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

using ModelMappingTest = MappingFixture;

TEST_F(ModelMappingTest, StartsEmptyUnderItsKey) {
  EXPECT_EQ(mapping->getMappingKey(), "CppModelMapping");
  EXPECT_EQ(mapping->getFullyQualifiedObexTypeName(), "Vantor.CppModelMapping.ModelMapping");
  EXPECT_EQ(model->getMappingManager().getActiveModelMapping("CppModelMapping"), mapping);
  EXPECT_EQ(mapping->getModel(), model.get());
  EXPECT_EQ(mapping->getDeploymentType(), 0);
  EXPECT_TRUE(mapping->getSoftwareArtifactName().empty());
  EXPECT_TRUE(mapping->getDummyName().empty());
  EXPECT_TRUE(mapping->getInportVecMutable().empty());
  EXPECT_TRUE(mapping->getInitializationFcnsVecMutable().empty());
  EXPECT_TRUE(mapping->getVnFcnsVecMutable().empty());
  EXPECT_TRUE(CppModelMapping::isVnFcnAndCallerUnified);
}

// Compares addresses, not contents. Initialize and terminate entries live in one list, and so do
// functions and function callers, so a change through one accessor shows through its partner.
// Output and update functions are kept apart.
TEST_F(ModelMappingTest, PairedAccessorsShareTheirList) {
  EXPECT_EQ(&mapping->getInitializationFcnsVecMutable(), &mapping->getTerminateFcnsVecMutable());
  EXPECT_EQ(&mapping->getVnFcnsVecMutable(), &mapping->getFcnCallBlkVecMutable());
  EXPECT_NE(&mapping->getOutputFcnsVecMutable(), &mapping->getUpdateFcnsVecMutable());
}

// Each field is given a value other than its initial one first, since an untouched source would
// make any copy look empty. Sharing the list's entries would leave two mappings that both delete
// the same object.
TEST_F(ModelMappingTest, CopyKeepsNothingOfTheSource) {
  mapping->setDummyName("dummy");
  mapping->setSoftwareArtifactName("artifact");
  mapping->setDeploymentTypeFromString("Component");
  mapping->getInitializationFcnsVecMutable().append(new EntryPointMapping(u"Initialize"));

  CppModelMapping copy(*mapping);
  EXPECT_TRUE(copy.getDummyName().empty());
  EXPECT_TRUE(copy.getSoftwareArtifactName().empty());
  EXPECT_EQ(copy.getDeploymentType(), 0);
  EXPECT_EQ(copy.getInitializationFcnsVecMutable().size(), 0u);
}

TEST_F(ModelMappingTest, DestructionDeletesOwnedFunctionMappings) {
  auto* init = new EntryPointMapping(u"Initialize");
  auto* step = new PeriodicFunctionMapping(u"Step");
  auto* fcn = new VantorFunctionMapping(u"f");
  mapping->getInitializationFcnsVecMutable().append(init);
  mapping->getOutputFcnsVecMutable().append(step);
  mapping->getVnFcnsVecMutable().append(fcn);
  mapping->getResetFcnsVecMutable().append(nullptr);  // skipped, not a crash
  // The values are made while the entries are alive, because the raw pointers must not be used
  // after the destruction. Holding them does not keep the entries: destroying the mapping deletes
  // them, whereas unmap would hand them to the script.
  const std::vector<qvArray> kept = {init->toM(), step->toM(), fcn->toM()};

  model->getMappingManager().destroyModelMapping("CppModelMapping");

  for (const qvArray& value : kept) EXPECT_TRUE(value.objectRef(0).isDeleted());
}

// Puts one child into each of five lists. The append alone must set the parent, and the step that
// follows a load must leave every link in place.
TEST_F(ModelMappingTest, ListsAndReloadLinkEveryFunctionMapping) {
  std::vector<FunctionMapping*> children = {
      new EntryPointMapping(u"Initialize"), new PeriodicFunctionMapping(u"Step"),
      new PeriodicFunctionMapping(u"Update"), new EntryPointMapping(u"Reset"),
      new VantorFunctionMapping(u"f")};
  // The casts rely on the order of the initializer above: 0 and 3 are entry points, 1 and 2 are
  // periodic functions, and 4 is a Vantor function. Reordering it means changing these indices as
  // well.
  mapping->getInitializationFcnsVecMutable().append(static_cast<EntryPointMapping*>(children[0]));
  mapping->getOutputFcnsVecMutable().append(static_cast<PeriodicFunctionMapping*>(children[1]));
  mapping->getUpdateFcnsVecMutable().append(static_cast<PeriodicFunctionMapping*>(children[2]));
  mapping->getResetFcnsVecMutable().append(static_cast<EntryPointMapping*>(children[3]));
  mapping->getVnFcnsVecMutable().append(static_cast<VantorFunctionMapping*>(children[4]));
  for (FunctionMapping* child : children) EXPECT_EQ(child->getParentMapping(), mapping);

  mapping->postLoadFromMDLFile();

  for (FunctionMapping* child : children) EXPECT_EQ(child->getParentMapping(), mapping);
}

TEST_F(ModelMappingTest, AllowedDeploymentTypesLeaveOutLibrary) {
  const auto allowed = CppModelMapping::getAllowedDeploymentTypes();
  EXPECT_EQ(allowed, (std::vector<std::u16string>{u"Unset", u"Component", u"Subcomponent"}));
  // The static list and the function must agree, in order as well as in content.
  EXPECT_EQ(CppModelMapping::fAllowedDeploymentTypes, allowed);
}

TEST_F(ModelMappingTest, DeploymentTypeLibraryIsRefusedAndNothingChanges) {
  // Starts from a value other than the initial one, so that a refused call that reset the type
  // would be noticed. The log begins to listen only after this call, so its event is not counted.
  mapping->setDeploymentTypeFromString("Component");
  EventLog log;
  log.listen(*mapping, CppModelMapping::DeploymentTypeUpdatedMsg);
  try {
    mapping->setDeploymentTypeFromString("Library");
    // FAIL leaves the test at once and throws nothing the handler below would catch, so an
    // accepted value cannot pass for a refused one.
    FAIL() << "Library was accepted";
  } catch (const vn::IException& error) {
    EXPECT_TRUE(error.diagnostic().has("vantor:internal:AssertionFailed"));
    EXPECT_NE(std::string(error.what()).find("Unsupported deployment type: Library"),
              std::string::npos);
    EXPECT_NE(std::string(error.what()).find("mapping/CppModelMapping"), std::string::npos);
    // Matched as plain text in the message, so it has to be changed together with the code that
    // raises.
    EXPECT_NE(std::string(error.what()).find("1279"), std::string::npos);
  }
  EXPECT_EQ(mapping->getDeploymentTypeAsString(), u"Component");
  EXPECT_TRUE(log.entries.empty());
}

// Neither a difference in case nor an empty string is taken for a known type, and both raise and
// leave the type at 0.
TEST_F(ModelMappingTest, DeploymentTypeComparesExactly) {
  EXPECT_THROW(mapping->setDeploymentTypeFromString("component"), vn::IException);
  EXPECT_THROW(mapping->setDeploymentTypeFromString(""), vn::IException);
  EXPECT_EQ(mapping->getDeploymentType(), 0);
}

// The setter does not compare with the current value, so setting the same type twice gives two
// events. A listener must not take the event as proof of a change.
TEST_F(ModelMappingTest, SettingTheSameDeploymentTypeFiresEachTime) {
  EventLog log;
  log.listen(*mapping, CppModelMapping::DeploymentTypeUpdatedMsg);
  mapping->setDeploymentTypeFromString("Subcomponent");
  mapping->setDeploymentTypeFromString("Subcomponent");
  EXPECT_EQ(log.names(),
            (std::vector<std::string>{"DeploymentTypeUpdated", "DeploymentTypeUpdated"}));
  EXPECT_EQ(mapping->getDeploymentType(), 2);
}

// The class does list a delete method, but calling it by name raises, and the mapping stays the
// active one under its key. Its lifetime is left to the manager.
TEST_F(ModelMappingTest, ScriptsCannotDeleteAModelMapping) {
  try {
    vn::mi::callMethod("delete", {mapping->toM()});
    FAIL() << "delete was allowed";
  } catch (const vn::IException& error) {
    EXPECT_TRUE(error.diagnostic().has("vantor:mi:PrivateMethod"));
  }
  EXPECT_EQ(model->getMappingManager().getActiveModelMapping("CppModelMapping"), mapping);
}

// Writes by property and reads back from both sides, which shows that scripts and C++ share the
// same fields. The deployment type passes as its name, not as the number that getDeploymentType
// returns.
TEST_F(ModelMappingTest, ScriptPropertiesReadAndWriteTheMapping) {
  const qvArray self = mapping->toM();
  vn::mi::setProperty(self, "DummyName", qvArray::text("dummy"));
  vn::mi::setProperty(self, "SoftwareArtifactName", qvArray::text("artifact"));
  vn::mi::setProperty(self, "DeploymentType", qvArray::text("Component"));
  EXPECT_EQ(mapping->getDummyName(), "dummy");
  EXPECT_EQ(vn::mi::getProperty(self, "SoftwareArtifactName").toUtf8(), "artifact");
  EXPECT_EQ(vn::mi::getProperty(self, "DeploymentType").toUtf16(), u"Component");
  EXPECT_EQ(vn::mi::callMethod("allowedDeploymentTypes", {self}).at(0).toTextVector().size(), 3u);
}

}  // namespace
}  // namespace codemapping_cpp::testing
