// The plug-in's passes over a model nested as deep as code makes it: each walks the blocks
// without recursion.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <vantor/checksum.hpp>
#include <vantor/compiledmodel.hpp>
#include <vantor/edits.hpp>
#include <vantor/structuralchecksum.hpp>
#include <vantor/validation.hpp>

#include "Fixture.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

VNBlockSpec block(std::int32_t type, std::u16string name, std::u16string function = u"") {
  VNBlockSpec spec;
  spec.type = type;
  spec.name = std::move(name);
  spec.functionName = std::move(function);
  // Only a subsystem with a function name defines a function: F does, the unnamed S levels do not,
  // and the caller C merely refers to it.
  spec.isVantorFunction = type == VN_BLOCK_SUBSYSTEM && !spec.functionName.empty();
  spec.portNumber = type == VN_BLOCK_INPORT ? 1 : 0;
  return spec;
}

using DeepModel = MappingFixture;

TEST_F(DeepModel, SyncCompileChecksumValidationAndRemovalWalkWithoutRecursion) {
  // A pass that recursed would need a stack frame per level, 200000 here, enough to exhaust a
  // usual stack.
  constexpr int kDepth = 200000;
  model->addBlock(block(VN_BLOCK_INPORT, u"In"));
  VNBlock* inside = &model->addBlock(block(VN_BLOCK_SUBSYSTEM, u"S"));
  // Taken now because the loop moves inside down to the innermost S.
  const double top = inside->getHandle();
  // Starts at 1 since the outermost S exists already: 1 + 199999 gives kDepth levels.
  for (int depth = 1; depth < kDepth; ++depth)
    inside = &inside->addChild(block(VN_BLOCK_SUBSYSTEM, u"S"));
  inside->addChild(block(VN_BLOCK_SUBSYSTEM, u"F", u"deepest"));
  inside->addChild(block(VN_BLOCK_FUNCTION_CALLER, u"C", u"deepest"));

  mapping->sync();
  const std::vector<VantorFunctionMapping*> functions = mapping->getVnFcnsVecMutable().entries();
  // F and C name the same function, so they share one mapping.
  ASSERT_EQ(functions.size(), 1u);
  EXPECT_EQ(functions.front()->getVantorEntryPointFunctionName(), u"deepest");

  const auto compiled = vn::compile(*model);
  // The kDepth S blocks plus In, F and C: 200003.
  EXPECT_EQ(compiled->compiledBlockCount(), kDepth + 3u);
  vnChecksumInfoRec record{vn::ChecksumMode::Save};
  vn::computeStructuralChecksum(*compiled, record);
  EXPECT_FALSE(record.digest().empty());
  mapping->syncCompile();
  vn::validation::validateCppMapping(*model);

  vn::edit::removeBlock(*model, top);
  // Removing the outermost S takes everything nested in it along, so only In is left.
  EXPECT_EQ(model->blockCount(), 1u);
}

}  // namespace
}  // namespace codemapping_cpp::testing
