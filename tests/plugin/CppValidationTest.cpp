// The host's validation function on the example's mapping, one fault at a time.
#include <string>
#include <utility>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/feature.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/script.hpp>
#include <vantor/validation.hpp>

#include "Fixture.hpp"

namespace codemapping_cpp::testing {
namespace {

// Loads the example model, changes properties of its C++ mapping by path, runs the host's
// validation function through the script interface and compares the whole message. A change names
// its property in the same form as a problem's path, so the expected text usually points at the
// place that was changed. Changes go into the live model, and tests with many cases therefore call
// SetUp again to get an unchanged one. Variants that must pass come first, then the faults with
// their exact messages, then reporting order, switched-off features and freedom from side effects.
struct Answer {
  bool passed;
  std::string message;
};

// One property set by path, as in "OutputFunctionMappings(1).Prototype".
struct Change {
  std::string path;
  qvArray value;
};

// The element of an object array at a 1-based index, as a 1-by-1 object value.
qvArray elementOf(const qvArray& objects, std::size_t number) {
  // The new value refers to the object in the array instead of standing for a separate one, which
  // is how a change made through it reaches the mapping. The number starts at 1, so 1 reads slot
  // 0.
  qvArray element = qvArray::objects(objects.objectClass(), 1, 1);
  element.setObject(0, objects.objectRef(number - 1));
  return element;
}

class CppValidationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QNInitialize_codemapping_cpp(nullptr);
    model = vn::loadModelFile(std::string(EXAMPLES_DIR) + "/controller.model.json");
  }

  // Looked up on each call, because SetUp replaces the model and an earlier value would belong to
  // the old one.
  qvArray mappingValue() const {
    return model->getMappingManager().getActiveModelMapping(CppModelMapping::getKey())->toM();
  }

  void set(const Change& change) const {
    qvArray object = mappingValue();
    std::string rest = change.path;
    // Each turn steps into the segment before the first dot; what is left without a dot is the
    // property to set. For "VantorFunctionCallerMappings(1).MappedTo.Prototype" two turns reach
    // the prototype object, and "Prototype" is then set on it. A path without a dot would set a
    // property of the mapping itself.
    for (auto dot = rest.find('.'); dot != std::string::npos; dot = rest.find('.')) {
      object = step(object, rest.substr(0, dot));
      rest = rest.substr(dot + 1);
    }
    vn::mi::setProperty(object, rest, change.value);
  }

  // "Name" or "Name(3)".
  static qvArray step(const qvArray& object, const std::string& segment) {
    // Without a bracket, find gives npos and substr takes the whole segment.
    const auto open = segment.find('(');
    const qvArray value = vn::mi::getProperty(object, segment.substr(0, open));
    if (open == std::string::npos) return value;
    // The conversion stops at the closing bracket: from "Name(3)" it gets "3)" and gives 3.
    return elementOf(value, std::stoul(segment.substr(open + 1)));
  }

  // Asks the script function for two outputs, the verdict and the text. Since at() throws when
  // fewer come back, a short answer fails the test instead of reading past the end.
  Answer validate(const char* stage = "finalvalidation") const {
    std::vector<qvArray> outputs;
    vnsvFEVAL(vn::validation::kRunCppValidation, 2, outputs,
              {qvArray::scalar(model->getHandle()), qvArray::text(stage)});
    return {outputs.at(0).toLogical(), outputs.at(1).toUtf8()};
  }

  // Declared ahead of the model and so destroyed after it; a repeated SetUp replaces the model but
  // not this member.
  const KeptFeatureLevels keptLevels;  // the example sets some
  std::unique_ptr<VNRootBD> model;
};

qvArray text(const char* value) { return qvArray::text(value); }

TEST_F(CppValidationTest, TheExampleMappingPasses) {
  const Answer answer = validate();
  EXPECT_TRUE(answer.passed) << answer.message;
  EXPECT_EQ(answer.message, "");
  // The answer's type: a logical, then a char row.
  std::vector<qvArray> outputs;
  // Calls the function directly because Answer no longer tells the types of the outputs; this also
  // runs the validation with "codegen" instead of the default stage.
  vnsvFEVAL(vn::validation::kRunCppValidation, 2, outputs,
            {qvArray::scalar(model->getHandle()), text("codegen")});
  EXPECT_EQ(outputs.at(0).type(), qvArray::Type::Logical);
  EXPECT_EQ(outputs.at(1).type(), qvArray::Type::Char);
}

