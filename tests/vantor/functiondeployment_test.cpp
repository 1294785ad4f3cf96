/*
 * Checks the record of how a function is triggered, either by a periodic rate or by a function
 * call from a block. Each update sets the kind along with the data that belongs to it, a copy
 * carries both over, and scripts read the same values as properties.
 */
#include "vantor/functiondeployment.hpp"

#include <gtest/gtest.h>

#include "vantor/classsystem.hpp"
#include "vantor/model.hpp"
#include "vantor/tessalmapping_core.hpp"

namespace {

using Kind = vn::FunctionDeployment::Kind;

TEST(FunctionDeployment, SetUpAndCopy) {
  VNRootBD model(u"m");
  VNBlock& trigger = model.addBlock(
      {.type = VN_BLOCK_INPORT, .name = u"T", .portNumber = 1, .outputFunctionCall = true});
  vn::FunctionDeployment deployment;
  EXPECT_EQ(deployment.getKind(), Kind::Unset);
  // An index of -1 means that no rate is set.
  EXPECT_EQ(deployment.getRateIndex(), -1);

  deployment.updatePeriodicRateFunction(true, 2);
  EXPECT_EQ(deployment.getKind(), Kind::PeriodicRate);
  EXPECT_TRUE(deployment.isRateConstrained());
  EXPECT_EQ(deployment.getRateIndex(), 2);
  // Without the rate constraint the given index 5 is dropped and reads as -1.
  deployment.updatePeriodicRateFunction(false, 5);
  EXPECT_FALSE(deployment.isRateConstrained());
  EXPECT_EQ(deployment.getRateIndex(), -1);

  vn::FunctionDeployment fcnCall;
  fcnCall.initFcnCallFunction(trigger);
  EXPECT_EQ(fcnCall.getKind(), Kind::FunctionCall);
  EXPECT_EQ(fcnCall.getTrigger(), trigger.getFullSID());

  // The source comes first and the destination second. The copy replaces the periodic kind and
  // brings the trigger, the first block of model m, as "m:1".
  vn::FunctionDeployment::setFunctionDeployment(&fcnCall, &deployment);
  EXPECT_EQ(deployment.getKind(), Kind::FunctionCall);
  EXPECT_EQ(deployment.getTrigger(), "m:1");
  vn::FunctionDeployment::setFunctionDeployment(nullptr, &deployment);  // nothing to copy
  EXPECT_EQ(deployment.getKind(), Kind::FunctionCall);
}

TEST(FunctionDeployment, ScriptsReadItsSettings) {
  // The class must be registered before it can be constructed by name.
  tessalmapping_core::initTessalMappingCoreOBEXClasses();
  const qvArray made = vn::mi::construct("Vantor.FunctionDeployment");
  // Refers to the object held by the script value, so changes made here show up in the properties
  // read below.
  auto& deployment = dynamic_cast<vn::FunctionDeployment&>(made.objectAt(0));
  deployment.updatePeriodicRateFunction(true, 3);
  EXPECT_EQ(vn::mi::getProperty(made, "Kind").toUtf8(), "PeriodicRate");
  EXPECT_EQ(vn::mi::getProperty(made, "RateIndex").toDouble(), 3.0);
  EXPECT_EQ(vn::mi::getProperty(made, "Trigger").toUtf8(), "");
}

}  // namespace
