/*
 * Checks named switches that hold an integer level and are listed in a process-wide registry for
 * as long as they exist. Creating a switch enters it under its name, destroying it frees the name,
 * and levels can be set through the object or by name. Two scope guards put levels back when they
 * end, one for a single switch and one for all that still exist. Tests declare their own switches
 * under distinct names, and restore the host's switches after changing them.
 */
#include "vantor/feature.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "vantor/diagnostic.hpp"

#include "test_support.hpp"

namespace {

// The caller owns the switch, so it leaves the registry at the end of the test. The name is also
// placed in the group: "FeatureTestDefault" gives "Tests[FeatureTestDefault]".
std::unique_ptr<VnFeature> declare(const std::string& name, int defaultLevel = 0,
                                   VnFeature::ChangeCallback onChange = nullptr) {
  return std::make_unique<VnFeature>(name, "a test switch", "Tests[" + name + "]", "tests/feature",
                                     7, defaultLevel, std::move(onChange));
}

TEST(Feature, HostSwitchesAreDeclaredOff) {
  for (VnFeature* feature : {VNFEAT_TimingServicesInCodeGen, VNFEAT_BlockParameterConfiguration}) {
    EXPECT_EQ(VnFeature::find(feature->name()), feature);
    EXPECT_EQ(feature->level(), 0);
    EXPECT_FALSE(feature->isOn());
  }
  EXPECT_EQ(VNFEAT_TimingServicesInCodeGen->name(), "TimingServicesInCodeGen");
  EXPECT_EQ(VNFEAT_BlockParameterConfiguration->name(), "BlockParameterConfiguration");
  const auto all = VnFeature::all();
  const auto timing = std::ranges::find(all, VNFEAT_TimingServicesInCodeGen);
  const auto parameters = std::ranges::find(all, VNFEAT_BlockParameterConfiguration);
  // Once this one is known to be found, the comparison below also proves the other was found, as
  // the end iterator would not come before it.
  ASSERT_NE(parameters, all.end());
  EXPECT_LT(timing, parameters);  // declaration order
}

TEST(Feature, DeclarationKeepsItsDescriptionAndDefault) {
  const auto feature = declare("FeatureTestDefault", 2);
  EXPECT_EQ(feature->level(), 2);
  EXPECT_EQ(feature->defaultLevel(), 2);
  EXPECT_TRUE(feature->isOn());
  EXPECT_EQ(feature->group(), "Tests[FeatureTestDefault]");
  EXPECT_EQ(feature->sourcePath(), "tests/feature");
  EXPECT_EQ(feature->id(), 7);
  // A new switch is appended, so the latest declaration is the last entry.
  EXPECT_EQ(VnFeature::all().back(), feature.get());
}

TEST(Feature, ChangeCallbackSeesRealChangesOnly) {
  std::vector<std::pair<int, int>> changes;
  const auto feature =
      declare("FeatureTestCallback", 0, [&](int from, int to) { changes.emplace_back(from, to); });
  feature->setLevel(1);
  // Setting the level it already has must not reach the callback. The calls go 0 to 1, 1 to 1 and
  // 1 to 3, and only the first and last are recorded.
  feature->setLevel(1);
  VnFeature::setLevel("FeatureTestCallback", 3);
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 1}, {1, 3}}));
}

TEST(Feature, SecondDeclarationIsAnInternalError) {
  const auto first = declare("FeatureTestTwice");
  EXPECT_EQ(vantor_test::raisedId([] { declare("FeatureTestTwice"); }),
            "vantor:internal:AssertionFailed");
  // The failed declaration must neither replace the first switch nor remove its entry.
  EXPECT_EQ(VnFeature::find("FeatureTestTwice"), first.get());
  EXPECT_EQ(std::ranges::count(VnFeature::all(), first.get()), 1);
}

TEST(Feature, DestroyedSwitchIsGone) {
  auto feature = declare("FeatureTestGone");
  // Kept only to compare against registry entries; it is not dereferenced once the switch is gone.
  const VnFeature* address = feature.get();
  feature.reset();
  EXPECT_EQ(VnFeature::find("FeatureTestGone"), nullptr);
  EXPECT_EQ(std::ranges::count(VnFeature::all(), address), 0);
  EXPECT_NE(declare("FeatureTestGone"), nullptr);  // the name is free again
}

TEST(Feature, BadLevelsAreRefused) {
  const auto feature = declare("FeatureTestLevels", 1);
  EXPECT_EQ(vantor_test::raisedId([] { VnFeature::setLevel("NoSuchFeature", 1); }),
            "vantor:feature:UnknownFeature");
  EXPECT_EQ(vantor_test::raisedId([&] { feature->setLevel(-1); }), "vantor:feature:BadLevel");
  EXPECT_EQ(feature->level(), 1);
  EXPECT_EQ(vantor_test::raisedId([] { declare("FeatureTestNegative", -2); }),
            "vantor:feature:BadLevel");
  // The level is refused during construction, and the failed switch must leave no entry behind.
  EXPECT_EQ(VnFeature::find("FeatureTestNegative"), nullptr);
}

TEST(Feature, ScopedLevelRestoresThePreviousOne) {
  {
    ScopedFeatureLevel on(*VNFEAT_TimingServicesInCodeGen, 1);
    EXPECT_TRUE(VNFEAT_TimingServicesInCodeGen->isOn());
    {
      // Each guard remembers the level it found, so the levels unwind from 4 to 1 and then to 0.
      ScopedFeatureLevel higher(*VNFEAT_TimingServicesInCodeGen, 4);
      EXPECT_EQ(VNFEAT_TimingServicesInCodeGen->level(), 4);
    }
    EXPECT_EQ(VNFEAT_TimingServicesInCodeGen->level(), 1);
  }
  EXPECT_EQ(VNFEAT_TimingServicesInCodeGen->level(), 0);
}

TEST(Feature, KeptLevelsComeBackWhenTheScopeEnds) {
  const auto kept = declare("FeatureTestKept", 1);
  auto goesMeanwhile = declare("FeatureTestGoesMeanwhile");
  // Read instead of assumed to be 0, so the check holds for whatever level the host switch has.
  const int hostLevel = VNFEAT_BlockParameterConfiguration->level();
  {
    // Captures the levels at this moment, so the switches to be restored must already be declared.
    const KeptFeatureLevels levels;
    kept->setLevel(3);
    VNFEAT_BlockParameterConfiguration->setLevel(hostLevel + 2);
    goesMeanwhile.reset();  // a switch that goes inside the scope is not reached afterwards
  }
  EXPECT_EQ(kept->level(), 1);
  EXPECT_EQ(VNFEAT_BlockParameterConfiguration->level(), hostLevel);
}

}  // namespace
