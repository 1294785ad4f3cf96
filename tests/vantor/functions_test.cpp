// Functions that blocks define and call, as the host answers for them.
#include "vantor/functions.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"
#include "vantor/codespecifications.hpp"
#include "vantor/modelfile.hpp"
#include "vantor/script.hpp"
#include "vantor/text.hpp"

namespace {

// Tests address the blocks by position: Adder is 0, Split 1, CallAdd 2, CallRemote 3, Tick 4,
// Plain 5 and Former 6. Tock lies inside Plain and takes no number. CallAdd lists no arguments,
// remote is defined nowhere in the model, and Former has a function name without being a function
// block; several tests depend on these gaps.
constexpr const char* kModel = R"({"format": "vantor-model", "version": "1.0", "name": "fns",
  "blocks": [
    {"type": "SubSystem", "name": "Adder", "isVantorFunction": true, "functionName": "add",
     "inputArguments": ["a", "b"], "outputArguments": ["sum"]},
    {"type": "SubSystem", "name": "Split", "isVantorFunction": true, "functionName": "split",
     "inputArguments": ["x"], "outputArguments": ["hi", "lo"]},
    {"type": "FunctionCaller", "name": "CallAdd", "functionName": "add"},
    {"type": "FunctionCaller", "name": "CallRemote", "functionName": "remote",
     "inputArguments": ["p"]},
    {"type": "Inport", "name": "Tick", "port": 1, "outputFunctionCall": true},
    {"type": "SubSystem", "name": "Plain", "blocks": [{"type": "Inport", "name": "Tock", "port": 1,
     "outputFunctionCall": true}]},
    {"type": "SubSystem", "name": "Former", "functionName": "gone"}
  ]})";

class FunctionsTest : public ::testing::Test {
 protected:
  std::unique_ptr<VNRootBD> model = vn::loadModelText(kModel, "fns.json");
  // The index is looked up in the current block list, so removing a block shifts the numbers of
  // those after it.
  VNBlock& block(int index) const {
    return vantor_test::blockAt(model->blocks(), static_cast<std::size_t>(index));
  }

  // Asks through the script function, which identifies the block by its handle. The flag asks for
  // a function without a return value, so a single output becomes a pointer argument.
  std::string defaultPrototype(const VNBlock& b, bool noReturnedValue) const {
    std::vector<qvArray> out;
    vnsvFEVAL(
        "tessal.mapping.internal.VantorFunctionMapping.createDefaultFunctionPrototypeFromBlock", 1,
        out, {qvArray::scalar(b.getHandle()), qvArray::logical(noReturnedValue)});
    return out.at(0).toUtf8();
  }
};

TEST_F(FunctionsTest, KindTests) {
  EXPECT_EQ(GraphicalClasses::getFunctionName(&block(2)), "add");
  EXPECT_EQ(GraphicalClasses::getFunctionName(&block(4)), "");
  EXPECT_TRUE(SubsystemBlock::GetIsVantorFunctionBlock(&block(0)));
  EXPECT_FALSE(SubsystemBlock::GetIsVantorFunctionBlock(&block(5)));
  EXPECT_TRUE(MappingServicesUtil::isValidVantorFcnBlk(&block(0)));
  EXPECT_FALSE(MappingServicesUtil::isValidVantorFcnBlk(&block(2)));
  EXPECT_TRUE(MappingServicesUtil::isValidFcnCallerBlk(&block(2)));
  EXPECT_FALSE(MappingServicesUtil::isValidFcnCallerBlk(&block(0)));
  // The block's own answer must agree with the two kind tests for every top-level block, including
  // those that are neither kind.
  for (int index : {0, 1, 2, 3, 4, 5, 6})
    EXPECT_EQ(block(index).definesOrCallsFunction(),
              MappingServicesUtil::isValidVantorFcnBlk(&block(index)) ||
                  MappingServicesUtil::isValidFcnCallerBlk(&block(index)))
        << index;
  EXPECT_TRUE(IsGrRootInportFcnCall(&block(4)));
  // Tock has the same settings as Tick but sits inside a subsystem, and only ports of the root
  // graph count.
  EXPECT_FALSE(IsGrRootInportFcnCall(block(5).children().front().get())) << "not in the root graph";
}

TEST_F(FunctionsTest, BlocksOfAFunctionFollowTheModel) {
  std::vector<VNBlock*> blocks;
  MappingServicesUtil::getBlocksAssociatedWithFunctionName("add", model.get(), blocks);
  EXPECT_EQ(blocks, (std::vector<VNBlock*>{&block(0), &block(2)}));
  // CallAdd still calls add, so its mapping has to stay; remote has no user besides CallRemote.
  EXPECT_FALSE(MappingServicesUtil::canFunctionMappingBeDeleted(model.get(), u"add", &block(0)));
  EXPECT_TRUE(MappingServicesUtil::canFunctionMappingBeDeleted(model.get(), u"remote", &block(3)));

  model->removeBlock(block(2));
  // Emptied first so that the result shows only what the second query finds.
  blocks.clear();
  MappingServicesUtil::getBlocksAssociatedWithFunctionName("add", model.get(), blocks);
  EXPECT_EQ(blocks, (std::vector<VNBlock*>{&block(0)}));
  EXPECT_TRUE(MappingServicesUtil::canFunctionMappingBeDeleted(model.get(), u"add", &block(0)));
}

