// The model mapping's saved form: what a model file holds comes back as it was.
#include <fstream>
#include <iterator>
#include <string>

#include <vantor/classsystem.hpp>
#include <vantor/feature.hpp>
#include <vantor/modelfile.hpp>

#include "Fixture.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/DataDefaults.hpp"

namespace codemapping_cpp::testing {
namespace {

using SavedFormTest = MappingFixture;
using namespace CodeSpecifications;

CppModelMapping& mappingOf(const VNRootBD& model) {
  return dynamic_cast<CppModelMapping&>(
      *model.getMappingManager().getActiveModelMapping(CppModelMapping::getKey()));
}

TEST_F(SavedFormTest, SaveLoadSaveKeepsEveryValue) {
  const qvArray defaults = vn::mi::getProperty(mapping->toM(), "DefaultsMapping");
  // A state only a script's plain property sets reach: private inports without access methods.
  vn::mi::setProperty(defaults, "GenerateExternalInportsAccessMethods", qvArray::text("None"));
  mapping->getCppClassReference()->setClassname(u"Controller");
  mapping->setDeploymentTypeFromString("Component");

  const std::string first = vn::modelToText(*model);
  const auto reloaded = vn::loadModelText(first, "first.json");
  EXPECT_EQ(vn::modelToText(*reloaded), first);

  CppModelMapping& restored = mappingOf(*reloaded);
  DataDefaults& restoredDefaults = *restored.getDataDefaults();
  EXPECT_EQ(restoredDefaults.getGenerateExternalInportsAccessMethods(), 0);
  // The defaults pair model parameter arguments without members with access methods 2.
  EXPECT_EQ(restoredDefaults.getGenerateModelParameterArgumentsAccessMethods(), 2);
  EXPECT_EQ(restoredDefaults.getParentMapping(), &restored);
  EXPECT_EQ(restored.getCppClassReference()->getClassname(), u"Controller");
  EXPECT_EQ(restored.getCppClassReference()->getParentMapping(), &restored);
  EXPECT_EQ(restored.getDeploymentTypeAsString(), u"Component");
}

// The models of the hierarchy example, which hold mappings, are written as a save writes them.
TEST_F(SavedFormTest, TheMappedHierarchyExamplesAreInTheirSavedForm) {
  const KeptFeatureLevels keptLevels;  // the examples set some
  for (const char* name : {"top", "middle", "leaf"}) {
    const std::string path = std::string(EXAMPLES_DIR) + "/hierarchy/" + name + ".model.json";
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(vn::modelToText(*vn::loadModelFile(path)), text) << name;
  }
}

TEST_F(SavedFormTest, RulesStillApplyToEditsAfterLoading) {
  const auto reloaded = vn::loadModelText(vn::modelToText(*model), "m.json");
  DataDefaults& defaults = *mappingOf(*reloaded).getDataDefaults();
  defaults.setVisibility(ModelParameterArguments, static_cast<CppMemberVisibility>(3));
  EXPECT_EQ(defaults.getGenerateModelParameterArgumentsAccessMethods(), 0);
}

}  // namespace
}  // namespace codemapping_cpp::testing
