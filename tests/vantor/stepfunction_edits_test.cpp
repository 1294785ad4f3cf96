// The host's edits of the step function's arguments and its prototype for code generation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.hpp"
#include "vantor/edits.hpp"
#include "vantor/model.hpp"
#include "vantor/modelfile.hpp"
#include "vantor/script.hpp"

namespace {

using vantor_test::raisedId;

const std::string kFamily = "tessal.mapping.internal.StepFunctionMapping.";

class StepFunctionEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    model = vn::loadModelText(R"({"format": "vantor-model", "version": "1.0", "name": "edits",
      "blocks": [
        {"type": "Inport", "name": "In 1", "port": 1},
        {"type": "Inport", "name": "Tick", "port": 2, "outputFunctionCall": true},
        {"type": "Gain", "name": "K"},
        {"type": "Outport", "name": "Out1", "port": 1},
        {"type": "Outport", "name": "2nd", "port": 2}
      ]})",
                              "edits.json");
  }

  static std::string call(const std::string& edit, const std::vector<qvArray>& inputs) {
    std::vector<qvArray> outputs;
    vnsvFEVAL(kFamily + edit, 1, outputs, inputs);
    return outputs.at(0).toUtf8();
  }
  static std::string add(const std::string& prototype, const std::string& path) {
    return call("addPortToMapping", {qvArray::text(prototype), qvArray::text(path)});
  }
  static std::string remove(const std::string& prototype, const std::string& path) {
    return call("removePortFromMapping", {qvArray::text(prototype), qvArray::text(path)});
  }
  std::string update(const std::string& prototype) const {
    return call("updateMapping", {qvArray::scalar(model->getHandle()), qvArray::text(prototype)});
  }

  std::unique_ptr<VNRootBD> model;
};

// An inport is appended by value, an outport through a pointer, named by the block name
// reduced to identifier characters; the rest of the text stays as written.
TEST_F(StepFunctionEdits, AddingAPortAppendsItsArgumentOnce) {
  const struct {
    std::string prototype, path, after;
  } cases[] = {
      {"step()", "edits/In 1", "step(In1)"},
      {"step( )", "edits/Out1", "step(*Out1 )"},
      {"y = step(const * u)", "edits/Out1", "y = step(const * u, *Out1)"},
      {"step(In1)", "edits/In 1", "step(In1)"},
      {"Out1 = step()", "edits/Out1", "Out1 = step()"},
  };
  for (const auto& c : cases) EXPECT_EQ(add(c.prototype, c.path), c.after) << c.prototype;
}

// The argument or output that names the port goes; a prototype without it stays as it is.
// A model file opened twice gives two models of one name: a port that only the newer one has is
// still found.
TEST_F(StepFunctionEdits, APortOfTheNewerOfTwoModelsOfOneNameIsFound) {
  const auto newer = vn::loadModelText(R"({"format": "vantor-model", "version": "1.0",
    "name": "edits", "blocks": [{"type": "Outport", "name": "Extra", "port": 1}]})",
                                       "newer.json");
  EXPECT_EQ(add("step()", "edits/Extra"), "step(*Extra)");
  EXPECT_EQ(raisedId([] { add("step()", "edits/Nowhere"); }), "vantor:edit:NoBlockAtPath");
}

TEST_F(StepFunctionEdits, RemovingAPortDropsItsArgumentOrOutput) {
  const struct {
    std::string prototype, after;
  } cases[] = {
      {"step(In1,  *Out1)", "step(In1)"}, {"step(*Out1, In1)", "step(In1)"},
      {"Out1 = step(In1)", "step(In1)"},  {"step(In1)", "step(In1)"},
      {"step(*Out1)", "step()"},
  };
  for (const auto& c : cases) EXPECT_EQ(remove(c.prototype, "edits/Out1"), c.after) << c.prototype;
}

TEST_F(StepFunctionEdits, UpdatingDropsWhatNamesNoRootPort) {
  EXPECT_EQ(update("y = step(In1, * Gone, const * Out1)"), "step(In1, const * Out1)");
  EXPECT_EQ(update("step(In1,   Out1)"), "step(In1,   Out1)") << "unchanged, as written";
  model->removeBlock(vn::edit::blockAtPath(*model, u"edits/Out1"));
  EXPECT_EQ(update("step(In1, Out1)"), "step(In1)") << "the model as it is now";
}

// Without a mapping the step function is the default one, with every data port: inports by
// value, outports through pointers, function-call inports left out; the answer is the same
// every time.
TEST_F(StepFunctionEdits, ThePrototypeForCodeGenerationNamesEveryDataPort) {
  model->removeBlock(vn::edit::blockAtPath(*model, u"edits/2nd"));
  const auto forCodeGen = [this] {
    return call("syncPrototypeForCppCodeGen", {qvArray::scalar(model->getHandle())});
  };
  EXPECT_EQ(forCodeGen(), "step(In1, *Out1)");
  EXPECT_EQ(forCodeGen(), "step(In1, *Out1)");
}

// Every bad input is a diagnostic naming the problem, the prototype's with its column.
TEST_F(StepFunctionEdits, BadInputsAreDiagnostics) {
  const struct {
    std::string what, id;
    std::function<void()> edit;
  } cases[] = {
      {"a bad prototype", "tessaldictionary:mapping:PrototypeSyntaxError",
       [] { add("step(In1", "edits/In 1"); }},
      {"a block that is no port", "tessaldictionary:mapping:NotARootPort",
       [] { add("step()", "edits/K"); }},
      {"a model that is not loaded", "tessaldictionary:mapping:NotARootPort",
       [] { remove("step()", "other/In1"); }},
      {"no block at the path", "vantor:edit:NoBlockAtPath",
       [] { remove("step()", "edits/Nothing"); }},
      {"a port no argument can name", "tessaldictionary:mapping:PortNotNameable",
       [] { add("step()", "edits/2nd"); }},
      {"a handle of no model", "tessaldictionary:mapping:NotAModel",
       [] {
         call("updateMapping", {qvArray::scalar(-7), qvArray::text("step()")});
       }},
      {"too few inputs", "vantor:script:WrongArgumentCount",
       [] { call("syncPrototypeForCppCodeGen", {}); }},
  };
  for (const auto& c : cases) EXPECT_EQ(raisedId(c.edit), c.id) << c.what;
}

}  // namespace
