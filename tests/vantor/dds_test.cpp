// The host's DDS script functions.
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "test_support.hpp"
#include "vantor/model.hpp"
#include "vantor/script.hpp"
#include "vantor/text.hpp"

namespace {

using vantor_test::raisedId;

constexpr const char* kCreateReaderWriter = "dds.internal.mapping.createReaderWriter";
constexpr const char* kChecksum = "dds.internal.vantor.Util.getDataModelChecksum";

// Topic and profile may stay empty; a port without a topic is then no part of the data model that
// the checksum covers.
VNBlockSpec port(std::int32_t type, std::u16string name, int number, std::string topic = "",
                 std::string profile = "") {
  VNBlockSpec spec;
  spec.type = type;
  spec.name = std::move(name);
  spec.portNumber = number;
  spec.ddsTopic = std::move(topic);
  spec.ddsProfile = std::move(profile);
  return spec;
}

// Asks for one output and reads it as text. An error raised by the function passes through to the
// caller, where raisedId picks it up.
std::string call(const char* function, const std::vector<qvArray>& args) {
  std::vector<qvArray> result;
  vnsvFEVAL(function, 1, result, args);
  return result.at(0).toUtf8();
}

// The order of the arguments is the contract of the script function: model, port, topic, profile,
// direction.
std::string readerWriter(std::u16string model, std::u16string portName, std::string topic,
                         std::string profile, bool isInport) {
  return call(kCreateReaderWriter,
              {qvArray::text(std::move(model)), qvArray::text(std::move(portName)),
               qvArray::text(std::string_view(topic)), qvArray::text(std::string_view(profile)),
               qvArray::logical(isInport)});
}

// Models are looked up by display name, which need not be the name they were created with.
std::string checksumOf(std::u16string displayName) {
  return call(kChecksum, {qvArray::text(std::move(displayName))});
}

// m: Speed (Inport), Trigger (function-call Inport), Sub { Inner (Inport) }, Command (Outport)
class DDSFunctions : public ::testing::Test {
 protected:
  DDSFunctions() {
    model.addBlock(port(VN_BLOCK_INPORT, u"Speed", 1, "VehicleSpeed"));
    VNBlockSpec trigger = port(VN_BLOCK_INPORT, u"Trigger", 2);
    // Makes Trigger a root Inport that a reader must still be refused for.
    trigger.outputFunctionCall = true;
    model.addBlock(trigger);
    VNBlockSpec sub;
    sub.type = VN_BLOCK_SUBSYSTEM;
    sub.name = u"Sub";
    // Inner is an Inport with number 1 like Speed, but inside Sub, so only its place tells it from
    // a root port.
    model.addBlock(sub).addChild(port(VN_BLOCK_INPORT, u"Inner", 1));
    model.addBlock(port(VN_BLOCK_OUTPORT, u"Command", 1, "Cmd", "Reliable"));
  }

