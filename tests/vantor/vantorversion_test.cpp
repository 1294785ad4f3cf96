// Host versions recorded in model files and how they compare.
#include "vantor/vantorversion.hpp"

#include <gtest/gtest.h>

#include "vantor/modelfile.hpp"
#include "vantor/version.hpp"

namespace {

vnu::VantorVersion version(const char* text) {
  const auto parsed = vnu::VantorVersion::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(vnu::VantorVersion());
}

TEST(VantorVersion, ComparesNumberByNumber) {
  EXPECT_EQ(version("7.1"), version("7.1.0"));
  EXPECT_EQ(version("7.01"), version("7.1"));
  const char* ascending[] = {"0", "7", "7.1", "7.1.1", "7.2", "7.10", "8", "99999999999999999999"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    SCOPED_TRACE(ascending[i]);
    EXPECT_LT(version(ascending[i]), version(ascending[i + 1]));
    EXPECT_GT(version(ascending[i + 1]), version(ascending[i]));
  }
  EXPECT_LT(vnu::VantorVersion(), version("0")) << "no version comes first";
  EXPECT_EQ(version("7.1.0").text(), "7.1.0");
}

TEST(VantorVersion, OnlyNumbersJoinedByDots) {
  for (const char* text : {"", ".", "7.", ".7", "7..1", "7.a", "v7", "7.1 ", "-1"})
    EXPECT_FALSE(vnu::VantorVersion::parse(text)) << '"' << text << '"';
}

// A model built in code records no version; one loaded answers its file's; a save records this
// host's own, so a file of an older host saved again is no longer old.
TEST(VantorVersion, ModelsRecordTheHostThatSavedThem) {
  EXPECT_FALSE(VNRootBD(u"fresh").getFileVantorVersion().isValid());
  const auto old = vn::loadModelText(
      R"({"format": "vantor-model", "version": "1.0", "name": "m", "hostVersion": "7.1"})",
      "m.json");
  EXPECT_EQ(old->getFileVantorVersion(), version("7.1"));
  const auto saved = vn::loadModelText(vn::modelToText(*old), "saved.json");
  EXPECT_EQ(saved->getFileVersion(), vn::kHostVersion);
  EXPECT_GT(saved->getFileVantorVersion(), version("7.1"));
}

}  // namespace
