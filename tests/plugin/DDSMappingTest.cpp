// Reader and writer paths of DDS ports, derived before code generation.
#include <vantor/script.hpp>

#include "PortFixture.hpp"
#include "mapping/MappingUtils.hpp"

namespace codemapping_cpp::testing {
namespace {

// demo: In1, In2 (DDS by XML tag), Out1 (DDS), Out2 (POSIX), all in the model mapping's lists.
class DDSMappingTest : public PortFixture {
 protected:
  // The base setup runs first because in, out, model and mapping are used right below. The three
  // pointers cover a reader given by topic, a reader with a ready-made path that a refresh has to
  // leave alone, and a writer with its own quality-of-service text. byTopic gets no such text,
  // which shows up as "(default)" in its path.
  void SetUp() override {
    PortFixture::SetUp();
    byTopic = &ddsPort<Inport>(*in, "Speed");
    byTag = &ddsPort<Inport>(model->addBlock(portSpec(VN_BLOCK_INPORT, u"In2", 2)), "Tagged");
    byTag->setMode(DDSConfigurationMode_XMLTag);
    byTag->setReaderWriterPath("<reader/>");
    writer = &ddsPort<Outport>(*out, "Command");
    writer->setReaderWriterQOS("Reliable");
    // Out2 sits in the same list as Out1 but is of another kind, so a refresh has to pass over it
    // without asking for a path.
    auto& posix = attach<Outport>(model->addBlock(portSpec(VN_BLOCK_OUTPORT, u"Out2", 2)));
    posix.assignMessageCustomizationKind(MessageCustomizationKind_POSIX);
    mapping->getOutportVecMutable().append(&posix);
  }

  // P decides both the mapping type attached to the block and the list the port joins. The kind is
  // set before ddsOf is asked for the message, whose result is dereferenced unchecked. Tests keep
  // the address of the returned message, so it has to stay in place for the whole test.
  template <class P>
  DDSMessage& ddsPort(VNBlock& block, const std::string& topic) {
    MessagePortMapping<P>& port = attach<P>(block);
    port.assignMessageCustomizationKind(MessageCustomizationKind_DDS);
    (std::is_same_v<P, Inport> ? mapping->getInportVecMutable() : mapping->getOutportVecMutable())
        .append(&port);
    DDSMessage& dds = *ddsOf(port);
    dds.setTopic(topic);
    return dds;
  }

  DDSMessage* byTopic = nullptr;
  DDSMessage* byTag = nullptr;
  DDSMessage* writer = nullptr;
};

TEST_F(DDSMappingTest, ComponentsGetThePathsOfTheHost) {
  mapping->setDeploymentTypeFromString("Component");
  mapping->updateMsgMapping();
  EXPECT_EQ(byTopic->getReaderWriterPath(), "demo/Subscriber/In1_Reader[Speed@(default)]");
  EXPECT_EQ(byTag->getReaderWriterPath(), "<reader/>");
  EXPECT_EQ(writer->getReaderWriterPath(), "demo/Publisher/Out1_Writer[Command@Reliable]");
}

TEST_F(DDSMappingTest, OtherDeploymentTypesLeaveThePathsAlone) {
  for (const char* type : {"Unset", "Subcomponent"}) {
    // The two types run on one mapping without a reset, so a path written in the first pass would
    // also fail the second.
    mapping->setDeploymentTypeFromString(type);
    mapping->updateMsgMapping();
    EXPECT_EQ(byTopic->getReaderWriterPath(), "") << type;
    EXPECT_EQ(writer->getReaderWriterPath(), "") << type;
  }
}

TEST_F(DDSMappingTest, InportsFirstThenOutportsOncePerPortGivenByTopic) {
  std::vector<std::string> calls;
  // Takes the place of the script function that makes the paths while record is in scope; the call
  // list then shows order and arguments at once.
  vn::ScopedScriptFunction record(
      "dds.internal.mapping.createReaderWriter", [&](int, const std::vector<qvArray>& args) {
        std::string call;
        for (std::size_t i = 0; i < 4; ++i) call += args.at(i).toUtf8() + "|";
        call += args.at(4).toLogical() ? "reader" : "writer";
        calls.push_back(call);
        // The size is read after push_back, so the first call answers "path 1" and the second
        // "path 2". The stored paths thereby tell which call served which port.
        return std::vector<qvArray>{qvArray::text("path " + std::to_string(calls.size()))};
      });
  mapping->setDeploymentTypeFromString("Component");
  mapping->updateMsgMapping();
  EXPECT_EQ(calls, (std::vector<std::string>{"demo|In1|Speed|(default)|reader",
                                             "demo|Out1|Command|Reliable|writer"}));
  EXPECT_EQ(byTopic->getReaderWriterPath(), "path 1");
  EXPECT_EQ(writer->getReaderWriterPath(), "path 2");
}

TEST_F(DDSMappingTest, AFailingScriptStopsTheRefreshAndKeepsThePathsStored) {
  // In3 joins the inport list behind In1 and In2. In2 asks for no path, so the second script call
  // belongs to In3, and that is the one that throws.
  auto& second = ddsPort<Inport>(model->addBlock(portSpec(VN_BLOCK_INPORT, u"In3", 3)), "Late");
  int count = 0;
  vn::ScopedScriptFunction failing(
      "dds.internal.mapping.createReaderWriter", [&](int, const std::vector<qvArray>&) {
        if (++count == 2)
          throw vn::IException(vn::Diagnostic::create("vantor:dds", "UnknownModel", {"x"}));
        return std::vector<qvArray>{qvArray::text("first")};
      });
  mapping->setDeploymentTypeFromString("Component");
  EXPECT_EQ(raisedId([&] { mapping->updateMsgMapping(); }), "vantor:dds:UnknownModel");
  EXPECT_EQ(byTopic->getReaderWriterPath(), "first");
  EXPECT_EQ(second.getReaderWriterPath(), "");
  EXPECT_EQ(writer->getReaderWriterPath(), "");
  // Out1 would have been the third call; the count of two proves that the outports were not
  // reached.
  EXPECT_EQ(count, 2);
}

TEST_F(DDSMappingTest, EntriesOfAnotherKindAreSkipped) {
  // An outport's mapping in a list read as inports, and a null entry.
  std::vector<BlockMapping*> mixed = {mapping->getOutportVecMutable().front(), nullptr,
                                      mapping->getInportVecMutable().front()};
  MappingUtils::updateDDSMapping<MessagePortMapping<Inport>>(model.get(), mixed, true);
  EXPECT_EQ(writer->getReaderWriterPath(), "");
  EXPECT_EQ(byTopic->getReaderWriterPath(), "demo/Subscriber/In1_Reader[Speed@(default)]");
  MappingUtils::updateDDSMapping<MessagePortMapping<Inport>>(nullptr, mixed, true);  // no diagram
}

}  // namespace
}  // namespace codemapping_cpp::testing
