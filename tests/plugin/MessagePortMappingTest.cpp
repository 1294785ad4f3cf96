/*
 * Checks how an input or output port holds a message customisation: how its kind is chosen, how
 * the object is replaced, copied and edited, and when the model is marked as changed. A port keeps
 * a kind and an owned object, and most tests reduce both to one text through state. Changing the
 * kind releases the old object and makes a fresh one, whereas giving the port an object stores a
 * copy and leaves the kind alone, so the two can disagree. Edits by name follow the kind, while
 * script edits of the held object reach it directly.
 */
#include <vantor/classsystem.hpp>
#include <vantor/feature.hpp>
#include <vantor/modelfile.hpp>

#include "PortFixture.hpp"
#include "host/Features.hpp"

namespace codemapping_cpp::testing {
namespace {

using MessagePortTest = PortFixture;

// What a port holds, as one comparable text: the kind and the customisation's checksum text.
template <class P>
std::string state(const MessagePortMapping<P>& port) {
  // Kind and object are read separately on purpose, so a mismatch shows: "1 Use Topic and QoS, , ,
  // (default);" is a port of the POSIX kind that holds a DDS message. The object can be null, as
  // with kind 0 or an unknown kind, and then reads "none".
  const auto& held = port.getCustomization();
  return std::to_string(port.getMessageCustomizationKind()) + " " +
         (held ? held->getChecksumStr() : "none");
}

template <class P>
class BothPorts : public PortFixture {};
using PortKinds = ::testing::Types<Inport, Outport>;
// Each TYPED_TEST below runs once for Inport and once for Outport, with TypeParam naming the kind
// of port.
TYPED_TEST_SUITE(BothPorts, PortKinds);

TYPED_TEST(BothPorts, StartWithoutCustomisationAndCopySeparately) {
  // The test class depends on TypeParam here, so inherited members need this->, and a member
  // template needs the template keyword as well, or the < would be read as less-than.
  MessagePortMapping<TypeParam>& port = this->template attach<TypeParam>(*this->in);
  EXPECT_EQ(state(port), "0 none");
  EXPECT_EQ(port.getMessageCustomization(), nullptr);
  // Copying has to cope with a port that holds no object: the copy of a bare port is bare too.
  const std::unique_ptr<MessagePortMapping<TypeParam>> bare(port.Copy());
  EXPECT_EQ(state(*bare), "0 none");

  port.assignMessageCustomizationKind(MessageCustomizationKind_POSIX);
  this->posixOf(port)->setQueueName("q");
  const std::unique_ptr<MessagePortMapping<TypeParam>> copy(port.Copy());
  EXPECT_EQ(state(*copy), "1 q, 1, 1;");
  // The copy owns its own object. Sharing one would let the edit of the copy's queue name below
  // show up in the original port.
  EXPECT_NE(copy->getCustomization(), port.getCustomization());
  this->posixOf(*copy)->setQueueName("other");
  EXPECT_EQ(state(port), "1 q, 1, 1;");
}

TYPED_TEST(BothPorts, ScriptingClassOfEachKindOfPort) {
  const std::string name =
      std::string("Vantor.CppModelMapping.") + MessagePortTraits<TypeParam>::kScriptName;
  vn::mi::HandleClass* cls = vn::mi::findClass(name);
  // A fatal check, because the pointer is used on the next line and would be null for an
  // unregistered name.
  ASSERT_EQ(cls, &MessagePortMapping<TypeParam>::getObexClass());
  EXPECT_TRUE(cls->derivesFrom("Vantor.CppModelMapping.BlockMapping"));
  const qvArray made = vn::mi::construct(name);
  auto& port = dynamic_cast<MessagePortMapping<TypeParam>&>(made.objectAt(0));
  EXPECT_EQ(port.getFullyQualifiedObexTypeName(), name);
  // A port made by a script belongs to no mapping and no block, so the calls below must work
  // without a parent.
  EXPECT_EQ(port.getParentMapping(), nullptr);
  EXPECT_EQ(port.getBlock(), nullptr);
  EXPECT_EQ(vn::mi::getProperty(made, "MessageCustomizationKind").toUtf8(), "NONE");

  vn::mi::callMethod("setMessageCustomizationKind", {made, qvArray::text("POSIX Message")});
  vn::mi::callMethod("setMsgCustomizationProperty",
                     {made, qvArray::text("QueueName"), qvArray::text("q\xC3\xA9")});
  EXPECT_EQ(state(port), "1 q\xC3\xA9, 1, 1;");
  vn::mi::setProperty(made, "MessageCustomizationKind", qvArray::text("DDS Message"));
  EXPECT_EQ(vn::mi::getProperty(made, "MessageCustomization").className(),
            "Vantor.CppModelMapping.DDSMessage");
  // Kind texts are matched exactly: "DDS Message" is one, "dds" is not, and it raises an error
  // instead of falling back to a default.
  EXPECT_EQ(raisedId([&] {
              vn::mi::setProperty(made, "MessageCustomizationKind", qvArray::text("dds"));
            }),
            "vantor:mi:InvalidEnumValue");
}

// The switch level picks the default: 1 gives DDS, 2 gives POSIX, and 0 and 3 give none. The
// levels are not the kind numbers, since level 1 leads to kind 2 and level 2 to kind 1.
TEST_F(MessagePortTest, DefaultCustomisationFollowsTheSwitchLevel) {
  const std::pair<int, std::string> levels[] = {
      {0, "0 none"},
      {1, "2 Use Topic and QoS, , , (default);"},
      {2, "1 auto, 1, 1;"},
      {3, "0 none"},
  };
  for (const auto& [level, expected] : levels) {
    ScopedFeatureLevel switchLevel(*VNFEAT_CppIOCustomization, level);
    MessagePortMapping<Outport>& port = attach<Outport>(*out);
    // Starting from a POSIX object shows that mapDefault replaces what is there even when the
    // result is none. At level 2 the kind stays POSIX, yet the old object is still released and a
    // new one made.
    port.assignMessageCustomizationKind(MessageCustomizationKind_POSIX);
    const qvArray before = *port.getMessageCustomization();
    port.mapDefault();
    EXPECT_EQ(state(port), expected) << "level " << level;
    EXPECT_TRUE(before.objectRef(0).isDeleted());  // the previous one is released
  }
  // Neither assigning a kind nor mapping the default marks the model as changed.
  EXPECT_FALSE(model->isDirty());
}

TEST_F(MessagePortTest, TheModelFileSetsTheDefaultCustomisation) {
  // Made before the load, because loading the text changes feature levels that outlive the loaded
  // model's own data.
  const KeptFeatureLevels keptLevels;
  const auto loaded = vn::loadModelText(R"({"format": "vantor-model", "version": "1.0",
      "name": "fromFile", "features": {"CppIOCustomization": 2}})",
                                        "fromFile.json");
  // This port is not attached to the loaded model and still gets the POSIX default of level 2, so
  // the level applies beyond the model whose file set it.
  MessagePortMapping<Inport> port;
  port.mapDefault();
  EXPECT_EQ(state(port), "1 auto, 1, 1;");
}

