/*
 * Tests the cache of step function arguments that belongs to a model mapping, filled either from a
 * prototype text or from the model's root ports. Each test starts from the same small model, runs
 * one of the two populations and compares the entries as flat strings. Replaced script functions
 * show which answers are converted and which are refused, and failing populations show what stays
 * in the cache. The last test puts the same questions through the text queries of MappingUtils,
 * which need no cache.
 */
#include <stdexcept>

#include <vantor/script.hpp>

#include "Fixture.hpp"
#include "mapping/MappingUtils.hpp"
#include "mapping/StepArgumentCache.hpp"

namespace codemapping_cpp::testing {
namespace {

// Root ports In1, a composite port "Bus" of three blocks (two stand for the same element),
// a gain in between, and Out1; the cache belongs to the fixture's model mapping.
class CachedArgSpecsTest : public MappingFixture {
 protected:
  void SetUp() override {
    // The base fixture has to be set up first, since the blocks go into its model and the cache
    // comes from its mapping.
    MappingFixture::SetUp();
    // The space is deliberate: prototypes below write In1, which matches the normalized form of
    // this name.
    model->addBlock({.type = VN_BLOCK_INPORT, .name = u"In 1", .portNumber = 1});
    model->addBlock({.type = VN_BLOCK_INPORT,
                     .name = u"a",
                     .portNumber = 2,
                     .compositePort = u"Bus",
                     .element = u"a"});
    model->addBlock({.type = VN_BLOCK_GAIN, .name = u"K"});
    // Repeats port 2 and element "a", so the port population must not give it an entry of its own.
    model->addBlock({.type = VN_BLOCK_INPORT,
                     .name = u"a2",
                     .portNumber = 2,
                     .compositePort = u"Bus",
                     .element = u"a"});
    model->addBlock({.type = VN_BLOCK_INPORT,
                     .name = u"b",
                     .portNumber = 2,
                     .compositePort = u"Bus",
                     .element = u"b"});
    model->addBlock({.type = VN_BLOCK_OUTPORT, .name = u"Out1", .portNumber = 1});
    cache().setRootBd(model.get());
  }

  CachedArgSpecs& cache() { return mapping->getCachedArgSpecs(); }

