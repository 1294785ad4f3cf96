/*
 * Checks what calls into the library do when a layer they rely on is not installed. The fixture
 * remembers the legacy and validation hooks, and a test then installs null in place of one, makes
 * a call that needs it and reads the diagnostic raised. The hooks are shared by the whole process,
 * so a test that changes them depends on the teardown to undo it. One test looks at the error
 * itself, the other at the state of a block mapping after its move has failed.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "PortFixture.hpp"
#include "mapping/HigherLayers.hpp"
#include "mapping/MappingUtils.hpp"

namespace codemapping_cpp::testing {
namespace {

using vantor_test::raised;

// The initialised library with its higher layers taken out one at a time; TearDown puts them
// back, so the process goes on as initialised.
class HigherLayersTest : public PortFixture {
 protected:
  void SetUp() override {
    PortFixture::SetUp();
    // Read before a test removes anything, as these accessors return references and so need an
    // installed layer.
    legacy = &HigherLayers::legacy();
    validation = &HigherLayers::validation();
  }
  void TearDown() override {
    HigherLayers::installLegacy(legacy);
    HigherLayers::installValidation(validation);
  }

  LegacyHooks* legacy = nullptr;
  ValidationHooks* validation = nullptr;
};

TEST_F(HigherLayersTest, AForwarderToAMissingLayerRaisesAnInternalErrorNamingIt) {
  const double handle = model->getHandle();
  std::string text;
  const struct {
    const char* forwarder;
    const char* layer;
    std::function<void()> call;
  } cases[] = {
      {"populateStepPrototypeFromFPC", "legacy", [&] { mapping->populateStepPrototypeFromFPC(); }},
      {"populateInitializeNameFromFPC", "legacy",
       [&] { mapping->populateInitializeNameFromFPC(); }},
      {"getPrototypefromLegacy", "legacy",
       [&] { MappingUtils::getPrototypefromLegacy(handle, text); }},
      {"getInitilzerNameFromGXLFcnClass", "legacy",
       [&] { MappingUtils::getInitilzerNameFromGXLFcnClass(handle, nullptr); }},
      {"migrateAndDeleteFPC", "legacy", [&] { MappingUtils::migrateAndDeleteFPC(*mapping); }},
      {"deleteFPC", "legacy", [&] { MappingUtils::deleteFPC(*mapping); }},
      {"getCppMappings", "validation", [&] { MappingUtils::getCppMappings(model.get()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.forwarder);
    const bool legacyCase = std::string(c.layer) == "legacy";
    // Both layers are set in each round, so the null from the round before does not linger: for
    // getCppMappings the legacy layer is back while validation is missing.
    HigherLayers::installLegacy(legacyCase ? nullptr : legacy);
    HigherLayers::installValidation(legacyCase ? validation : nullptr);
    const vn::Diagnostic error = raised(c.call);
    ASSERT_EQ(error.size(), 1u);
    EXPECT_EQ(error.front().id(), "vantor:internal:AssertionFailed");
    EXPECT_NE(error.front().message.find(std::string("The ") + c.layer + " layer is not installed"),
              std::string::npos)
        << error.front().message;
  }
}

TEST_F(HigherLayersTest, AMovedBlockMappingSurvivesAMissingValidationLayer) {
  MessagePortMapping<Inport>& port = attach(*in);
  // The script value can tell whether the mapping was deleted without following a reference that
  // might dangle.
  const qvArray script = port.toM();
  HigherLayers::installValidation(nullptr);
  EXPECT_EQ(raised([&] { port.moveToBlockDiagram(model.get(), in); }).front().id(),
            "vantor:internal:AssertionFailed");
  EXPECT_FALSE(script.objectRef(0).isDeleted());
  // The failed move must also leave the mapping attached to its block and to its parent.
  EXPECT_EQ(model->getMappingManager().getActiveBlockMapping(in, CppModelMapping::getKey()), &port);
  EXPECT_EQ(port.getParentMapping(), mapping);
}

}  // namespace
}  // namespace codemapping_cpp::testing