TEST_F(CppValidationTest, SoundVariantsPass) {
  // The variants sit close to the faults of the next test: a step prototype may leave out ports,
  // as "Torque = output()" does with Speed; "const" may stand after the "*" of an output; an empty
  // class name, namespace, one-shot prototype or topic passes; and the XML tag mode passes once
  // its path is filled in.
  const std::vector<std::vector<Change>> variants = {
      {{"CppClassReference.ClassName", text("")}, {"CppClassReference.ClassNamespace", text("")}},
      {{"CppClassReference.ClassNamespace", text("vehicle::drive::v2")}},
      {{"CppClassReference.ClassName", text("_controller")}},
      {{"OneShotFunctionMappings(1).Prototype", text("$R_initialize")}},
      {{"OneShotFunctionMappings(1).Prototype", text("")}},
      {{"OutputFunctionMappings(1).Prototype", text("output(const Speed, * Torque)")}},
      {{"OutputFunctionMappings(1).Prototype", text("(& Speed, * const Torque)")}},
      {{"OutputFunctionMappings(1).Prototype", text("Torque = output()")}},
      {{"VantorFunctionCallerMappings(1).MappedTo.Prototype", text("limitTorque(x, * y)")}},
      {{"VantorFunctionCallerMappings(1).MappedTo.Prototype", text("limitTorque(const & x, * y)")}},
      {{"Outports(1).MessageCustomization.ReaderWriterPath", text("<writer name=\"torque\"/>")},
       {"Outports(1).MessageCustomization.ConfigurationMode", text("Use XML Tag")}},
      {{"Outports(1).MessageCustomization.Topic", text("")},
       {"Outports(1).MessageCustomization.ReaderWriterQOS", text("")}},
      {{"Inports(1).MessageCustomizationKind", text("NONE")}},
  };
  for (const auto& changes : variants) {
    // The framework has run SetUp once already; running it again drops the previous variant's
    // changes.
    SetUp();
    for (const Change& change : changes) set(change);
    const Answer answer = validate();
    EXPECT_TRUE(answer.passed) << changes.front().path << ": " << answer.message;
  }
}