TEST_F(MessagePortTest, KindChangesReplaceTheCustomisation) {
  MessagePortMapping<Inport>& port = attach(*in);
  // setMessageCustomizationKind marks the model as changed, unlike assignMessageCustomizationKind,
  // which is otherwise the same replacement. The flag is cleared before each later step so that
  // every check sees only that step.
  port.setMessageCustomizationKind(MessageCustomizationKind_POSIX);
  EXPECT_TRUE(model->isDirty());
  posixOf(port)->setQueueName("kept");

  model->setDirty(false);
  // Setting the kind already in force is no change: the object and its queue name survive and the
  // model stays unmarked.
  port.setMessageCustomizationKind(MessageCustomizationKind_POSIX);  // the same kind
  EXPECT_EQ(state(port), "1 kept, 1, 1;");
  EXPECT_FALSE(model->isDirty());

  port.setMessageCustomizationKind(MessageCustomizationKind_DDS);
  port.setMessageCustomizationKind(MessageCustomizationKind_POSIX);
  EXPECT_EQ(state(port), "1 auto, 1, 1;");  // a fresh one: the queue name is gone

  model->setDirty(false);
  port.assignMessageCustomizationKind(MessageCustomizationKind_DDS);  // the property marks nothing
  EXPECT_EQ(state(port), "2 Use Topic and QoS, , , (default);");
  EXPECT_FALSE(model->isDirty());

  // An unknown kind is stored as given and simply has no object, so code that reads the kind must
  // not assume one is held.
  port.assignMessageCustomizationKind(static_cast<MessageCustomizationKind>(7));
  EXPECT_EQ(state(port), "7 none");

  MessagePortMapping<Inport> orphan;  // no parent: nothing to mark
  orphan.setMessageCustomizationKind(MessageCustomizationKind_DDS);
  EXPECT_EQ(state(orphan), "2 Use Topic and QoS, , , (default);");
}

