/*
 * Checks the POSIX and DDS customisation objects directly, without a port: their defaults, field
 * rules, copies, and what scripts can do with them. Most tests change fields and then compare one
 * checksum text, which lists an object's fields in a fixed order and ends in a semicolon, so a
 * single comparison also shows side effects on neighbouring fields. That text can be built anew
 * with getChecksumStr or read from the kept one with keptChecksumStr, and the two must agree after
 * each edit. Script edits go through the same setters as C++ edits, so they have to refresh the
 * kept text as well.
 */
#include <vantor/classsystem.hpp>
#include <vantor/feature.hpp>

#include "PortFixture.hpp"
#include "host/Features.hpp"

namespace codemapping_cpp::testing {
namespace {

using MessageCustomizationTest = MappingFixture;

// The text of a POSIX message is queue name, maximum message count and priority, joined by a comma
// and a space. A fresh object therefore reads "auto, 1, 1;".
TEST_F(MessageCustomizationTest, PosixDefaultsAndChecksumTexts) {
  PosixMessage posix;
  EXPECT_EQ(posix.getQueueName(), "auto");
  EXPECT_EQ(posix.getMaxMsgNum(), 1u);
  EXPECT_EQ(posix.getPriority(), 1u);
  EXPECT_EQ(posix.getChecksumStr(), "auto, 1, 1;");
  EXPECT_EQ(posix.getFullyQualifiedObexTypeName(), "Vantor.CppModelMapping.PosixMessage");

  // An empty name still keeps its place, so the text starts with the separator. 4294967295 is the
  // largest 32-bit unsigned value; written through a signed int it would come out as -1.
  posix.setQueueName("");
  posix.setMaxMsgNum(4294967295u);
  EXPECT_EQ(posix.getChecksumStr(), ", 4294967295, 1;");
  posix.setQueueName("a, b;");  // stored and written as given
  posix.setPriority(0);
  EXPECT_EQ(posix.getChecksumStr(), "a, b;, 4294967295, 0;");
}

TEST_F(MessageCustomizationTest, CopiesAreEqualAndSeparate) {
  PosixMessage posix;
  posix.setQueueName("q");
  posix.setPriority(3);
  const std::unique_ptr<PosixMessage> posixCopy(posix.Copy());
  posixCopy->setQueueName("changed");
  EXPECT_EQ(posix.getChecksumStr(), "q, 1, 3;");
  EXPECT_EQ(posixCopy->getChecksumStr(), "changed, 1, 3;");
  // Equal fields are not enough: a copy that shared its control with the source would tie the
  // script-side identity of the two objects together.
  EXPECT_NE(posixCopy->control(), posix.control());

  DDSMessage dds;
  dds.setTopic("T");
  dds.setMode(DDSConfigurationMode_XMLTag);
  // The cast makes the call go through the base class. The copy must still be a DDSMessage, or the
  // DDS fields would be lost when a holder knows only the base type.
  const std::unique_ptr<MessageCustomization> ddsCopy(
      static_cast<const MessageCustomization&>(dds).Copy());
  EXPECT_EQ(ddsCopy->getChecksumStr(), dds.getChecksumStr());
  EXPECT_NE(dynamic_cast<DDSMessage*>(ddsCopy.get()), nullptr);
}

TEST_F(MessageCustomizationTest, DDSDefaultsAndChecksumTexts) {
  DDSMessage dds;
  EXPECT_EQ(dds.getMode(), DDSConfigurationMode_TopicAndQoS);
  EXPECT_EQ(dds.getReaderWriterPath(), "");
  EXPECT_EQ(dds.getTopic(), "");
  EXPECT_EQ(dds.getReaderWriterQOS(), "(default)");
  // The order is mode text, path, topic, profile. Path and topic start empty, which leaves two
  // bare separators in a row before "(default)".
  EXPECT_EQ(dds.getChecksumStr(), "Use Topic and QoS, , , (default);");
  EXPECT_EQ(dds.getModeStr(), "Use Topic and QoS");

  // A mode value outside the enum is kept, but its two texts differ: getModeStr gives an empty
  // text, while the checksum text falls to the XML tag wording. rfind with position 0 is a prefix
  // test, so the fields after the mode don't matter here.
  dds.setMode(static_cast<DDSConfigurationMode>(7));
  EXPECT_EQ(dds.getModeStr(), "");
  EXPECT_EQ(dds.getChecksumStr().rfind("Use XML Tag, ", 0), 0u);
}

// setMode clears fields that don't fit the new mode. Going to the XML tag mode with an empty path
// resets topic and profile: T and Q become an empty topic and "(default)". With path "p" they
// stay. Going back to topic and profile drops the path and keeps the other two. Setting the mode
// already in force changes nothing.
TEST_F(MessageCustomizationTest, ModeRules) {
  struct Case {
    const char* what;
    DDSConfigurationMode from;
    const char* path;
    DDSConfigurationMode to;
    const char* after;
  };
  const Case cases[] = {
      {"to mode 1 without a path", DDSConfigurationMode_TopicAndQoS, "",
       DDSConfigurationMode_XMLTag, "Use XML Tag, , , (default);"},
      {"to mode 1 with a derived path", DDSConfigurationMode_TopicAndQoS, "p",
       DDSConfigurationMode_XMLTag, "Use XML Tag, p, T, Q;"},
      {"back to mode 0", DDSConfigurationMode_XMLTag, "tag", DDSConfigurationMode_TopicAndQoS,
       "Use Topic and QoS, , T, Q;"},
      {"the same mode", DDSConfigurationMode_XMLTag, "tag", DDSConfigurationMode_XMLTag,
       "Use XML Tag, tag, T, Q;"},
      {"a mode outside the table", DDSConfigurationMode_TopicAndQoS, "p",
       static_cast<DDSConfigurationMode>(5), "Use XML Tag, p, T, Q;"},
  };
  for (const Case& c : cases) {
    DDSMessage dds;
    // The starting mode is set before the fields. Set afterwards, it could clear the very values
    // the case starts from.
    dds.setMode(c.from);
    dds.setTopic("T");
    dds.setReaderWriterQOS("Q");
    dds.setReaderWriterPath(c.path);
    dds.setMode(c.to);
    EXPECT_EQ(dds.getChecksumStr(), c.after) << c.what;
    EXPECT_EQ(dds.getMode(), c.to) << c.what;
  }
}

TEST_F(MessageCustomizationTest, ModeTexts) {
  EXPECT_EQ(DDSMessage::getStringFromMode(DDSConfigurationMode_XMLTag), "Use XML Tag");
  EXPECT_EQ(DDSMessage::getStringFromMode(static_cast<DDSConfigurationMode>(7)), "");
  // Only the exact text selects the XML tag mode; other case, a trailing space or an empty text
  // falls back to topic and profile. The text with an embedded NUL needs its length, 13 (11
  // characters, the NUL and x), because a plain literal would stop at the NUL and become the valid
  // text.
  const std::pair<std::string, DDSConfigurationMode> texts[] = {
      {"Use XML Tag", DDSConfigurationMode_XMLTag},
      {"Use Topic and QoS", DDSConfigurationMode_TopicAndQoS},
      {"use xml tag", DDSConfigurationMode_TopicAndQoS},
      {"Use XML Tag ", DDSConfigurationMode_TopicAndQoS},
      {std::string("Use XML Tag\0x", 13), DDSConfigurationMode_TopicAndQoS},
      {"", DDSConfigurationMode_TopicAndQoS},
  };
  for (const auto& [text, mode] : texts) {
    EXPECT_EQ(DDSMessage::getModeFromString(text), mode) << text;
    DDSMessage dds;
    // Starting in the XML tag mode makes the fallback visible: a setter that ignored unknown texts
    // would leave this mode in place and fail.
    dds.setMode(DDSConfigurationMode_XMLTag);
    dds.setModeStr(text);
    EXPECT_EQ(dds.getMode(), mode) << text;
  }
}

// Every structural checksum reads the kept text: it must be the text built anew after each
// change, whichever setter made it.
TEST_F(MessageCustomizationTest, TheKeptChecksumTextFollowsEverySetter) {
  PosixMessage posix;
  DDSMessage dds;
  struct Case {
    const char* what;
    // The lambdas refer to the two objects above by reference, so each case starts from the state
    // the previous one left. Reordering them changes what the mode cases do: the path "p" must be
    // set before the first mode change, and cleared again before the third.
    std::function<void()> change;
  };
  // Applied in turn, each changes its object's text.
  const Case cases[] = {
      {"setQueueName", [&] { posix.setQueueName("jobs"); }},
      {"setMaxMsgNum", [&] { posix.setMaxMsgNum(4294967295u); }},
      {"setPriority", [&] { posix.setPriority(0); }},
      {"setTopic", [&] { dds.setTopic("T"); }},
      {"setReaderWriterQOS", [&] { dds.setReaderWriterQOS("Q"); }},
      {"setReaderWriterPath", [&] { dds.setReaderWriterPath("p"); }},
      {"setMode, keeping the fields", [&] { dds.setMode(DDSConfigurationMode_XMLTag); }},
      {"setModeStr, clearing the path", [&] { dds.setModeStr("Use Topic and QoS"); }},
      {"setMode, clearing topic and profile", [&] { dds.setMode(DDSConfigurationMode_XMLTag); }},
      {"setMode, back to topic and profile",
       [&] { dds.setMode(DDSConfigurationMode_TopicAndQoS); }},
  };
  for (const Case& c : cases) {
    // Reading the kept texts here also fills them, so a setter that forgot to renew its text would
    // leave the old one to be found below. Joining both texts lets one comparison notice a change
    // in either object.
    const std::string before = posix.keptChecksumStr() + dds.keptChecksumStr();
    c.change();
    EXPECT_EQ(posix.keptChecksumStr(), posix.getChecksumStr()) << c.what;
    EXPECT_EQ(dds.keptChecksumStr(), dds.getChecksumStr()) << c.what;
    // Without this check a case that changed nothing would pass, since an old text and a rebuilt
    // one would be equal anyway.
    EXPECT_NE(posix.keptChecksumStr() + dds.keptChecksumStr(), before) << c.what;
  }
}

TEST_F(MessageCustomizationTest, ACopyKeepsTheTextOfItsOwnFields) {
  PosixMessage posix;
  posix.setQueueName("q");
  EXPECT_EQ(posix.keptChecksumStr(), "q, 1, 1;");
  // The source's text has been read by now, so the copy may start with a text already kept. Its
  // own setter has to renew that text without touching the source's.
  const std::unique_ptr<PosixMessage> copy(posix.Copy());
  EXPECT_EQ(copy->keptChecksumStr(), "q, 1, 1;");
  copy->setPriority(3);
  EXPECT_EQ(copy->keptChecksumStr(), "q, 1, 3;");
  EXPECT_EQ(posix.keptChecksumStr(), "q, 1, 1;");

  const qvArray dds = vn::mi::construct("Vantor.CppModelMapping.DDSMessage");
  // This is a reference to the very object the script value holds, so the property edit below can
  // be observed from C++.
  auto& held = dynamic_cast<DDSMessage&>(dds.objectAt(0));
  EXPECT_EQ(held.keptChecksumStr(), "Use Topic and QoS, , , (default);");
  const std::unique_ptr<MessageCustomization> ddsCopy(held.Copy());
  vn::mi::setProperty(dds, "Topic", qvArray::text("T"));  // a script's edit reaches the setter
  EXPECT_EQ(held.keptChecksumStr(), "Use Topic and QoS, , T, (default);");
  EXPECT_EQ(ddsCopy->keptChecksumStr(), "Use Topic and QoS, , , (default);");
}

// A refused text must leave both the field and the kept text as they were. The kept texts are read
// once before the edits, so they are already filled when the setters raise.
TEST_F(MessageCustomizationTest, FieldsRefuseTextsThatAreNotUTF8) {
  PosixMessage posix;
  DDSMessage dds;
  (void)posix.keptChecksumStr();
  (void)dds.keptChecksumStr();
  // Each text breaks UTF-8 differently: 0xFF occurs in no valid sequence, 0xC3 opens a two-byte
  // sequence that ends too early, and 0x80 is a continuation byte with nothing before it.
  const std::function<void()> setters[] = {
      [&] { posix.setQueueName("\xFF"); },
      [&] { dds.setTopic("\xFF"); },
      [&] { dds.setReaderWriterPath("\xC3"); },
      [&] { dds.setReaderWriterQOS("a\x80"); },
  };
  for (const auto& set : setters) EXPECT_EQ(raisedId(set), "vantor:text:InvalidUTF8");
  EXPECT_EQ(posix.keptChecksumStr(), "auto, 1, 1;");
  EXPECT_EQ(dds.keptChecksumStr(), "Use Topic and QoS, , , (default);");
}

TEST_F(MessageCustomizationTest, ScriptsMakeAndEditCustomisations) {
  const qvArray posix = vn::mi::construct("Vantor.CppModelMapping.PosixMessage");
  vn::mi::setProperty(posix, "MaxMsgNum", qvArray::uint32(10));
  // A script's plain number is a double, yet it is accepted for a 32-bit unsigned field when it
  // fits. -1 does not fit and is refused further down.
  vn::mi::setProperty(posix, "Priority", qvArray::scalar(2));
  vn::mi::setProperty(posix, "QueueName", qvArray::text("jobs"));
  EXPECT_EQ(dynamic_cast<PosixMessage&>(posix.objectAt(0)).getChecksumStr(), "jobs, 10, 2;");
  EXPECT_EQ(vn::mi::getProperty(posix, "MaxMsgNum").type(), qvArray::Type::UInt32);
  EXPECT_EQ(raisedId([&] { vn::mi::setProperty(posix, "Priority", qvArray::scalar(-1)); }),
            "vantor:mi:NotUInt32");

  const qvArray dds = vn::mi::construct("Vantor.CppModelMapping.DDSMessage");
  vn::mi::setProperty(dds, "ConfigurationMode", qvArray::text("Use XML Tag"));
  vn::mi::setProperty(dds, "ReaderWriterPath", qvArray::text("<tag/>"));
  vn::mi::setProperty(dds, "ReaderWriterQOS", qvArray::text("Q"));
  EXPECT_EQ(vn::mi::getProperty(dds, "ConfigurationMode").toUtf8(), "Use XML Tag");
  EXPECT_EQ(dynamic_cast<DDSMessage&>(dds.objectAt(0)).getChecksumStr(),
            "Use XML Tag, <tag/>, , Q;");
  EXPECT_EQ(raisedId([&] { vn::mi::setProperty(dds, "ConfigurationMode", qvArray::scalar(3)); }),
            "vantor:mi:InvalidEnumValue");
}

// The property lists are compared in order, so moving a registration fails here just as a missing
// property does.
TEST_F(MessageCustomizationTest, ScriptingClasses) {
  struct Expected {
    const char* name;
    vn::mi::HandleClass& cls;
    std::vector<std::string> properties;
  };
  const Expected classes[] = {
      {"Vantor.CppModelMapping.MessageCustomization", MessageCustomization::getObexClass(), {}},
      {"Vantor.CppModelMapping.PosixMessage",
       PosixMessage::getObexClass(),
       {"MaxMsgNum", "Priority", "QueueName"}},
      {"Vantor.CppModelMapping.DDSMessage",
       DDSMessage::getObexClass(),
       {"ConfigurationMode", "ReaderWriterPath", "Topic", "ReaderWriterQOS"}},
  };
  for (const Expected& e : classes) {
    // Comparing addresses proves that the lookup by name and getObexClass give one registered
    // class, not two with equal names.
    ASSERT_EQ(vn::mi::findClass(e.name), &e.cls) << e.name;
    EXPECT_TRUE(e.cls.derivesFrom("pelmo.mixin.Heterogeneous")) << e.name;
    std::vector<std::string> names;
    for (const vn::mi::PropInfo& property : e.cls.properties()) {
      names.push_back(property.name);
      EXPECT_EQ(property.feature, VNFEAT_CppIOCustomization) << property.name;
      EXPECT_EQ(property.flags, 0) << property.name;
    }
    EXPECT_EQ(names, e.properties) << e.name;
  }
  // The base class is registered so that others can derive from it, but a script cannot make one;
  // there is no default element to fill an array with either.
  EXPECT_EQ(raisedId([] { vn::mi::construct("Vantor.CppModelMapping.MessageCustomization"); }),
            "vantor:mi:NoConstructor");
  EXPECT_EQ(MessageCustomization::getDefaultScalarElement(), nullptr);

  // At level 0 the properties disappear while the class can still be constructed, so the switch
  // guards property access and not the object.
  ScopedFeatureLevel off(*VNFEAT_CppIOCustomization, 0);
  const qvArray posix = vn::mi::construct("Vantor.CppModelMapping.PosixMessage");
  EXPECT_EQ(raisedId([&] { vn::mi::getProperty(posix, "QueueName"); }),
            "vantor:mi:PropertyNotOffered");
}

}  // namespace
}  // namespace codemapping_cpp::testing
