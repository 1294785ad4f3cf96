#include "vantor/edits.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vantor/blockmapping.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/model.hpp"
#include "vantor/modelfile.hpp"
#include "vantor/text.hpp"

#include "test_support.hpp"

namespace {

using vantor_test::raisedId;
using vantor_test::spec;
using Log = std::vector<std::string>;

// A block as the hooks see it when they are called: its path and what it is then.
std::string seen(const VNBlock* block) {
  // A handle that no longer names a block resolves to null; this puts such a call into the log
  // instead of crashing on it.
  if (!block) return "<no block>";
  std::string text = vn::utf16ToUtf8(block->getFullPath()) + " " + blockTypeName(block->getType());
  // Number 0 means no port number, so a Gain reads "m/G Gain" and a port "m/Out2 Outport #2".
  if (block->getPortNumber() != 0) text += " #" + std::to_string(block->getPortNumber());
  if (block->spec().outputFunctionCall) text += " calls";
  if (block->isVantorFunction()) text += " function";
  if (!block->getFunctionName().empty()) text += " " + vn::utf16ToUtf8(block->getFunctionName());
  return text;
}

bool isRootPort(const VNBlock& block) {
  return block.isRootLevel() &&
         (block.getType() == VN_BLOCK_INPORT || block.getType() == VN_BLOCK_OUTPORT);
}

// Writes down every hook of the model mapping that edits call, with the block as it is then.
class RecordingMapping : public vn::ModelMapping {
 public:
  // Keeps a reference to the log, which therefore has to outlive every mapping that writes to it.
  RecordingMapping(Log& log, std::string key) : log_(log), key_(std::move(key)) {}
  std::string getFullyQualifiedObexTypeName() const override { return "Tests.RecordingMapping"; }
  std::string getMappingKey() const override { return key_; }

  void mapBlock(double block) override {
    record("mapBlock", Handle2Block(block));
    mapped.insert(block);
  }
  void unmapBlock(double block) override {
    record("unmapBlock", Handle2Block(block));
    if (const auto found = mapped.find(block); found != mapped.end()) mapped.erase(found);
  }
  void updateFPCMapping(VNBlock* port, const std::string& action) override {
    const std::string argument = vn::utf16ToUtf8(port->getName());  // a hook may remove the port
    record("updateFPCMapping(" + action + ")", port);
    if (action == "add") arguments.push_back(argument);
    if (action == "remove") std::erase(arguments, argument);
  }

  // Runs once, inside the next hook called.
  std::function<void()> duringNextHook;
  // The hook and block, as the log names them, that this mapping refuses: it raises, changing
  // nothing.
  std::string refuses;
  // What the hooks told it: the blocks it maps and the step function's arguments.
  std::multiset<double> mapped;
  std::vector<std::string> arguments;

 private:
  void record(const std::string& hook, const VNBlock* block) {
    const std::string heard = hook + " " + seen(block);
    log_.push_back(key_ + " " + heard);
    if (auto action = std::exchange(duringNextHook, {})) action();
    if (heard == refuses)
      vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create("test:edits", "Refused"));
  }

  Log& log_;
  std::string key_;
};

// A block mapping that writes down where it is moved and what it finds then.
class MovingBlockMapping : public mds::BlockMapping {
 public:
  // With staysWhenMoved false the mapping destroys itself when it is moved, as a mapping may that
  // has no place in the new model.
  MovingBlockMapping(Log& log, bool staysWhenMoved) : log_(log), stays_(staysWhenMoved) {}
  std::string getFullyQualifiedObexTypeName() const override { return "Tests.MovingBlockMapping"; }
  BlockMapping* Copy() const override { return new MovingBlockMapping(log_, stays_); }
  void copyToBlock(VNBlock*) override {}
  void mapDefault() override {}
  bool hasValidMappedTo() const override { return true; }
  std::u16string getMappedToKey() const override { return {}; }