TEST_F(MessagePortTest, ScriptEditsOfTheHeldCustomisationReachThePort) {
  MessagePortMapping<Inport>& port = attach(*in);
  port.assignMessageCustomizationKind(MessageCustomizationKind_POSIX);
  // The property hands out the port's own object, not a copy, which is why the two edits below
  // change the port's state.
  const qvArray held = vn::mi::getProperty(port.toM(), "MessageCustomization");
  vn::mi::setProperty(held, "QueueName", qvArray::text("edited"));
  vn::mi::setProperty(held, "MaxMsgNum", qvArray::scalar(8));
  EXPECT_EQ(state(port), "1 edited, 8, 1;");

  port.assignMessageCustomizationKind(MessageCustomizationKind_DDS);
  // The released object is gone for the script too: no edit reaches anything.
  EXPECT_EQ(raisedId([&] { vn::mi::setProperty(held, "QueueName", qvArray::text("late")); }),
            "vantor:mi:InvalidObject");
  EXPECT_EQ(state(port), "2 Use Topic and QoS, , , (default);");
}

// Giving a port an object stores a copy. The kind is not adapted to it: a DDS message put into a
// POSIX port reads as kind 1 with DDS fields.
TEST_F(MessagePortTest, SettingTheCustomisationTakesACopyAndKeepsTheKind) {
  MessagePortMapping<Inport>& port = attach(*in);
  port.assignMessageCustomizationKind(MessageCustomizationKind_POSIX);
  // The value still refers to the old object after the port has released it, so the test can ask
  // whether it was deleted.
  const qvArray previous = *port.getMessageCustomization();
  const qvArray made = vn::mi::construct("Vantor.CppModelMapping.DDSMessage");
  vn::mi::setProperty(made, "Topic", qvArray::text("T"));

  vn::mi::setProperty(port.toM(), "MessageCustomization", made);
  EXPECT_EQ(state(port), "1 Use Topic and QoS, , T, (default);");
  EXPECT_NE(port.getCustomization().get(), &made.objectAt(0));
  EXPECT_TRUE(previous.objectRef(0).isDeleted());
  EXPECT_FALSE(model->isDirty());

  vn::mi::setProperty(made, "Topic", qvArray::text("later"));  // the script's own object
  EXPECT_EQ(state(port), "1 Use Topic and QoS, , T, (default);");

  // Its own customisation again: a copy replaces it, and the old value reads deleted.
  const qvArray own = *port.getMessageCustomization();
  // Source and held object are the same here, so the copy must be complete before the old one is
  // released. The topic T surviving shows that order.
  port.setMessageCustomization(own);
  EXPECT_TRUE(own.objectRef(0).isDeleted());
  EXPECT_EQ(state(port), "1 Use Topic and QoS, , T, (default);");
  // A released customisation cannot be given to a port either.
  EXPECT_EQ(raisedId([&] { port.setMessageCustomization(own); }), "vantor:mi:InvalidObject");
  EXPECT_EQ(state(port), "1 Use Topic and QoS, , T, (default);");
}

// Empty, numeric and text values, and objects of unrelated classes, are skipped without an error,
// and the port keeps the object it had.
TEST_F(MessagePortTest, ValuesThatAreNoCustomisationAreIgnored) {
  MessagePortMapping<Inport>& port = attach(*in);
  port.assignMessageCustomizationKind(MessageCustomizationKind_POSIX);
  MessagePortMapping<Outport> otherPort;
  for (const qvArray& value : {qvArray(), qvArray::scalar(1), qvArray::text("DDS Message"),
                               otherPort.toM(), mapping->toM()}) {
    port.setMessageCustomization(value);
    EXPECT_EQ(state(port), "1 auto, 1, 1;") << value.className();
  }
}