TEST_F(CppValidationTest, EachRuleNamesTheObjectAndTheProblem) {
  struct Case {
    std::vector<Change> changes;
    // One change can break several rules; the lines stand in the order in which they are reported.
    std::vector<std::string> lines;
  };
  // What a message quotes depends on the rule. "drive::" and "std::drive" are quoted whole, but
  // for "drive::new" just the level "new"; "drive:motor" holds no "::", so it is one level and
  // fails as an identifier. The unfinished "Torque = output(Speed" has 21 characters, hence the
  // end of the text at column 22. Of two mappings with the same function name, one carries the
  // problem and its message names the other. "y = limitTorque(z)" gives two lines, because z is
  // unknown and x is left out.
  const Case cases[] = {
      // Class name and namespace
      {{{"CppClassReference.ClassName", text("2Fast")}},
       {"CppClassReference.ClassName: \"2Fast\" is not a C++ identifier: use a letter or \"_\" "
        "followed by letters, digits and \"_\"."}},
      {{{"CppClassReference.ClassName", text("class")}},
       {"CppClassReference.ClassName: \"class\" is a C++ keyword."}},
      {{{"CppClassReference.ClassName", text("Torque__Controller")}},
       {"CppClassReference.ClassName: \"Torque__Controller\" is reserved for the C++ "
        "implementation: it holds \"__\" or starts with \"_\" and an upper-case letter."}},
      {{{"CppClassReference.ClassNamespace", text("drive::")}},
       {"CppClassReference.ClassNamespace: \"drive::\" is not a C++ namespace: name each level, "
        "and separate the levels by \"::\"."}},
      {{{"CppClassReference.ClassNamespace", text("::drive")}},
       {"CppClassReference.ClassNamespace: \"::drive\" is not a C++ namespace: name each level, "
        "and separate the levels by \"::\"."}},
      {{{"CppClassReference.ClassNamespace", text("drive:motor")}},
       {"CppClassReference.ClassNamespace: \"drive:motor\" is not a C++ identifier: use a letter "
        "or \"_\" followed by letters, digits and \"_\"."}},
      {{{"CppClassReference.ClassNamespace", text("drive::new")}},
       {"CppClassReference.ClassNamespace: \"new\" is a C++ keyword."}},
      {{{"CppClassReference.ClassNamespace", text("std::drive")}},
       {"CppClassReference.ClassNamespace: \"std::drive\" is not a namespace of the model's own: "
        "std belongs to the C++ standard library."}},
      // Code function names
      {{{"OneShotFunctionMappings(2).Prototype", text("shut down")}},
       {"OneShotFunctionMappings(2).Prototype: \"shut down\" is not a C++ identifier: use a "
        "letter or \"_\" followed by letters, digits and \"_\"."}},
      {{{"FcnCallInports(1).Prototype", text("$")}},
       {"FcnCallInports(1).Prototype: \"$\" is not a C++ identifier: use a letter or \"_\" "
        "followed by letters, digits and \"_\"."}},
      {{{"ResetFunctions(1).Prototype", text("delete")}},
       {"ResetFunctions(1).Prototype: \"delete\" is a C++ keyword."}},
      {{{"ResetFunctions(1).Prototype", text("update")}},
       {"ResetFunctions(1).Prototype: The code function name \"update\" is also used by "
        "UpdateFunctionMappings(1).Prototype; code function names are unique within the "
        "class."}},
      {{{"VantorFunctionCallerMappings(1).MappedTo.Prototype", text("y = init(x)")}},
       {"VantorFunctionCallerMappings(1).MappedTo.Prototype: The code function name \"init\" is "
        "also used by OneShotFunctionMappings(1).Prototype; code function names are unique "
        "within the class."}},
      {{{"FcnCallInports(1).Prototype", text("TorqueController")}},
       {"FcnCallInports(1).Prototype: The code function name \"TorqueController\" is the "
        "class's name, which C++ keeps for constructors."}},
      // Step prototypes: arguments are root ports
      {{{"OutputFunctionMappings(1).Prototype", text("Torque = output(Speed")}},
       {"OutputFunctionMappings(1).Prototype: Invalid prototype \"Torque = output(Speed\": "
        "expected \",\" or \")\", found the end of the text at column 22."}},
      {{{"OutputFunctionMappings(1).Prototype", text("Torque = output(Speed, & Speed)")}},
       {"OutputFunctionMappings(1).Prototype: The prototype \"Torque = output(Speed, & Speed)\" "
        "names the argument \"Speed\" more than once."}},
      {{{"OutputFunctionMappings(1).Prototype", text("Torque = output(Sped)")}},
       {"OutputFunctionMappings(1).Prototype: The argument \"Sped\" of the prototype \"Torque = "
        "output(Sped)\" names no root Inport or Outport of the model \"controller\"."}},
      {{{"OutputFunctionMappings(1).Prototype", text("Speed = output()")}},
       {"OutputFunctionMappings(1).Prototype: The prototype \"Speed = output()\" returns "
        "\"Speed\", which is no root Outport."}},
      {{{"OutputFunctionMappings(1).Prototype", text("output(Speed, const * Torque)")}},
       {"OutputFunctionMappings(1).Prototype: The prototype \"output(Speed, const * Torque)\" "
        "passes the output \"Torque\" by value: an output is the returned value, or an argument "
        "after \"*\" or \"&\" without \"const\" before them."}},
      // Function prototypes: arguments are the function's
      {{{"VantorFunctionCallerMappings(1).MappedTo.Prototype", text("y = limitTorque(z)")}},
       {"VantorFunctionCallerMappings(1).MappedTo.Prototype: The argument \"z\" of the prototype "
        "\"y = limitTorque(z)\" names no input or output argument of the function \"limit\".",
        "VantorFunctionCallerMappings(1).MappedTo.Prototype: The prototype \"y = limitTorque(z)\" "
        "leaves out the argument \"x\" of the function \"limit\"."}},
      {{{"VantorFunctionCallerMappings(1).MappedTo.Prototype", text("x = limitTorque(* y)")}},
       {"VantorFunctionCallerMappings(1).MappedTo.Prototype: The prototype \"x = limitTorque(* "
        "y)\" returns \"x\", which is no output argument of the function \"limit\"."}},
      {{{"VantorFunctionCallerMappings(1).MappedTo.Prototype", text("limitTorque(x, y)")}},
       {"VantorFunctionCallerMappings(1).MappedTo.Prototype: The prototype \"limitTorque(x, y)\" "
        "passes the output \"y\" by value: an output is the returned value, or an argument after "
        "\"*\" or \"&\" without \"const\" before them."}},
      {{{"VantorFunctionCallerMappings(1).MappedTo.Prototype", text("y = limitTorque(x, x)")}},
       {"VantorFunctionCallerMappings(1).MappedTo.Prototype: The prototype \"y = limitTorque(x, "
        "x)\" names the argument \"x\" more than once."}},
      {{{"VantorFunctionCallerMappings(1).VantorFunctionName", text("gone")}},
       {"VantorFunctionCallerMappings(1).VantorFunctionName: No block of the model defines or "
        "calls the function \"gone\"."}},
      // Message customisation
      {{{"Inports(1).MessageCustomization.QueueName", text("")}},
       {"Inports(1).MessageCustomization.QueueName: A POSIX message queue needs a name."}},
      {{{"Outports(2).MessageCustomization.MaxMsgNum", qvArray::uint32(0)}},
       {"Outports(2).MessageCustomization.MaxMsgNum: A POSIX message queue holds at least one "
        "message."}},
      {{{"Outports(1).MessageCustomization.ConfigurationMode", text("Use XML Tag")}},
       {"Outports(1).MessageCustomization.ReaderWriterPath: A DDS reader or writer configured by "
        "an XML tag needs the tag."}},
      {{{"Inports(1).MessageCustomization",
         vn::mi::construct("Vantor.CppModelMapping.DDSMessage")}},
       {"Inports(1).MessageCustomization: The port is customised as \"POSIX Message\" but holds "
        "a Vantor.CppModelMapping.DDSMessage object."}},
  };
  for (const Case& c : cases) {
    // Without a reload, the faults of earlier cases would still be in the model and their messages
    // in the answer.
    SetUp();
    for (const Change& change : c.changes) set(change);
    const Answer answer = validate();
    std::string expected;
    // Puts a newline between lines and none at the end, as the function's answer has it: a single
    // line stays as it is.
    for (const std::string& line : c.lines) expected += (expected.empty() ? "" : "\n") + line;
    EXPECT_FALSE(answer.passed) << c.changes.front().path;
    // The whole text is compared, so a further problem caused by the same change would fail the
    // case.
    EXPECT_EQ(answer.message, expected) << c.changes.front().path;
  }
}

