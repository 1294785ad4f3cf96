// Block names in a model's text: plain ASCII is written as it is, every other text as JSON
// escapes it (quotes, backslashes, control characters escaped; other characters as UTF-8), and
// each reads back as the name it was.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include <vantor/model.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/text.hpp>

namespace {

TEST(ModelText, NamesAreWrittenAsJsonEscapesThemAndReadBack) {
  const std::u16string names[] = {
      u"plain name 1", u"with \"quotes\"", u"back\\slash",     u"tab\tand\nline",
      u"\x7f del",     u"caf\u00e9",       u"\U0001F600 face", u"",
  };
  for (const std::u16string& name : names) {
    SCOPED_TRACE(vn::utf16ToUtf8(name));
    VNRootBD model(u"m");
    VNBlockSpec gain;
    gain.name = name.empty() ? u"g" : name;
    model.addBlock(gain);
    const std::string text = vn::modelToText(model);
    const std::string quoted = nlohmann::json(vn::utf16ToUtf8(gain.name)).dump();
    EXPECT_NE(text.find("\"name\": " + quoted + ",\n"), std::string::npos) << text;
    const auto loaded = vn::loadModelText(text, "names.json");
    ASSERT_EQ(loaded->blocks().size(), 1u);
    EXPECT_EQ(loaded->blocks().front()->spec().name, gain.name);
    EXPECT_EQ(vn::modelToText(*loaded), text);
  }
}

}  // namespace