TEST_F(MessagePortTest, CustomisationPropertiesByName) {
  struct Case {
    MessageCustomizationKind kind;
    const char* name;
    const char* value;
    const char* after;
    // Whether the edit marks the model as changed. In this table only DDS fields do so, and only
    // when the value differs from the current one: writing "(default)" over "(default)" leaves the
    // model unmarked, and POSIX edits leave it unmarked even when they store something.
    bool marked;
  };
  // The names accepted here are not all the script property names: the path is
  // "ReaderWriterXMLTag" and the profile "ReaderWriterQoS", while the property spelling
  // "ReaderWriterQOS" is ignored. A name that is unknown, wrongly cased or of the other kind
  // changes nothing and raises no error.
  const Case cases[] = {
      {MessageCustomizationKind_POSIX, "QueueName", "q1", "1 q1, 1, 1;", false},
      {MessageCustomizationKind_POSIX, "MaxMsgNum", "12", "1 auto, 12, 1;", false},
      {MessageCustomizationKind_POSIX, "Priority", "12x", "1 auto, 1, 12;", false},
      {MessageCustomizationKind_POSIX, "Topic", "T", "1 auto, 1, 1;", false},
      {MessageCustomizationKind_POSIX, "queuename", "q", "1 auto, 1, 1;", false},
      {MessageCustomizationKind_DDS, "ReaderWriterXMLTag", "<tag/>",
       "2 Use Topic and QoS, <tag/>, , (default);", true},
      {MessageCustomizationKind_DDS, "ReaderWriterQoS", "Fast", "2 Use Topic and QoS, , , Fast;",
       true},
      {MessageCustomizationKind_DDS, "ReaderWriterQoS", "(default)",
       "2 Use Topic and QoS, , , (default);", false},
      {MessageCustomizationKind_DDS, "ReaderWriterQOS", "Fast",
       "2 Use Topic and QoS, , , (default);", false},
      {MessageCustomizationKind_DDS, "Topic", "T", "2 Use Topic and QoS, , T, (default);", true},
      {MessageCustomizationKind_DDS, "Topic", "", "2 Use Topic and QoS, , , (default);", false},
      {MessageCustomizationKind_DDS, "ConfigurationMode", "Use XML Tag",
       "2 Use XML Tag, , , (default);", true},
      {MessageCustomizationKind_DDS, "ConfigurationMode", "Use Topic and QoS",
       "2 Use Topic and QoS, , , (default);", false},
      {MessageCustomizationKind_DDS, "QueueName", "q", "2 Use Topic and QoS, , , (default);",
       false},
      {MessageCustomizationKind_NONE, "QueueName", "q", "0 none", false},
      {MessageCustomizationKind_NONE, "Topic", "T", "0 none", false},
  };
  for (const Case& c : cases) {
    MessagePortMapping<Outport>& port = attach<Outport>(*out);
    port.assignMessageCustomizationKind(c.kind);
    // Cleared after the setup, so the flag checked below can come only from the edit by name.
    model->setDirty(false);
    port.setMsgCustomizationProperty(c.name, c.value);
    EXPECT_EQ(state(port), c.after) << c.name << " = " << c.value;
    EXPECT_EQ(model->isDirty(), c.marked) << c.name << " = " << c.value;
  }
}

TEST_F(MessagePortTest, NumbersAreReadTheWayTextToIntReadsThem) {
  // Leading blanks and a sign are skipped, then digits are read up to the first other character,
  // so "\t 5 6" gives 5. The result is a signed 32-bit value stored in an unsigned field, so a
  // negative one wraps: -3 becomes 4294967296 - 3 = 4294967293.
  const std::pair<const char*, const char*> accepted[] = {
      {"12x", "12"},   {" -3", "4294967293"},        {"+7", "7"},
      {"\t 5 6", "5"}, {"2147483647", "2147483647"}, {"-2147483648", "2147483648"},
  };
  // Refused are texts with no digit where the number should start and numbers beyond the signed
  // range. 2147483648 is one too large, although the unsigned field itself could hold it.
  const char* refused[] = {"abc", "", " ", "-", "x12", "99999999999", "2147483648"};
  MessagePortMapping<Inport>& port = attach(*in);
  port.assignMessageCustomizationKind(MessageCustomizationKind_POSIX);
  for (const char* field : {"MaxMsgNum", "Priority"}) {
    for (const auto& [text, stored] : accepted) {
      port.setMsgCustomizationProperty(field, text);
      const PosixMessage& posix = *posixOf(port);
      // The std::string makes this a comparison of characters; two const char pointers would be
      // compared by address.
      const auto value =
          field == std::string("MaxMsgNum") ? posix.getMaxMsgNum() : posix.getPriority();
      EXPECT_EQ(std::to_string(value), stored) << field << " = '" << text << "'";
    }
    // A known value other than the default is stored first, so a refused text that wrote a 0 or a
    // partial number would show in the final state.
    port.setMsgCustomizationProperty(field, "9");
    for (const char* text : refused) {
      EXPECT_EQ(raisedId([&] { port.setMsgCustomizationProperty(field, text); }),
                "tessaldictionary:mapping:InvalidPriorityValue")
          << field << " = '" << text << "'";
    }
  }
  EXPECT_EQ(state(port), "1 auto, 9, 9;");  // nothing stored by a refused text
}