  void moveToBlockDiagram(VNRootBD* diagram, VNBlock* block) override {
    // Compares the mapping's own registry and block with the arguments, so the log proves that it
    // was re-registered before this call and not after it.
    const bool registeredThere =
        getRegistry() == &diagram->getMappingManager() && getBlock() == block;
    log_.push_back("moveToBlockDiagram " + vn::utf16ToUtf8(diagram->getName()) + " " + seen(block) +
                   (registeredThere ? " (registered there)" : ""));
    // Last on purpose: the object is gone afterwards and none of its members may be touched.
    if (!stays_) destroy();
  }

 private:
  Log& log_;
  bool stays_;
};

VNBlockSpec caller(std::u16string name, std::u16string function) {
  VNBlockSpec s = spec(VN_BLOCK_FUNCTION_CALLER, std::move(name));
  s.functionName = std::move(function);
  return s;
}

// What a model holds, to tell that a refused edit changed nothing.
std::vector<std::string> contents(const VNRootBD& model) {
  // One line per block with its SID, so a block replaced by a look-alike with another SID shows up
  // too. The count of block mappings catches one that was lost or left over.
  std::vector<std::string> lines;
  for (const VNBlock* block : model.allBlocks())
    lines.push_back(seen(block) + " " + block->getSID());
  lines.push_back(std::to_string(model.getMappingManager().blockMappingCount()) + " mappings");
  return lines;
}

// m: In1, Out1, S { u, K }, Call (calls f); and the model "other" with Out9. Each model has
// recording mappings, m two, which are told in key order.
struct EditedModels {
  EditedModels() {
    in = model->addBlock(spec(VN_BLOCK_INPORT, u"In1", 1)).getHandle();
    out = model->addBlock(spec(VN_BLOCK_OUTPORT, u"Out1", 1)).getHandle();
    VNBlock& s = model->addBlock(spec(VN_BLOCK_SUBSYSTEM, u"S"));
    sub = s.getHandle();
    s.addChild(spec(VN_BLOCK_INPORT, u"u", 1));
    s.addChild(spec(VN_BLOCK_GAIN, u"K"));
    call = model->addBlock(caller(u"Call", u"f")).getHandle();
    other->addBlock(spec(VN_BLOCK_OUTPORT, u"Out9", 1));
    first = adopt(*model, "A");
    second = adopt(*model, "B");
    third = adopt(*other, "D");
  }

  // A mapping that maps every block of the model, and whose step function has an argument for
  // each root port.
  RecordingMapping* adopt(VNRootBD& into, std::string key) {
    auto mapping = std::make_unique<RecordingMapping>(log, std::move(key));
    RecordingMapping* raw = mapping.get();
    for (const VNBlock* block : into.allBlocks()) {
      raw->mapped.insert(block->getHandle());
      if (isRootPort(*block)) raw->arguments.push_back(vn::utf16ToUtf8(block->getName()));
    }
    into.getMappingManager().adoptModelMapping(std::move(mapping));
    return raw;
  }

  Log log;
  std::unique_ptr<VNRootBD> model = std::make_unique<VNRootBD>(u"m");
  std::unique_ptr<VNRootBD> other = std::make_unique<VNRootBD>(u"other");
  double in = 0, out = 0, sub = 0, call = 0;
  RecordingMapping* first = nullptr;
  RecordingMapping* second = nullptr;
  RecordingMapping* third = nullptr;  // of the model "other"
};

// The models are a separate base class so that a table test can also make a fresh pair for each of
// its rows.
class EditsTest : public ::testing::Test, protected EditedModels {
 protected:
  // The listener is shared by all tests, and those set here capture the fixture or a local
  // variable. It is taken away before the members go, because this body runs ahead of the base
  // classes' destructors.
  ~EditsTest() override { vn::edit::setNoticeListener({}); }
};