TEST_F(FunctionsTest, TheIndexCountsUsersAndKeepsTheFirstFunctionBlock) {
  // Counts the block that defines the function and the one that calls it alike.
  EXPECT_EQ(model->countBlocksWithFunction(u"add"), 2u);
  EXPECT_EQ(model->countBlocksWithFunction(u"nothing"), 0u);
  EXPECT_EQ(model->countBlocksWithFunction(u"gone"), 0u) << "a function name on no function block";
  EXPECT_EQ(model->findFunctionBlock(u"add"), &block(0));
  EXPECT_EQ(model->findFunctionBlock(u"remote"), nullptr) << "only called";
  VNBlockSpec second;
  second.type = VN_BLOCK_SUBSYSTEM;
  second.name = u"Adder2";
  second.isVantorFunction = true;
  second.functionName = u"add";
  VNBlock& adder2 = model->addBlock(second);
  EXPECT_EQ(model->findFunctionBlock(u"add"), &block(0)) << "the first added wins";
  model->removeBlock(block(0));
  // With the first definition gone the later one takes its place. The count is still 2, now Adder2
  // and CallAdd.
  EXPECT_EQ(model->findFunctionBlock(u"add"), &adder2);
  EXPECT_EQ(model->countBlocksWithFunction(u"add"), 2u);
}

// A function's mapping may go when no block but the given one defines or calls the function.
TEST_F(FunctionsTest, FunctionMappingsMayGoWithTheirLastBlock) {
  VNRootBD other(u"other");
  VNBlockSpec caller;
  caller.type = VN_BLOCK_FUNCTION_CALLER;
  caller.name = u"CallRemote";
  caller.functionName = u"remote";
  // Calls a function of the same name, but from another model, so it must not pass for the last
  // user in the model under test.
  const VNBlock& foreignCaller = other.addBlock(caller);
  struct Case {
    const char16_t* function;
    const VNBlock* block;
    bool deletable;
  };
  const Case cases[] = {
      {u"add", &block(0), false},          // a caller is left
      {u"remote", &block(3), true},        // its only caller
      {u"remote", &block(0), false},       // another block calls it
      {u"remote", nullptr, false},         // no block
      {u"remote", &foreignCaller, false},  // a block of another model
      {u"unknown", &block(0), true},       // nobody uses it
      {u"", &block(4), true},              // no function
      {u"gone", &block(6), true},          // named by a SubSystem that is no function block
  };
  for (const Case& c : cases)
    EXPECT_EQ(MappingServicesUtil::canFunctionMappingBeDeleted(model.get(), c.function, c.block),
              c.deletable)
        << vn::utf16ToUtf8(c.function);
  // Without a model nothing can still use the function, so the mapping may go.
  EXPECT_TRUE(MappingServicesUtil::canFunctionMappingBeDeleted(nullptr, u"add", &block(0)));
}

TEST_F(FunctionsTest, TheModelTellsWhetherItHasFunctionsAtAll) {
  EXPECT_TRUE(model->definesOrCallsFunctions());
  // Removes from the highest index down, so the positions still to be removed do not shift.
  for (int index : {3, 2, 1, 0}) model->removeBlock(block(index));
  EXPECT_FALSE(model->definesOrCallsFunctions()) << "the SubSystem Former defines nothing";
  VNBlockSpec caller;
  caller.type = VN_BLOCK_FUNCTION_CALLER;
  caller.name = u"CallLater";
  caller.functionName = u"later";
  // A caller is enough for a yes, even though no block defines the function it names.
  model->addBlock(caller);
  EXPECT_TRUE(model->definesOrCallsFunctions());
}

TEST_F(FunctionsTest, DefaultPrototypes) {
  // A single output becomes the return value unless the flag forbids it, as the next line shows
  // with *sum.
  EXPECT_EQ(defaultPrototype(block(0), false), "sum = add(a, b)");
  EXPECT_EQ(defaultPrototype(block(0), true), "add(a, b, *sum)");
  // With two outputs neither can be the return value, so both become pointer arguments even though
  // the flag is off.
  EXPECT_EQ(defaultPrototype(block(1), false), "split(x, *hi, *lo)");
  // CallAdd has no arguments of its own and gets them from Adder. CallRemote finds no definition
  // and falls back on its own list.
  EXPECT_EQ(defaultPrototype(block(2), false), "sum = add(a, b)")
      << "a caller takes its function's arguments";
  EXPECT_EQ(defaultPrototype(block(3), false), "remote(p)")
      << "a caller of another model's function";
  std::vector<qvArray> out;
  // Tick has a valid handle but neither defines nor calls a function.
  EXPECT_EQ(
      vantor_test::raisedId([&] {
        vnsvFEVAL(
            "tessal.mapping.internal.VantorFunctionMapping.createDefaultFunctionPrototypeFromBlock",
            1, out, {qvArray::scalar(block(4).getHandle()), qvArray::logical(false)});
      }),
      "vantor:script:NotAFunctionBlock");
}