// Kind and held class are made to disagree. "QueueName" belongs to the POSIX kind but finds no
// POSIX object, and "Topic" would fit the object but is not a name of this kind, so neither edit
// lands.
TEST_F(MessagePortTest, NamesOnlyReachTheClassTheKindNames) {
  MessagePortMapping<Inport>& port = attach(*in);
  port.assignMessageCustomizationKind(MessageCustomizationKind_POSIX);
  // The temporary message dies at the end of this statement; the port can go on because it keeps
  // its own copy.
  port.setMessageCustomization(DDSMessage().toM());  // kind 1, a DDS message held
  port.setMsgCustomizationProperty("QueueName", "q");
  port.setMsgCustomizationProperty("Topic", "T");
  EXPECT_EQ(state(port), "1 Use Topic and QoS, , , (default);");
}

TEST_F(MessagePortTest, TextsThatAreNotUTF8AreRefused) {
  MessagePortMapping<Inport>& port = attach(*in);
  port.assignMessageCustomizationKind(MessageCustomizationKind_POSIX);
  EXPECT_EQ(raisedId([&] { port.setMsgCustomizationProperty("QueueName", "q\xFF"); }),
            "vantor:text:InvalidUTF8");
  port.assignMessageCustomizationKind(MessageCustomizationKind_DDS);
  // 0xC3 announces a second byte, but "(" is not a continuation byte. A changed topic would mark
  // the model, so the unmarked model below also shows that the refusal comes before any change.
  EXPECT_EQ(raisedId([&] { port.setMsgCustomizationProperty("Topic", "\xC3("); }),
            "vantor:text:InvalidUTF8");
  EXPECT_EQ(state(port), "2 Use Topic and QoS, , , (default);");
  EXPECT_FALSE(model->isDirty());
}

TEST_F(MessagePortTest, CopyToBlockRegistersASeparateCopy) {
  MessagePortMapping<Inport>& port = attach(*in);
  port.assignMessageCustomizationKind(MessageCustomizationKind_DDS);
  ddsOf(port)->setTopic("T");
  VNBlock& second = model->addBlock(portSpec(VN_BLOCK_INPORT, u"In2", 2));

  port.copyToBlock(&second);
  // The copy is fetched back through the manager, which shows it was registered for the second
  // block. The unique_ptr destroys it when the test ends.
  std::unique_ptr<mds::BlockMapping> copy(
      model->getMappingManager().getActiveBlockMapping(&second, CppModelMapping::getKey()));
  auto* copied = dynamic_cast<MessagePortMapping<Inport>*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->getBlock(), &second);
  // The copy belongs to the same model mapping as its source and differs only in its block.
  EXPECT_EQ(copied->getParentMapping(), mapping);
  EXPECT_EQ(state(*copied), "2 Use Topic and QoS, , T, (default);");
  EXPECT_NE(copied->getCustomization(), port.getCustomization());
  // Registering the copy must not displace the source's own entry for the first block.
  EXPECT_EQ(model->getMappingManager().getActiveBlockMapping(in, CppModelMapping::getKey()), &port);
  // A null block is ignored, so the count stays at two: the source and its one copy.
  port.copyToBlock(nullptr);  // nothing to copy to
  EXPECT_EQ(model->getMappingManager().blockMappingCount(), 2u);
}

TEST_F(MessagePortTest, MappedToKeyIsTheCompactSID) {
  MessagePortMapping<Outport>& port = attach<Outport>(*out);
  // An empty SID counts as a valid target and gives an empty key. Once "17" is set the answer
  // turns false, while the key returns that text as UTF-16.
  EXPECT_TRUE(port.hasValidMappedTo());
  EXPECT_EQ(port.getMappedToKey(), u"");
  port.setCompactBlockSID("17");
  EXPECT_FALSE(port.hasValidMappedTo());
  EXPECT_EQ(port.getMappedToKey(), u"17");
}

TEST_F(MessagePortTest, PropertiesAreOfferedWhileTheSwitchIsOn) {
  MessagePortMapping<Inport>& port = attach(*in);
  // The script value is taken while the switch is still on; at level 0 only the reading of the two
  // properties is refused.
  const qvArray self = port.toM();
  ScopedFeatureLevel off(*VNFEAT_CppIOCustomization, 0);
  EXPECT_EQ(raisedId([&] { vn::mi::getProperty(self, "MessageCustomizationKind"); }),
            "vantor:mi:PropertyNotOffered");
  EXPECT_EQ(raisedId([&] { vn::mi::getProperty(self, "MessageCustomization"); }),
            "vantor:mi:PropertyNotOffered");
}

}  // namespace
}  // namespace codemapping_cpp::testing