  VNRootBD model{u"m"};
};

TEST_F(DDSFunctions, ReadersForInportsWritersForOutports) {
  struct Case {
    std::u16string port;
    std::string topic, profile;
    bool isInport;
    std::string path;
  };
  // The path is built from the arguments, not from the block: the last row passes an empty topic
  // and gets "Speed", the port's name, although the block itself has the topic VehicleSpeed. An
  // empty profile becomes "(default)".
  const Case cases[] = {
      {u"Speed", "VehicleSpeed", "(default)", true,
       "m/Subscriber/Speed_Reader[VehicleSpeed@(default)]"},
      {u"Command", "Cmd", "Reliable", false, "m/Publisher/Command_Writer[Cmd@Reliable]"},
      {u"Speed", "", "", true, "m/Subscriber/Speed_Reader[Speed@(default)]"},  // the port's name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readerWriter(u"m", c.port, c.topic, c.profile, c.isInport), c.path);
  }
}

TEST_F(DDSFunctions, ReadersAndWritersNeedARootMessagePortOfTheirDirection) {
  // The flag asks for a reader when true and for a writer when false. All rows end in the same
  // error, whether the port is missing or just unsuitable.
  const std::pair<std::u16string, bool> refused[] = {
      {u"Command", true},  // an outport has no reader
      {u"Speed", false},   // an inport has no writer
      {u"Trigger", true},  // emits function calls, no messages
      {u"Inner", true},    // not a root port
      {u"Nothing", false},
  };
  for (const auto& [name, isInport] : refused) {
    // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): misreads a captured structured binding
    EXPECT_EQ(raisedId([&] { readerWriter(u"m", name, "T", "P", isInport); }),
              "vantor:dds:NoSuchPort");
  }
  // The port name is valid in m, so it is the model lookup that fails here.
  EXPECT_EQ(raisedId([] { readerWriter(u"unknown", u"Speed", "T", "P", true); }),
            "vantor:dds:UnknownModel");
  EXPECT_EQ(raisedId([] { call(kCreateReaderWriter, {qvArray::text("m")}); }),
            "vantor:script:WrongArgumentCount");
  // The count is right this time and only the type of the first argument is wrong.
  EXPECT_EQ(raisedId([] {
              call(kCreateReaderWriter,
                   {qvArray::scalar(1), qvArray::text("Speed"), qvArray::text("T"),
                    qvArray::text("P"), qvArray::logical(true)});
            }),
            "vantor:qv:WrongType");
}

TEST_F(DDSFunctions, ChecksumFollowsTheDataModelOnly) {
  const std::string initial = checksumOf(u"m");
  EXPECT_EQ(initial.size(), 32u);
  // The digest is 32 lower-case hexadecimal digits; asking again without an edit gives the same
  // text.
  EXPECT_EQ(initial.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(checksumOf(u"m"), initial);

  // Ports without topic and blocks of other kinds are no part of it.
  model.addBlock(port(VN_BLOCK_OUTPORT, u"Plain", 2));
  // Plain is a root Outport, but without a topic it leaves the digest as it was.
  EXPECT_EQ(checksumOf(u"m"), initial);

  // The same data model in another model with the same display name gives the same text.
  VNRootBD twin(u"twin");
  // From here on the model is found as "Twin model" and no longer as "twin", which the last check
  // on it confirms.
  twin.setDisplayName(u"Twin model");
  // Only the two ports with topics are repeated. Trigger, Sub, Inner and Plain are left out, and
  // the digest must still be equal.
  twin.addBlock(port(VN_BLOCK_INPORT, u"Speed", 1, "VehicleSpeed"));
  twin.addBlock(port(VN_BLOCK_OUTPORT, u"Command", 1, "Cmd", "Reliable"));
  EXPECT_EQ(checksumOf(u"Twin model"), initial);
  EXPECT_EQ(raisedId([] { checksumOf(u"twin"); }), "vantor:dds:UnknownModel");

  const VNRootBD without(u"without");
  // A model with no ports is valid input and gives a fixed digest, not an error.
  EXPECT_EQ(checksumOf(u"without"), "d41d8cd98f00b204e9800998ecf8427e");  // empty description
}

// The digest is kept between calls: each edit of a port after one is seen at the next.
TEST_F(DDSFunctions, ChecksumFollowsEditsOfThePortsAfterItWasAskedFor) {
  // The first two edits work through this reference, so the edit that removes the first block has
  // to come last.
  VNBlock& speed = vantor_test::blockAt(model.blocks(), 0);
  const std::function<void()> edits[] = {
      [&] { speed.setName(u"Velocity"); },
      [&] { model.redescribeBlock(speed, port(VN_BLOCK_INPORT, u"Velocity", 1, "Velocity")); },
      [&] { model.addBlock(port(VN_BLOCK_INPORT, u"Brake", 3, "Brake")); },
      [&] { model.removeBlock(vantor_test::blockAt(model.blocks(), 0)); },
  };
  // Collects every digest so far: insert() reports false for a repeated one, so an edit must
  // differ from all earlier states and not just from the one before.
  std::set<std::string> seen{checksumOf(u"m")};
  for (std::size_t i = 0; i < std::size(edits); ++i) {
    edits[i]();
    EXPECT_TRUE(seen.insert(checksumOf(u"m")).second) << "edit " << i;
  }
}

TEST_F(DDSFunctions, ChecksumTellsNamesDirectionsTopicsAndProfilesApart) {
  const std::string initial = checksumOf(u"m");
  // Each variant differs from the fixture's Speed port in the one respect named beside it, while
  // Command stays the same, so a digest that ignored that respect would come out equal.
  const VNBlockSpec variants[] = {
      port(VN_BLOCK_OUTPORT, u"Speed", 1, "VehicleSpeed"),         // direction
      port(VN_BLOCK_INPORT, u"Speed2", 1, "VehicleSpeed"),         // name
      port(VN_BLOCK_INPORT, u"Speed", 1, "Vehicle"),               // topic
      port(VN_BLOCK_INPORT, u"Speed", 1, "VehicleSpeed", "Fast"),  // profile
  };
  for (const VNBlockSpec& variant : variants) {
    // Made anew in each pass and gone at its end, so the name "other" finds the current variant
    // only.
    VNRootBD other(u"other");
    other.addBlock(variant);
    other.addBlock(port(VN_BLOCK_OUTPORT, u"Command", 1, "Cmd", "Reliable"));
    EXPECT_NE(checksumOf(u"other"), initial) << vn::utf16ToUtf8(variant.name);
  }
}

}  // namespace