TEST_F(EditsTest, AddingTellsEachMappingOnceTheBlockIsThere) {
  vn::edit::addBlock(*model, spec(VN_BLOCK_OUTPORT, u"Out2", 2));
  vn::edit::addBlock(*model, spec(VN_BLOCK_GAIN, u"G"));
  vn::edit::addBlock(*model, spec(VN_BLOCK_OUTPORT, u"y", 1), sub);  // not a root port
  // One hook goes to all mappings of the model before the next hook starts. Only root ports get
  // updateFPCMapping, and after mapBlock; the Gain and the port y inside S get mapBlock alone.
  EXPECT_EQ(log, (Log{
                     "A mapBlock m/Out2 Outport #2",
                     "B mapBlock m/Out2 Outport #2",
                     "A updateFPCMapping(add) m/Out2 Outport #2",
                     "B updateFPCMapping(add) m/Out2 Outport #2",
                     "A mapBlock m/G Gain",
                     "B mapBlock m/G Gain",
                     "A mapBlock m/S/y Outport #1",
                     "B mapBlock m/S/y Outport #1",
                 }));
  // Shows that D was registered all along, so its silence is not due to a missing mapping.
  EXPECT_TRUE(other->getMappingManager().getActiveModelMapping("D"));  // and heard nothing
}

TEST_F(EditsTest, RemovingTellsWhileTheBlocksStillStandInnermostFirst) {
  vn::edit::removeBlock(*model, out);
  vn::edit::removeBlock(*model, sub);
  // The reverse of adding: a root port leaves the step functions first and is unmapped after that.
  // Inside S the blocks go in reverse order, K before u and S last, and each still has its full
  // path when it is told.
  EXPECT_EQ(log, (Log{
                     "A updateFPCMapping(remove) m/Out1 Outport #1",
                     "B updateFPCMapping(remove) m/Out1 Outport #1",
                     "A unmapBlock m/Out1 Outport #1",
                     "B unmapBlock m/Out1 Outport #1",
                     "A unmapBlock m/S/K Gain",
                     "B unmapBlock m/S/K Gain",
                     "A unmapBlock m/S/u Inport #1",
                     "B unmapBlock m/S/u Inport #1",
                     "A unmapBlock m/S SubSystem",
                     "B unmapBlock m/S SubSystem",
                 }));
  EXPECT_EQ(Handle2Block(out), nullptr);
  EXPECT_EQ(model->findBlock(nullptr, u"S"), nullptr);
}

TEST_F(EditsTest, ASilentRemovalTellsNothing) {
  vn::edit::removeBlock(*model, out, vn::edit::Removal::Silent);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Handle2Block(out), nullptr);
}