TEST_F(FunctionsTest, CodeArgumentsFollowThePrototype) {
  struct Case {
    int block;
    const char* prototype;
    std::vector<std::u16string> inputs, outputs;
  };
  // The names come back in the order of the prototype, not of the block: "add(b, a)" gives b
  // before a, and *lo before *hi gives lo first. A return value and a starred argument both count
  // as outputs. A prototype may also leave arguments out, so "add()" gives two empty lists.
  const Case cases[] = {
      {0, "sum = add(b, a)", {u"b", u"a"}, {u"sum"}},
      {0, "add(a, b, *sum)", {u"a", u"b"}, {u"sum"}},
      {1, "split(x, *lo, *hi)", {u"x"}, {u"lo", u"hi"}},
      {2, "add()", {}, {}},  // a caller takes its function's arguments
  };
  for (const Case& c : cases) {
    std::vector<qvArray> out;
    vnsvFEVAL("tessal.mapping.internal.VantorFunctionMapping.getCodeInputOutputArguments", 2, out,
              {qvArray::text(block(c.block).getFullSID()), qvArray::text(c.prototype)});
    // The first output holds the inputs and the second the outputs.
    EXPECT_EQ(out.at(0).toTextVector(), c.inputs) << c.prototype;
    EXPECT_EQ(out.at(1).toTextVector(), c.outputs) << c.prototype;
  }
}

TEST_F(FunctionsTest, CodeArgumentsRefuseWhatTheyCannotMatch) {
  struct Case {
    std::string sid;
    const char* prototype;
    const char* error;
  };
  // The first two name a real function block and fail on the prototype, through an unknown
  // argument and an unclosed parenthesis. The others have a well-formed prototype and fail on the
  // block: one that is no function block, another model, a number not in use and a text that is no
  // block id at all.
  const Case cases[] = {
      {block(0).getFullSID(), "add(a, c)", "tessaldictionary:mapping:ArgumentNotAFunctionArgument"},
      {block(0).getFullSID(), "add(a", "tessaldictionary:mapping:PrototypeSyntaxError"},
      {block(4).getFullSID(), "f()", "vantor:script:NoFunctionBlockWithSID"},
      {"other:1", "f()", "vantor:script:NoFunctionBlockWithSID"},
      {"fns:999", "f()", "vantor:script:NoFunctionBlockWithSID"},
      {"no colon", "f()", "vantor:script:NoFunctionBlockWithSID"},
  };
  for (const Case& c : cases) {
    std::vector<qvArray> out;
    EXPECT_EQ(vantor_test::raisedId([&] {
                vnsvFEVAL(
                    "tessal.mapping.internal.VantorFunctionMapping.getCodeInputOutputArguments", 2,
                    out, {qvArray::text(c.sid), qvArray::text(c.prototype)});
              }),
              c.error)
        << c.sid << " " << c.prototype;
  }
}

TEST_F(FunctionsTest, ArgumentsOnlyWhereFunctionsAre) {
  const std::string bad = R"({"format": "vantor-model", "version": "1.0", "name": "m",
    "blocks": [{"type": "Gain", "name": "G", "inputArguments": ["u"]}]})";
  const vn::Diagnostic error = vantor_test::raised([&] { vn::loadModelText(bad, "bad.json"); });
  // An empty diagnostic would mean that the load succeeded, and then there would be no message to
  // look into.
  ASSERT_FALSE(error.empty());
  // The message has to name the offending field, so that the author of a model file can find it.
  EXPECT_NE(error.message().find("inputArguments"), std::string::npos) << error.message();
  // A caller may have arguments, so this one is refused only because the name u occurs twice.
  const std::string twice = R"({"format": "vantor-model", "version": "1.0", "name": "m",
    "blocks": [{"type": "FunctionCaller", "name": "C", "functionName": "f", "inputArguments": ["u", "u"]}]})";
  EXPECT_EQ(vantor_test::raisedId([&] { vn::loadModelText(twice, "twice.json"); }),
            "vantor:modelfile:BadValue");
  // Saving, loading and saving again must give the same text. The comparison is with the saved
  // form and not with the literal above, whose layout may differ.
  EXPECT_EQ(vn::modelToText(*vn::loadModelText(vn::modelToText(*model), "again.json")),
            vn::modelToText(*model));
}

}  // namespace
