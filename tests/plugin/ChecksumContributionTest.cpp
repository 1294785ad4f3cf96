// The items each mapping object adds to the model's structural checksum, and the model
// mapping's hook that visits them.
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <vantor/checksum.hpp>
#include <vantor/classsystem.hpp>
#include <vantor/compiledmodel.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/feature.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/script.hpp>
#include <vantor/structuralchecksum.hpp>

#include "frame/Registration.hpp"
#include "mapping/BlockFcnMapping.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/DDSUtils.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/MessagePortMapping.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

// Loads an example model, compiles it and hands a checksum record to one mapping object after
// another; the tests then read back which items arrived, in what order and width. The fixture owns
// the model, its compiled form and one record, and that record accumulates, so item counts and
// indexes build up over the calls of a test. The later tests go through the model mapping's hook
// and through vn::computeStructuralChecksum, which also takes in the port texts that the hook
// merely returns.
std::unique_ptr<VNRootBD> loadExample(const std::string& name) {
  return vn::loadModelFile(std::string(EXAMPLES_DIR) + "/" + name);
}

class ChecksumContribution : public ::testing::Test {
 protected:
  // Constructed before SetUp loads the example and, as the first member, destroyed after the model
  // and its compiled form.
  const KeptFeatureLevels keptLevels;  // the example sets some
  void SetUp() override {
    QNInitialize_codemapping_cpp(nullptr);
    model = loadExample("controller.model.json");
    compiled = vn::compile(*model);
  }

  std::unique_ptr<VNRootBD> model;
  std::shared_ptr<const VNCompBD> compiled;
  vnChecksumInfoRec record{vn::ChecksumMode::Save};
};

TEST_F(ChecksumContribution, TheClassReferenceAddsNameThenNamespaceEvenWhenEmpty) {
  CppClassReference(u"A", u"").AddToMdlStructuralChecksum(*compiled, record);
  ASSERT_EQ(record.items().size(), 2u);
  for (const vn::ChecksumItem& item : record.items()) {
    EXPECT_EQ(item.width, vn::ChecksumWidth::Wide);
    EXPECT_EQ(item.descriptionNumber, 215);
    EXPECT_EQ(item.object, "controller");
  }
  // A wide item's bytes are its UTF-16 units, low byte first, so one letter gives two bytes. The
  // explicit length 2 keeps the zero byte, at which a plain conversion of the literal would stop.
  EXPECT_EQ(record.items()[0].bytes, std::string("A\0", 2));
  EXPECT_EQ(record.items()[1].length, 0u);
}

TEST_F(ChecksumContribution, EachFunctionMappingAddsItsOneTextOfItsWidth) {
  EntryPointMapping entry(u"Initialize");
  entry.setCodeFunctionName(u"init");
  entry.AddToMdlStructuralChecksum(*compiled, record);
  VantorFunctionMapping unmapped(u"limit");
  unmapped.AddToMdlStructuralChecksum(*compiled, record);  // no prototype: nothing
  VantorFunctionMapping mapped(u"scale");
  mapped.map("y = scale(x)");
  mapped.AddToMdlStructuralChecksum(*compiled, record);
  BlockFcnMapping(u"onTick").AddToMdlStructuralChecksum(*compiled, record);

  ASSERT_EQ(record.items().size(), 3u);
  EXPECT_EQ(record.items()[0].width, vn::ChecksumWidth::Wide);
  // Lengths are in bytes: the four units of "init" give 8 and the six of "onTick" give 12. The
  // entry's own name "Initialize" would have given 20, so the item is the code function name.
  EXPECT_EQ(record.items()[0].length, 8u);
  EXPECT_EQ(record.items()[1].width, vn::ChecksumWidth::Narrow);
  EXPECT_EQ(record.items()[1].bytes, "y = scale(x)");
  EXPECT_EQ(record.items()[2].width, vn::ChecksumWidth::Wide);
  EXPECT_EQ(record.items()[2].length, 12u);
}

TEST_F(ChecksumContribution, TheLongestShortItemIs32767UnitsAndOneMoreTakesTheLongPath) {
  const struct {
    std::size_t units;
    std::size_t longItems;
  } cases[] = {{32767, 0}, {32768, 1}};
  for (const auto& [units, longItems] : cases) {
    // A new record for each size, since the counts would otherwise add up. A long item counts in
    // itemCount as well: 32768 units give 1 and 1, 32767 give 1 and 0.
    vnChecksumInfoRec own;
    EntryPointMapping entry(u"Initialize");
    entry.setCodeFunctionName(std::u16string(units, u'x'));
    entry.AddToMdlStructuralChecksum(*compiled, own);
    EXPECT_EQ(own.itemCount(), 1u) << units;
    EXPECT_EQ(own.longItemCount(), longItems) << units;
  }
}

TEST_F(ChecksumContribution, AModelReferenceCodeTargetHasNoDataModelItem) {
  const auto top = loadExample("hierarchy/top.model.json");
  vn::CompileOptions options;
  options.target = VN_MDLREF_CODE;
  const auto topCompiled = vn::compile(*top, options);
  DDSUtils::AddToMdlStructuralChecksum(*topCompiled, record);
  EXPECT_EQ(record.itemCount(), 1u);

  const VNBlock* reference = topCompiled->getSystems().front().modelReferenceBlocks.front();
  const VNCompBD* referenced = reference->getReferencedModel()->getCompBd();
  ASSERT_NE(referenced, nullptr);
  // Makes sure the unchanged count below comes from a model reference target; the record still
  // holds the top model's item, so 1 means that nothing was added.
  ASSERT_TRUE(referenced->getRootBD().isModelReferenceTarget());
  DDSUtils::AddToMdlStructuralChecksum(*referenced, record);
  EXPECT_EQ(record.itemCount(), 1u);
}