// Kind and function name: unmapped as the block was, mapped as it is. Names and numbers of root
// ports: told once changed.
TEST_F(EditsTest, ChangesAreToldAroundThemAsTheyConcernTheMapping) {
  using Change = vn::edit::BlockChange;
  // Fields not named in a Change leave the block as it is. In the row that changes kind, name and
  // number, the block is unmapped as "m/Out1 Outport #1"; then all three changes take effect
  // together and it is mapped as "m/Back Inport #2", with rename and renumber told last. That
  // makes four hooks for two mappings, eight lines.
  const struct {
    const char* what;
    const char16_t* block;
    Change change;
    Log told;
  } cases[] = {
      {"an Inport that starts calling",
       u"m/In1",
       Change{.outputFunctionCall = true},
       {"A unmapBlock m/In1 Inport #1", "B unmapBlock m/In1 Inport #1",
        "A mapBlock m/In1 Inport #1 calls", "B mapBlock m/In1 Inport #1 calls"}},
      {"a caller of another function",
       u"m/Call",
       Change{.functionName = u"g"},
       {"A unmapBlock m/Call FunctionCaller f", "B unmapBlock m/Call FunctionCaller f",
        "A mapBlock m/Call FunctionCaller g", "B mapBlock m/Call FunctionCaller g"}},
      {"a subsystem that becomes a function block",
       u"m/S",
       Change{.isVantorFunction = true, .functionName = u"h"},
       {"A unmapBlock m/S SubSystem", "B unmapBlock m/S SubSystem",
        "A mapBlock m/S SubSystem function h", "B mapBlock m/S SubSystem function h"}},
      {"a renamed root port",
       u"m/Out1",
       Change{.name = u"Speed"},
       {"A updateFPCMapping(rename) m/Speed Outport #1",
        "B updateFPCMapping(rename) m/Speed Outport #1"}},
      {"a renumbered root port",
       u"m/In1",
       Change{.port = 3},
       {"A updateFPCMapping(renumber) m/In1 Inport #3",
        "B updateFPCMapping(renumber) m/In1 Inport #3"}},
      {"a port that changes kind, name and number",
       u"m/Out1",
       Change{.type = VN_BLOCK_INPORT, .name = u"Back", .port = 2},
       {"A unmapBlock m/Out1 Outport #1", "B unmapBlock m/Out1 Outport #1",
        "A mapBlock m/Back Inport #2", "B mapBlock m/Back Inport #2",
        "A updateFPCMapping(rename) m/Back Inport #2",
        "B updateFPCMapping(rename) m/Back Inport #2",
        "A updateFPCMapping(renumber) m/Back Inport #2",
        "B updateFPCMapping(renumber) m/Back Inport #2"}},
      {"a renamed port inside a subsystem", u"m/S/u", Change{.name = u"v", .port = 2}, {}},
      {"a renamed block that is no port", u"m/S", Change{.name = u"Renamed"}, {}},
      {"a change to what the block is already",
       u"m/Out1",
       Change{.type = VN_BLOCK_OUTPORT, .name = u"Out1", .port = 1},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from untouched models with a log of their own, so the rows do not depend on
    // each other; the fixture's models play no part here.
    EditedModels fresh;
    const VNBlock& block = vn::edit::blockAtPath(*fresh.model, c.block);
    vn::edit::changeBlock(*fresh.model, block.getHandle(), c.change);
    EXPECT_EQ(fresh.log, c.told);
  }
}

TEST_F(EditsTest, AChangedFunctionNameMovesTheBlockBetweenFunctions) {
  vn::edit::changeBlock(*model, call, {.functionName = u"g"});
  // The lookup by function name has to follow the edit: the block is gone from "f" as well as
  // listed under "g".
  EXPECT_EQ(model->countBlocksWithFunction(u"f"), 0u);
  EXPECT_EQ(model->blocksWithFunction(u"g"), std::vector<VNBlock*>{Handle2Block(call)});
  vn::edit::changeBlock(*model, sub, {.isVantorFunction = true, .functionName = u"g"});
  // Both Call and S now carry "g". The count includes both, while findFunctionBlock() picks the
  // subsystem that is the function and not its caller.
  EXPECT_EQ(model->findFunctionBlock(u"g"), Handle2Block(sub));
  EXPECT_EQ(model->countBlocksWithFunction(u"g"), 2u);
}

// Each block is moved with what it holds and hands its mappings to the block that takes its
// place before they are told; the source's model mappings hear the blocks leave while they
// still stand, the destination's hear them arrive.
TEST_F(EditsTest, MovingHandsOnTheBlockMappingsAndTellsBothModels) {
  // Taken before the move, while u still belongs to m; it must not be used after it.
  VNBlock& inner = *model->findBlock(Handle2Block(sub), u"u");
  auto* stays = new MovingBlockMapping(log, true);
  auto* goes = new MovingBlockMapping(log, false);
  // The weak references tell whether a mapping still exists without touching a pointer that may be
  // dead.
  const vn::mi::WeakRef<MovingBlockMapping> staying(stays), going(goes);
  // The registry takes charge of both mappings, so the test never deletes them.
  model->getMappingManager().addBlockMapping(Handle2Block(sub), "Kept", stays);
  model->getMappingManager().addBlockMapping(&inner, "Lost", goes);

  VNBlock& moved = vn::edit::moveBlock(*model, sub, *other);

  // Three phases: the block mappings are handed over, outer block first; then m's mappings hear
  // the blocks leave, innermost first; then the mapping of the other model hears them arrive,
  // outermost first. K has no block mapping and so is missing from the first phase.
  EXPECT_EQ(log, (Log{
                     "moveToBlockDiagram other other/S SubSystem (registered there)",
                     "moveToBlockDiagram other other/S/u Inport #1 (registered there)",
                     "A unmapBlock m/S/K Gain",
                     "B unmapBlock m/S/K Gain",
                     "A unmapBlock m/S/u Inport #1",
                     "B unmapBlock m/S/u Inport #1",
                     "A unmapBlock m/S SubSystem",
                     "B unmapBlock m/S SubSystem",
                     "D mapBlock other/S SubSystem",
                     "D mapBlock other/S/u Inport #1",
                     "D mapBlock other/S/K Gain",
                 }));
  EXPECT_EQ(model->findBlock(nullptr, u"S"), nullptr);
  EXPECT_EQ(&moved, other->findBlock(nullptr, u"S"));
  // The destination holds a new block with a new handle, so a caller must go on with the returned
  // reference and not with the old handle.
  EXPECT_NE(moved.getHandle(), sub);
  EXPECT_EQ(other->findBlockBySID(moved.getSID()), &moved);
  // Fatal if it fails, because the checks below go through the pointer.
  ASSERT_TRUE(staying);
  // The same mapping object, under the same key, now belongs to the new block.
  EXPECT_EQ(other->getMappingManager().getActiveBlockMapping(&moved, "Kept"), stays);
  EXPECT_EQ(stays->getBlock(), &moved);
  EXPECT_FALSE(going);
  EXPECT_EQ(model->getMappingManager().blockMappingCount(), 0u);
  // Only "Kept" came across: "Lost" destroyed itself when it was moved, which leaves one mapping
  // here and none in m.
  EXPECT_EQ(other->getMappingManager().blockMappingCount(), 1u);
}

TEST_F(EditsTest, AMovedRootPortLeavesAndJoinsTheStepFunctions) {
  vn::edit::moveBlock(*model, out, *other);
  // The step functions first, which may refuse the port while nothing has moved yet.
  EXPECT_EQ(log, (Log{
                     "D updateFPCMapping(add) other/Out1 Outport #1",
                     "A updateFPCMapping(remove) m/Out1 Outport #1",
                     "B updateFPCMapping(remove) m/Out1 Outport #1",
                     "A unmapBlock m/Out1 Outport #1",
                     "B unmapBlock m/Out1 Outport #1",
                     "D mapBlock other/Out1 Outport #1",
                 }));
}

// A hook that a mapping refuses stops the edit: the mappings that heard of it before are told
// the opposite, the last first, the models are as they were, and the refusal reaches the caller.
TEST_F(EditsTest, AnEditThatAMappingRefusesIsUndone) {
  const struct {
    const char* what;
    RecordingMapping* refusing;
    const char* refused;
    std::function<void()> edit;
    Log heard;
  } cases[] = {
      {"add a root port",
       second,
       "updateFPCMapping(add) m/Out2 Outport #2",
       [&] { vn::edit::addBlock(*model, spec(VN_BLOCK_OUTPORT, u"Out2", 2)); },
       {"A mapBlock m/Out2 Outport #2", "B mapBlock m/Out2 Outport #2",
        "A updateFPCMapping(add) m/Out2 Outport #2", "B updateFPCMapping(add) m/Out2 Outport #2",
        "A updateFPCMapping(remove) m/Out2 Outport #2", "B unmapBlock m/Out2 Outport #2",
        "A unmapBlock m/Out2 Outport #2"}},
      {"add into a subsystem",
       second,
       "mapBlock m/S/G Gain",
       [&] { vn::edit::addBlock(*model, spec(VN_BLOCK_GAIN, u"G"), sub); },
       {"A mapBlock m/S/G Gain", "B mapBlock m/S/G Gain", "A unmapBlock m/S/G Gain"}},
      {"remove a root port",
       second,
       "unmapBlock m/Out1 Outport #1",
       [&] { vn::edit::removeBlock(*model, out); },
       {"A updateFPCMapping(remove) m/Out1 Outport #1",
        "B updateFPCMapping(remove) m/Out1 Outport #1", "A unmapBlock m/Out1 Outport #1",
        "B unmapBlock m/Out1 Outport #1", "A mapBlock m/Out1 Outport #1",
        "B updateFPCMapping(add) m/Out1 Outport #1", "A updateFPCMapping(add) m/Out1 Outport #1"}},
      {"remove a subsystem",
       first,
       "unmapBlock m/S SubSystem",
       [&] { vn::edit::removeBlock(*model, sub); },
       {"A unmapBlock m/S/K Gain", "B unmapBlock m/S/K Gain", "A unmapBlock m/S/u Inport #1",
        "B unmapBlock m/S/u Inport #1", "A unmapBlock m/S SubSystem", "B mapBlock m/S/u Inport #1",
        "A mapBlock m/S/u Inport #1", "B mapBlock m/S/K Gain", "A mapBlock m/S/K Gain"}},
      {"change a root port's kind and name",
       second,
       "updateFPCMapping(rename) m/Renamed Inport #1",
       [&] { vn::edit::changeBlock(*model, out, {.type = VN_BLOCK_INPORT, .name = u"Renamed"}); },
       {"A unmapBlock m/Out1 Outport #1", "B unmapBlock m/Out1 Outport #1",
        "A mapBlock m/Renamed Inport #1", "B mapBlock m/Renamed Inport #1",
        "A updateFPCMapping(rename) m/Renamed Inport #1",
        "B updateFPCMapping(rename) m/Renamed Inport #1", "B unmapBlock m/Renamed Inport #1",
        "A unmapBlock m/Renamed Inport #1", "A updateFPCMapping(rename) m/Out1 Outport #1",
        "B mapBlock m/Out1 Outport #1", "A mapBlock m/Out1 Outport #1"}},
      {"change a function name",
       first,
       "mapBlock m/Call FunctionCaller g",
       [&] { vn::edit::changeBlock(*model, call, {.functionName = u"g"}); },
       {"A unmapBlock m/Call FunctionCaller f", "B unmapBlock m/Call FunctionCaller f",
        "A mapBlock m/Call FunctionCaller g", "B mapBlock m/Call FunctionCaller f",
        "A mapBlock m/Call FunctionCaller f"}},
      {"move a root port the destination refuses",
       third,
       "updateFPCMapping(add) other/Out1 Outport #1",
       [&] { vn::edit::moveBlock(*model, out, *other); },
       {"D updateFPCMapping(add) other/Out1 Outport #1"}},
      {"move a root port the source refuses",
       second,
       "updateFPCMapping(remove) m/Out1 Outport #1",
       [&] { vn::edit::moveBlock(*model, out, *other); },
       {"D updateFPCMapping(add) other/Out1 Outport #1",
        "A updateFPCMapping(remove) m/Out1 Outport #1",
        "B updateFPCMapping(remove) m/Out1 Outport #1", "A updateFPCMapping(add) m/Out1 Outport #1",
        "D updateFPCMapping(remove) other/Out1 Outport #1"}},
  };
  const auto hooksHeard = [this] {
    std::vector<std::pair<std::multiset<double>, std::vector<std::string>>> heard;
    for (const RecordingMapping* mapping : {first, second, third})
      heard.emplace_back(mapping->mapped, mapping->arguments);
    return heard;
  };
  model->setDirty(false);
  other->setDirty(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = contents(*model);
    const auto otherBefore = contents(*other);
    const auto heardBefore = hooksHeard();
    log.clear();
    c.refusing->refuses = c.refused;
    EXPECT_EQ(raisedId(c.edit), "test:edits:Refused");
    c.refusing->refuses = {};
    EXPECT_EQ(log, c.heard);
    EXPECT_EQ(contents(*model), before);
    EXPECT_EQ(contents(*other), otherBefore);
    EXPECT_EQ(hooksHeard(), heardBefore);
    EXPECT_FALSE(model->isDirty());
    EXPECT_TRUE(other->isDirty());
  }
}

// Bad input is refused before any mapping hears of it, and changes neither model; a handle of
// another model's block is bad input for an edit of this one.
TEST_F(EditsTest, RefusedEditsChangeNothingAndTellNothing) {
  // A valid handle, but of a block in the other model, which is a different error from a handle
  // that names nothing.
  const double theirs = other->findBlock(nullptr, u"Out9")->getHandle();
  const double K = model->findBlock(Handle2Block(sub), u"K")->getHandle();
  // Sets up the name clash for moving Out1. A Gain will do, since names are unique across kinds of
  // block. It is added directly to the model, so the log stays empty.
  other->addBlock(spec(VN_BLOCK_GAIN, u"Out1"));
  // The refusals come from two layers: vantor:edit ids for a wrong block or destination,
  // vantor:model ids for a result the model itself would not accept.
  const struct {
    const char* what;
    std::function<void()> edit;
    const char* error;
  } cases[] = {
      {"remove another model's block", [&] { vn::edit::removeBlock(*model, theirs); },
       "vantor:edit:BlockOfAnotherModel"},
      {"change another model's block",
       [&] { vn::edit::changeBlock(*model, theirs, {.name = u"X"}); },
       "vantor:edit:BlockOfAnotherModel"},
      {"move another model's block", [&] { vn::edit::moveBlock(*model, theirs, *other); },
       "vantor:edit:BlockOfAnotherModel"},
      {"add into another model's block",
       [&] { vn::edit::addBlock(*model, spec(VN_BLOCK_GAIN, u"G"), theirs); },
       "vantor:edit:BlockOfAnotherModel"},
      {"remove what no handle names", [&] { vn::edit::removeBlock(*model, 1e9); },
       "vantor:edit:NoSuchBlock"},
      {"add a bad block", [&] { vn::edit::addBlock(*model, spec(VN_BLOCK_INPORT, u"In2")); },
       "vantor:model:BadPortNumber"},
      {"add into a block that holds none",
       [&] { vn::edit::addBlock(*model, spec(VN_BLOCK_GAIN, u"G"), K); },
       "vantor:model:NotASubsystem"},
      {"rename onto a taken name", [&] { vn::edit::changeBlock(*model, in, {.name = u"Out1"}); },
       "vantor:model:DuplicateBlockName"},
      {"a port number for a Gain",
       [&] { vn::edit::changeBlock(*model, in, {.type = VN_BLOCK_GAIN}); },
       "vantor:model:AttributeNotForType"},
      {"an Inport without a port number", [&] { vn::edit::changeBlock(*model, in, {.port = 0}); },
       "vantor:model:BadPortNumber"},
      {"a subsystem that would drop its blocks",
       [&] { vn::edit::changeBlock(*model, sub, {.type = VN_BLOCK_GAIN}); },
       "vantor:model:BlocksInsideNeedASubsystem"},
      {"move onto a name the destination uses", [&] { vn::edit::moveBlock(*model, out, *other); },
       "vantor:model:DuplicateBlockName"},
      {"move into its own model", [&] { vn::edit::moveBlock(*model, out, *model); },
       "vantor:edit:MoveIntoOwnModel"},
  };
  // All rows run on the same two models, so each one relies on the earlier ones having changed
  // nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = contents(*model);
    const auto otherBefore = contents(*other);
    EXPECT_EQ(raisedId(c.edit), c.error);
    EXPECT_EQ(contents(*model), before);
    EXPECT_EQ(contents(*other), otherBefore);
    // The streamed text is evaluated only when the check fails, that is when the log has a first
    // entry.
    EXPECT_TRUE(log.empty()) << log.front();
  }
}

