// The frame's entry points where they change the process for good: termination, and a host
// without its root package. Each test runs in a process of its own.
#include <gtest/gtest.h>

#include <vantor/mappingmanager.hpp>
#include <vantor/package.hpp>

#include "frame/Registration.hpp"
#include "mapping/CppModelMapping.hpp"

namespace codemapping_cpp {
namespace {

TEST(FrameTest, WithoutRootPackageTheFactoryIsStillRegistered) {
  vnsvSetVantorCOSPackageAvailable(false);
  QNInitialize_codemapping_cpp(nullptr);
  EXPECT_EQ(vn::MappingManager::findFactory("CppModelMapping"), &CppModelMapping::createMapping);
  vnsvSetVantorCOSPackageAvailable(true);
  EXPECT_EQ(vnsvGetVantorCOSPackage()->getSubPackage(obex::Symbol::intern("CppModelMapping")),
            nullptr);
}

TEST(FrameTest, TerminationReleasesEnumTypesAndInitialisationStaysDone) {
  QNInitialize_codemapping_cpp(nullptr);
  (void)vnsvGetVantorCOSPackage()->loadSubPackage("CppModelMapping");
  ASSERT_EQ(registeredEnumTypes().size(), 6u);
  QNTerminate_codemapping_cpp();
  EXPECT_TRUE(registeredEnumTypes().empty());
  EXPECT_EQ(obex::findEnumType("Vantor.CppModelMapping.DDSConfigurationMode"), nullptr);
  QNInitialize_codemapping_cpp(nullptr);
  EXPECT_TRUE(registeredEnumTypes().empty());
  EXPECT_EQ(vn::MappingManager::findFactory("CppModelMapping"), &CppModelMapping::createMapping);
}

}  // namespace
}  // namespace codemapping_cpp
