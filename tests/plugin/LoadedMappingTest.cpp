// The example model's saved mapping, loaded as the host loads it.
#include <vantor/blockmapping.hpp>
#include <vantor/feature.hpp>
#include <vantor/modelfile.hpp>

#include "Fixture.hpp"
#include "mapping/BlockFcnMapping.hpp"
#include "mapping/BlockMapping.hpp"
#include "mapping/MessagePortMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

TEST(LoadedMappingTest, BlockMappingsAreAttachedToTheirBlocksAgain) {
  const KeptFeatureLevels keptLevels;  // the example sets some
  QNInitialize_codemapping_cpp(nullptr);
  const auto model = vn::loadModelFile(std::string(EXAMPLES_DIR) + "/controller.model.json");
  auto& mapping = dynamic_cast<CppModelMapping&>(
      *model->getMappingManager().getActiveModelMapping(CppModelMapping::getKey()));
  ASSERT_EQ(mapping.getInportVecMutable().size(), 1u);
  ASSERT_EQ(mapping.getFcnCallsVecMutable().size(), 1u);
  BlockMapping* speed = mapping.getInportVecMutable().front();
  EXPECT_EQ(speed->getBlockName(), u"Speed");
  EXPECT_EQ(speed->getParentMapping(), &mapping);
  EXPECT_EQ(model->getMappingManager().getActiveBlockMapping(speed->getBlock(), "CppModelMapping"),
            speed);
  // The registry finds the loaded mapping instead of making a second one.
  EXPECT_EQ(mapping.createOrGetBlockMapping(speed->getBlock()), speed);
  EXPECT_NE(dynamic_cast<BlockFcnMapping*>(mapping.getFcnCallsVecMutable().front()), nullptr);
  EXPECT_EQ(model->getMappingManager().blockMappingCount(), 4u);
  EXPECT_FALSE(model->isDirty());
}

}  // namespace
}  // namespace codemapping_cpp::testing