TEST_F(ChecksumContribution, AFailingDataModelCallLeavesTheItemOut) {
  // Takes over the script function after SetUp has compiled the model, so it is the checksum call
  // that meets the exception and must not let it escape.
  const vn::ScopedScriptFunction failing(
      "dds.internal.vantor.Util.getDataModelChecksum",
      [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
        throw vn::IException(vn::Diagnostic::create("vantor:dds", "UnknownModel", {"x"}));
      });
  DDSUtils::AddToMdlStructuralChecksum(*compiled, record);
  EXPECT_EQ(record.itemCount(), 0u);
}

TEST_F(ChecksumContribution, TheHookOffersEachRootPortsTextWithoutAddingIt) {
  const auto& mapping = dynamic_cast<const CppModelMapping&>(
      *model->getMappingManager().getActiveModelMapping(CppModelMapping::getKey()));
  const auto offered = mapping.AddToMdlStructuralChecksum(*compiled, record);
  ASSERT_NE(offered, nullptr);
  std::vector<std::string> texts;
  // The texts arrive in runs of views and are copied into strings to be compared as one list: the
  // inport first, then the outports in their order. An empty field keeps its separators, as after
  // "Use Topic and QoS".
  offered->forEach([&](std::span<const std::string_view> run) {
    texts.insert(texts.end(), run.begin(), run.end());
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"/speed, 16, 2;",
                                             "Use Topic and QoS, , TorqueCommand, Reliable;",
                                             "/status, 1, 1;"}));
  // Class name and namespace, two one-shot, one output, one update, one reset entry, one
  // Vantor function, one function-call inport and the data model.
  ASSERT_EQ(record.itemCount(), 10u);
  EXPECT_EQ(record.items().front().displayValue(), "TorqueController");
  // Index 8 follows from the order above: two class items, two one-shot entries, then output,
  // update, reset and the Vantor function fill 0 to 7.
  EXPECT_EQ(record.items()[8].displayValue(), "onTick");

  vnChecksumInfoRec driven;
  vn::computeStructuralChecksum(*compiled, driven);
  // The 10 items of the hook plus the 3 port texts it offered.
  EXPECT_EQ(driven.itemCount(), 13u);
}

// A second checksum of the same model reads the texts the mapping kept from the first: every
// edit of the root ports in between must reach it, and undoing one gives the digest back.
TEST_F(ChecksumContribution, ASecondChecksumFollowsEveryEditOfThePortsInBetween) {
  auto& mapping = dynamic_cast<CppModelMapping&>(
      *model->getMappingManager().getActiveModelMapping(CppModelMapping::getKey()));
  auto& ports = mapping.getOutportVecMutable();
  auto& dds = dynamic_cast<MessagePortMapping<Outport>&>(*ports.front());
  auto& posix = dynamic_cast<MessagePortMapping<Outport>&>(*ports.back());
  const auto digest = [&] {
    // A fresh record over the same compiled form, so a different digest can come just from an edit
    // of the mapping.
    vnChecksumInfoRec fresh;
    vn::computeStructuralChecksum(*compiled, fresh);
    return fresh.digest();
  };
  const std::string first = digest();
  dds.setMsgCustomizationProperty("Topic", "TorqueCmd");
  EXPECT_NE(digest(), first);
  dds.setMsgCustomizationProperty("Topic", "TorqueCommand");
  EXPECT_EQ(digest(), first);

  const qvArray queue = vn::mi::construct("Vantor.CppModelMapping.PosixMessage");
  struct Edit {
    const char* what;
    std::function<void()> apply;
  };
  // Applied one on top of another, in this order: the priority is set on the customisation that
  // the next edit replaces, and the release comes last so that appending the port can undo it.
  const Edit edits[] = {
      {"a field through the customisation's script value",
       [&] {
         vn::mi::setProperty(*posix.getMessageCustomization(), "Priority", qvArray::uint32(7));
       }},
      {"another customisation object", [&] { posix.setMessageCustomization(queue); }},
      {"another kind", [&] { dds.setMessageCustomizationKind(MessageCustomizationKind_POSIX); }},
      {"a port leaving its list", [&] { ports.release(&posix); }},
  };
  std::vector<std::string> digests{first};
  for (const Edit& edit : edits) {
    edit.apply();
    digests.push_back(digest());
    // The set drops duplicates, so equal sizes mean that the new digest differs from all earlier
    // ones, not merely from the one before.
    EXPECT_EQ(std::set(digests.begin(), digests.end()).size(), digests.size()) << edit.what;
  }
  ports.append(&posix);  // back where it was, last
  // Five digests are held by now; index 3 is the one taken after the change of kind, just before
  // the port left.
  EXPECT_EQ(digest(), digests[digests.size() - 2]);
}

}  // namespace
}  // namespace codemapping_cpp::testing