  // "position:type:port:name:qualifier:category" of every spec, by position.
  std::vector<std::string> shown() {
    std::vector<std::string> specs;
    for (std::size_t i = 0; i < cache().GetNumArgs(); ++i) {
      // GetArg counts from 0 while the position in the spec counts from 1. A null entry is shown
      // as "missing" instead of being dereferenced.
      const gxlCPPFcnProtoCtrlArgSpec* spec = cache().GetArg(i);
      specs.push_back(spec ? std::to_string(spec->position) + ":" +
                                 std::to_string(spec->objectType) + ":" +
                                 std::to_string(spec->portIndex) + ":" + spec->GetArgName() + ":" +
                                 spec->GetQualifier() + ":" + std::to_string(spec->category)
                           : "missing");
    }
    return specs;
  }
};

TEST_F(CachedArgSpecsTest, TheStepPopulationFollowsThePrototype) {
  cache().PopulateStepArgSpecData("Out1 = step(const * In1, & a, const & b)");
  // The return value takes position 1 and the arguments follow from 2. Both a and b have port
  // index 1, because they are elements of the composite port numbered 2. A lone "&" is reported as
  // the qualifier "none" and shows only in category 2, while "const &" is kept as text.
  EXPECT_EQ(shown(), (std::vector<std::string>{"1:1:0:Out1:none:1", "2:0:0:In1:const *:0",
                                               "3:0:1:a:none:2", "4:0:1:b:const &:2"}));
  ASSERT_NE(cache().GetArgSpec(CPP_FCN_PROTO_CTRL_OUTPORT, 0), nullptr);
  EXPECT_EQ(cache().GetArgSpec(CPP_FCN_PROTO_CTRL_OUTPORT, 0)->GetArgName(), "Out1");
  // Duplicate port indices resolve to the earliest entry.
  EXPECT_EQ(cache().GetArgSpec(CPP_FCN_PROTO_CTRL_INPORT, 1)->GetArgName(), "a");
  // Unknown ports and positions past the end give null, unlike the name lookup below, which
  // throws.
  EXPECT_EQ(cache().GetArgSpec(CPP_FCN_PROTO_CTRL_INPORT, 9), nullptr);
  EXPECT_EQ(cache().GetArg(4), nullptr);
  // This population fills no names.
  EXPECT_THROW(cache().GetNormalizedPortName(0), std::out_of_range);
}

TEST_F(CachedArgSpecsTest, NoArgumentsLeaveTheCacheEmpty) {
  cache().PopulateStepArgSpecData("step()");
  EXPECT_TRUE(cache().isEmpty());
  // An empty prototype still yields entries here, because this population walks the model's ports
  // rather than the text.
  cache().PopulateArgSpecData("");
  EXPECT_FALSE(cache().isEmpty());
  MappingUtils::fireEventClearCache(cache());
  EXPECT_TRUE(cache().isEmpty());
  // Clearing drops the entries but keeps the model, so the cache can be populated again without
  // binding it anew.
  EXPECT_EQ(cache().getRootBd(), model.get());
}

TEST_F(CachedArgSpecsTest, ThePortPopulationCountsACompositeElementOnce) {
  cache().PopulateArgSpecData("");
  // Inports come first, then outports. The block a2 is skipped, so b gets position 3 and Out1
  // position 4; with no prototype to read, names and qualifiers stay empty.
  EXPECT_EQ(shown(),
            (std::vector<std::string>{"1:0:0:::1", "2:0:1:::1", "3:0:1:::1", "4:1:0:::1"}));
  const std::vector<std::string> names = {
      cache().GetNormalizedPortName(0), cache().GetNormalizedPortName(1),
      cache().GetNormalizedPortName(2), cache().GetNormalizedPortName(3)};
  EXPECT_EQ(names, (std::vector<std::string>{"In1", "a", "b", "Out1"}));
  EXPECT_THROW(cache().GetNormalizedPortName(4), std::out_of_range);

  cache().PopulateArgSpecData("step(* In1, a, & b, Out1)");
  // The text now supplies names and qualifiers, but the category stays 1 even for "* In1", where
  // the step population derives it from the argument.
  EXPECT_EQ(shown(), (std::vector<std::string>{"1:0:0:In1:*:1", "2:0:1:a:none:1", "3:0:1:b:none:1",
                                               "4:1:0:Out1:none:1"}));
}

TEST_F(CachedArgSpecsTest, ScriptAnswersAreConvertedOrRefused) {
  const std::string numArgs = "tessal.mapping.internal.StepFunctionUtils.getNumArgs";
  {
    vn::ScopedScriptFunction category("tessal.mapping.internal.StepFunctionUtils.getCategory",
                                      [](int, const std::vector<qvArray>&) {
                                        return std::vector<qvArray>{qvArray::text("Array")};
                                      });
    cache().PopulateStepArgSpecData("step(In1)");
    // An unqualified In1 normally has category 1, so the 2 can only come from the replaced answer
    // "Array".
    EXPECT_EQ(cache().GetArg(0)->category, 2u);
  }
  // The class of the answer decides, not its value: a double 2 is refused although it is a whole
  // number.
  const std::pair<qvArray, std::string> wrong[] = {
      {qvArray::scalar(2), "qvDOUBLE_ARRAY"},
      {qvArray::text("2"), "qvCHARACTER_ARRAY"},
      {qvArray::cell(1, 1), "qvCELL_ARRAY"},
  };
  for (const auto& [answer, className] : wrong) {
    vn::ScopedScriptFunction count(numArgs, [answer](int, const std::vector<qvArray>&) {
      return std::vector<qvArray>{answer};
    });
    try {
      cache().PopulateStepArgSpecData("step(In1)");
      // Records the failure without leaving the loop, so the remaining answers are still tried.
      ADD_FAILURE() << className << " was accepted";
    } catch (const vn::IException& error) {
      EXPECT_EQ(
          error.diagnostic().message(),
          "QNCall_NoThrow: Expected type is qvINT32_ARRAY, but qvArray has type " + className);
    }
  }
  // A text answer of another class is the empty text.
  vn::ScopedScriptFunction name(
      "tessal.mapping.internal.StepFunctionUtils.getArgName",
      [](int, const std::vector<qvArray>&) { return std::vector<qvArray>{qvArray::scalar(1)}; });
  cache().PopulateStepArgSpecData("step(In1)");
  EXPECT_EQ(cache().GetArg(0)->GetArgName(), "");
}

TEST_F(CachedArgSpecsTest, AFailureKeepsWhatWasFoundBefore) {
  // The second argument names no port of the model.
  EXPECT_THROW(cache().PopulateStepArgSpecData("step(In1, Nowhere)"), vn::IException);
  // In1 was resolved and stored before Nowhere failed, and the exception does not roll it back.
  EXPECT_EQ(shown(), (std::vector<std::string>{"1:0:0:In1:none:1"}));
  EXPECT_THROW(cache().PopulateArgSpecData("step(In1"), vn::IException);
  // The entry for In1 from the step above is gone too, so this population empties the cache before
  // it fails on the unclosed parenthesis.
  EXPECT_TRUE(cache().isEmpty());
}

TEST_F(CachedArgSpecsTest, TextQueriesAnswerThroughTheMappingFamily) {
  const std::string prototype = "Out1 = step(const * In1)";
  std::string text;
  std::int32_t number = 0;
  MappingUtils::getStepFunctionNumArgs(prototype, number);
  EXPECT_EQ(number, 2);
  // Positions count from 1 and include the return value, so In1 is argument 2.
  MappingUtils::getStepFunctionArgName(prototype, 2, text);
  EXPECT_EQ(text, "In1");
  MappingUtils::getStepFunctionQualifier(prototype, 2, text);
  EXPECT_EQ(text, "const *");
  MappingUtils::getStepFunctionArgCategory(prototype, 2, text);
  EXPECT_EQ(text, "Pointer");
  // Object type and port number depend on the model, so these two queries also take its handle.
  MappingUtils::getStepFunctionVNObjectType(model->getHandle(), prototype, 1, text);
  EXPECT_EQ(text, "Outport");
  MappingUtils::getStepFunctionPortNum(model->getHandle(), prototype, 2, number);
  // This is the port number, counted from 1; the cached spec of the same port holds index 0.
  EXPECT_EQ(number, 1);
  EXPECT_THROW(MappingUtils::getStepFunctionArgName(prototype, 3, text), vn::IException);
  // A failing query leaves the output alone: the text is still the answer to the object type
  // query.
  EXPECT_EQ(text, "Outport");
}

}  // namespace
}  // namespace codemapping_cpp::testing