TEST_F(EditsTest, NoticesComeBeforeEachHookWithItsTargetAndBlock) {
  // Writes into the same log as the mappings, so that the order of notices and hooks can be read
  // off it.
  vn::edit::setNoticeListener([this](const vn::edit::Notice& notice) {
    log.push_back("notice " + notice.hook + " on " + notice.target.getFullyQualifiedObexTypeName() +
                  " " + vn::utf16ToUtf8(notice.block.getFullPath()));
  });
  vn::edit::removeBlock(*model, out);
  // There is a notice for each mapping and each hook, not one for the whole edit: two hooks for
  // two mappings give four pairs.
  EXPECT_EQ(log, (Log{
                     "notice updateFPCMapping(remove) on Tests.RecordingMapping m/Out1",
                     "A updateFPCMapping(remove) m/Out1 Outport #1",
                     "notice updateFPCMapping(remove) on Tests.RecordingMapping m/Out1",
                     "B updateFPCMapping(remove) m/Out1 Outport #1",
                     "notice unmapBlock on Tests.RecordingMapping m/Out1",
                     "A unmapBlock m/Out1 Outport #1",
                     "notice unmapBlock on Tests.RecordingMapping m/Out1",
                     "B unmapBlock m/Out1 Outport #1",
                 }));
  log.clear();
  // A silent removal skips the notices as well as the hooks.
  vn::edit::removeBlock(*model, in, vn::edit::Removal::Silent);
  EXPECT_TRUE(log.empty());
}