// The example of docs/validation.md.
TEST_F(CppValidationTest, EveryProblemHasItsOwnLineInRuleOrder) {
  set({"ResetFunctions(1).Prototype", text("update")});
  set({"OutputFunctionMappings(1).Prototype", text("Torque = output(Sped)")});
  set({"CppClassReference.ClassName", text("class")});
  // The changes above were made in the opposite order, from the reset function back to the class
  // name, so the order found here is that of the rules. This call goes past the script function
  // and gives the problems as objects, with path and id apart.
  const std::vector<vn::validation::Problem> problems = vn::validation::validateCppMapping(*model);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].path, "CppClassReference.ClassName");
  EXPECT_EQ(problems[0].item.id(), "vantor:validation:Keyword");
  // Problems with a prototype's arguments carry an id of another group than the naming rules do.
  EXPECT_EQ(problems[1].item.id(), "tessaldictionary:mapping:ArgumentNotAPort");
  EXPECT_EQ(problems[2].path, "ResetFunctions(1).Prototype");
  EXPECT_EQ(problems[2].item.id(), "vantor:validation:FunctionNameTwice");
  // The script function reports the same three problems in the same order, each as path, colon and
  // text.
  EXPECT_EQ(validate().message,
            "CppClassReference.ClassName: \"class\" is a C++ keyword.\n"
            "OutputFunctionMappings(1).Prototype: The argument \"Sped\" of the prototype \"Torque "
            "= output(Sped)\" names no root Inport or Outport of the model \"controller\".\n"
            "ResetFunctions(1).Prototype: The code function name \"update\" is also used by "
            "UpdateFunctionMappings(1).Prototype; code function names are unique within the "
            "class.");
}

TEST_F(CppValidationTest, SwitchedOffPropertiesAreStillValidated) {
  set({"Inports(1).MessageCustomization.QueueName", text("")});
  set({"CppClassReference.ClassName", text("1st")});
  VnFeature& io = *VnFeature::find("CppIOCustomization");
  VnFeature& interface = *VnFeature::find("CppCodeInterfaceCustomization");
  // Switched off after both properties were set and before validate runs, so the edits themselves
  // are made at the levels the example left. The scoped objects end with the test body, before the
  // fixture's members are destroyed.
  const ScopedFeatureLevel ioOff(io, 0);
  const ScopedFeatureLevel interfaceOff(interface, 0);
  const Answer answer = validate();
  EXPECT_FALSE(answer.passed);
  EXPECT_EQ(answer.message,
            "CppClassReference.ClassName: \"1st\" is not a C++ identifier: use a letter or \"_\" "
            "followed by letters, digits and \"_\".\n"
            "Inports(1).MessageCustomization.QueueName: A POSIX message queue needs a name.");
}

TEST_F(CppValidationTest, ArgumentsNamedLikeKeywordsAreRefused) {
  // With a root Inport of this name the argument does name a port, so the keyword rule is the one
  // left to report.
  model->addBlock({.type = VN_BLOCK_INPORT, .name = u"new", .portNumber = 3});
  set({"OutputFunctionMappings(1).Prototype", text("Torque = output(Speed, new)")});
  EXPECT_EQ(validate().message, "OutputFunctionMappings(1).Prototype: \"new\" is a C++ keyword.");
}

TEST_F(CppValidationTest, ValidationChangesNothing) {
  set({"CppClassReference.ClassName", text("int")});
  // The new class name marked the model, so the flag is cleared to make a mark left by validation
  // visible.
  model->setDirty(false);
  // Taken with the faulty class name in place, so the comparison covers a run that has a problem
  // to report.
  const std::string before = vn::modelToText(*model);
  validate();
  EXPECT_EQ(vn::modelToText(*model), before);
  EXPECT_FALSE(model->isDirty());
}

}  // namespace
}  // namespace codemapping_cpp::testing
