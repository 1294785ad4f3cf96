// The command line's guess at the name a person meant.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Words.hpp"

namespace {

TEST(NearestName, FindsASlipOfTheKeyboardAndNothingFarther) {
  const std::vector<std::string> names = {"Prototype", "PartitionName", "Period", "Id"};
  const struct {
    std::string typed, nearest;
  } cases[] = {
      {"prototype", "Prototype"},   // letter case does not count
      {"Protoytpe", "Prototype"},   // a swap of neighbours is one edit
      {"Prototypes", "Prototype"},  // one letter added
      {"Perod", "Period"},          // one dropped
      {"Ix", "Id"},                 // a short name tolerates one edit
      {"Prot", ""},                 // too many letters missing
      {"PeriodPeriod", ""},         // lengths too far apart
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vantor_cli::nearestName(c.typed, names), c.nearest) << c.typed;
}

}  // namespace