// What hooks do to the model is theirs: a mapping a hook destroys hears no more, and a block a
// hook removes is not removed twice.
TEST_F(EditsTest, HooksMayDestroyMappingsAndBlocks) {
  // A comes before B in key order, so B is destroyed after the edit has begun to tell the mappings
  // and before its own turn. It must be skipped, not called through a stale pointer.
  first->duringNextHook = [this] { model->getMappingManager().destroyModelMapping("B"); };
  vn::edit::addBlock(*model, spec(VN_BLOCK_GAIN, u"G"));
  EXPECT_EQ(log, Log{"A mapBlock m/G Gain"});

  log.clear();
  // The hook removes the block directly, between two hooks of the same edit. The unmapBlock that
  // would follow has no block left to name, so it is not sent, and the edit ends without a second
  // removal. B is already gone here, so only A is heard.
  first->duringNextHook = [this] { model->removeBlock(*Handle2Block(out)); };
  vn::edit::removeBlock(*model, out);
  EXPECT_EQ(log, Log{"A updateFPCMapping(remove) m/Out1 Outport #1"});
  EXPECT_EQ(Handle2Block(out), nullptr);
}

TEST_F(EditsTest, LoadingAModelFileTellsNothing) {
  std::size_t notices = 0;
  // Counts notices because the loaded model has none of the recording mappings; the log would stay
  // empty in any case.
  vn::edit::setNoticeListener([&notices](const vn::edit::Notice&) { ++notices; });
  const auto loaded = vn::loadModelText(
      R"({"format": "vantor-model", "version": "1.0", "name": "loaded", "blocks": [
            {"type": "Inport", "name": "In1", "port": 1},
            {"type": "SubSystem", "name": "S", "blocks": [{"type": "Gain", "name": "G"}]}]})",
      "loaded.json");
  // Counts the Gain inside S too, so nested blocks were loaded as well and their adding went
  // untold.
  EXPECT_EQ(loaded->allBlocks().size(), 3u);
  EXPECT_EQ(notices, 0u);
}

TEST_F(EditsTest, PathsNameBlocksFromTheModelDown) {
  // A slash inside a name is doubled in the path, so this block is "m/a//b" and is not taken for a
  // block b inside a.
  model->addBlock(spec(VN_BLOCK_GAIN, u"a/b"));
  // A path begins with the model's name and has to end at a block. So "S/u" finds nothing, nor
  // does "m" alone or the empty path, nor a path that goes on below an Inport.
  const struct {
    const char16_t* path;
    const char16_t* found;  // nullptr: none
  } cases[] = {
      {u"m/S/u", u"m/S/u"},     {u"m/a//b", u"m/a//b"},
      {u"m/S", u"m/S"},         {u"S/u", nullptr},
      {u"m", nullptr},          {u"m/S/missing", nullptr},
      {u"other/Out9", nullptr}, {u"m/S/u/deeper", nullptr},
      {u"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(vn::utf16ToUtf8(c.path));
    // Compares the full path of the block found, so lookup and getFullPath() have to agree on the
    // doubled slash.
    if (c.found)
      EXPECT_EQ(vn::edit::blockAtPath(*model, c.path).getFullPath(), c.found);
    else
      EXPECT_EQ(raisedId([&] { vn::edit::blockAtPath(*model, c.path); }),
                "vantor:edit:NoBlockAtPath");
  }
}

}  // namespace
