// The older function-prototype control objects, their model-file form and script functions.
#include "vantor/legacy.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"
#include "vantor/classsystem.hpp"
#include "vantor/modelfile.hpp"
#include "vantor/script.hpp"

namespace {

// The object's JSON is pasted in unchecked, so a case can pass a malformed object. It begins on
// the third line of the text, and the positions expected in diagnostics depend on that: another
// line break before it would move them.
std::string modelWithLegacy(const std::string& legacy) {
  return R"({"format": "vantor-model", "version": "1.0", "name": "ctl",
  "blocks": [{"type": "Inport", "name": "u", "port": 1}, {"type": "Outport", "name": "y", "port": 1}],
  "legacyFunctionControl": )" +
         legacy + "}";
}

// The output argument y ends up left of the equals sign in the prototype text. u is a Pointer with
// the qualifier "const" and reads "const *u". The object gives no initialize name.
const std::string kArgsObject = R"({"class": "ModelCPPArgsClass", "functionName": "run",
  "className": "Ctl", "namespace": "app", "locked": true,
  "arguments": [{"argName": "y", "portName": "y", "category": "Value", "output": true},
                {"argName": "u", "portName": "u", "category": "Pointer", "qualifier": "const"}]})";

// Asks the script function for one result. If none comes back, at(0) throws and the test fails
// there, with no read past the end.
std::string callText(const char* function, const qvArray& argument) {
  std::vector<qvArray> out;
  vnsvFEVAL(function, 1, out, {argument});
  return out.at(0).toUtf8();
}

TEST(Legacy, ModelFileObjectDescribesItsPrototype) {
  const auto model = vn::loadModelText(modelWithLegacy(kArgsObject), "ctl.json");
  const UDInterface* object = model->getGXLCPPFcnClass();
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(DAUtils::checkIsa(object, "GXL", "ModelCPPArgsClass"));
  EXPECT_FALSE(DAUtils::checkIsa(object, "GXL", "ModelCPPDefaultClass"));
  EXPECT_TRUE(object->isLocked());
  // The property is spelled "ClassName", while the model file's key for it is "className".
  EXPECT_EQ(object->getProperty("ClassName"), "Ctl");
  EXPECT_EQ(object->prototypeText(), "y = run(const *u)");
  const qvArray handle = qvArray::scalar(model->getHandle());
  EXPECT_EQ(callText("tessal.mapping.internal.StepFunctionMapping.getPrototypefromLegacy", handle),
            "y = run(const *u)");
  // The expected name begins with the model's own name "ctl", not with the object's class name
  // "Ctl".
  EXPECT_EQ(callText("tessal.mapping.internal.StepFunctionMapping.getInitializeNameFromGXLFcnClass",
                     handle),
            "ctl_initialize");
}

TEST(Legacy, PrototypeTextByClass) {
  // Objects fresh from create, with no model and no arguments: the default class has no prototype
  // at all, while the other two fall back on the name "step" with an empty list.
  const struct {
    const char* className;
    const char* prototype;
  } cases[] = {{"ModelCPPDefaultClass", ""},
               {"ModelCPPVoidClass", "step()"},
               {"ModelCPPArgsClass", "step()"}};
  for (const auto& c : cases)
    EXPECT_EQ(UDInterface::create(c.className)->prototypeText(), c.prototype);
}

TEST(Legacy, SaveLoadSaveKeepsTheObject) {
  const auto model = vn::loadModelText(modelWithLegacy(kArgsObject), "ctl.json");
  const std::string saved = vn::modelToText(*model);
  // Compares the second save with the first, not with the input, whose layout and key order a save
  // need not keep.
  EXPECT_EQ(vn::modelToText(*vn::loadModelText(saved, "saved.json")), saved);
  // Without this check, a save that dropped the object would still pass the comparison above,
  // since both texts would lack it.
  EXPECT_NE(saved.find("\"legacyFunctionControl\""), std::string::npos);
}

TEST(Legacy, ScriptsBuildAndEditObjects) {
  VNRootBD model(u"m");
  std::vector<qvArray> out;
  vnsvFEVAL("GXL.ModelCPPDefaultClass", 1, out,
            {qvArray::text(""), qvArray::scalar(model.getHandle())});
  // Kept in an array of its own, because out is handed to another call further down.
  const qvArray object = out.at(0);
  EXPECT_EQ(object.objectClass(), "GXL.ModelCPPDefaultClass");
  vn::mi::callMethod("setClassName", {object, qvArray::text("Controller")});
  vn::mi::callMethod("setPropValue",
                     {object, qvArray::text("InitFunctionName"), qvArray::text("init")});
  EXPECT_EQ(vn::mi::callMethod("getClassName", {object}).at(0).toUtf8(), "Controller");
  EXPECT_EQ(vn::mi::callMethod("getStepMethodName", {object}).at(0).toUtf8(), "step");
  EXPECT_EQ(vn::mi::getProperty(object, "InitFunctionName").toUtf8(), "init");

  // The cast reaches the very object the script calls edit, so a lock set here holds for them too.
  // If the array held another type, the reference cast would throw.
  auto& legacy = dynamic_cast<UDInterface&>(object.objectAt(0));
  legacy.setLocked(true);
  EXPECT_EQ(vantor_test::raisedId([&] {
              vn::mi::callMethod("setNamespace", {object, qvArray::text("x")});
            }),
            "vantor:legacy:Locked");
  // An unknown name is reported as such even though the object is locked: the lock does not stop
  // reads.
  EXPECT_EQ(vantor_test::raisedId([&] { legacy.getProperty("Colour"); }),
            "vantor:legacy:UnknownProperty");
  EXPECT_EQ(vantor_test::raisedId([&] {
              // The second argument has to be a model handle. The text "m" is refused although a
              // model of that name exists.
              vnsvFEVAL("GXL.ModelCPPVoidClass", 1, out, {qvArray::text("s"), qvArray::text("m")});
            }),
            "tessaldictionary:mapping:NotAModel");
}

TEST(Legacy, TheModelOwnsWhatIsAttached) {
  VNRootBD model(u"m");
  auto* first = UDInterface::create("ModelCPPDefaultClass").release();
  model.setGXLCPPFcnClass(first);
  // Taken before the replacement, because the raw pointer first dangles afterwards. The array's
  // reference outlives the object and can still tell that it was deleted.
  const qvArray kept = first->toM();
  model.setGXLCPPFcnClass(UDInterface::create("ModelCPPVoidClass").release());
  EXPECT_TRUE(kept.objectRef(0).isDeleted()) << "a replaced object is deleted";

  // An object that another owner holds is refused before the attached one goes.
  UDInterface* attached = model.getGXLCPPFcnClass();
  std::unique_ptr<UDInterface> held = UDInterface::create("ModelCPPArgsClass");
  held->takeOverFromM();
  // Passed with get(), not release(): the model refuses the object, so held must go on owning it
  // and free it at the end of the test.
  EXPECT_EQ(vantor_test::raisedId([&] { model.setGXLCPPFcnClass(held.get()); }),
            "vantor:internal:AssertionFailed");
  EXPECT_EQ(model.getGXLCPPFcnClass(), attached);

  // Destroying an attached object detaches it; detaching afterwards is harmless.
  delete model.getGXLCPPFcnClass();
  // The object's destructor has to clear the model's pointer. Otherwise the model would keep a
  // dangling one and the next call that replaces or detaches would use it.
  EXPECT_EQ(model.getGXLCPPFcnClass(), nullptr);
  model.setGXLCPPFcnClass(nullptr);
}

// The host reads and writes the properties of a locked object, which scripts may not set.
TEST(Legacy, TheHostSetsWhatTheLockGuardsFromScripts) {
  std::unique_ptr<UDInterface> object = UDInterface::create("ModelCPPArgsClass");
  object->setLocked(true);
  // setE passes over the lock that makes setProperty raise below, but it still checks the property
  // name, as the last case shows.
  object->setE("InitFunctionName", "ctl_initialize");
  EXPECT_EQ(object->getE("InitFunctionName"), "ctl_initialize");
  EXPECT_EQ(vantor_test::raisedId([&] { object->setProperty("InitFunctionName", "x"); }),
            "vantor:legacy:Locked");
  EXPECT_EQ(vantor_test::raisedId([&] { object->setE("Colour", "x"); }),
            "vantor:legacy:UnknownProperty");
}

// An object alone, in the form a model file holds it, reads back as it was written.
TEST(Legacy, AnObjectAloneReadsAsItIsWritten) {
  const std::unique_ptr<UDInterface> object = vn::readLegacyObject(kArgsObject, "object.json");
  EXPECT_EQ(object->getAttachedModel(), nullptr);
  EXPECT_EQ(object->prototypeText(), "y = run(const *u)");
  const std::string text = vn::legacyObjectToText(*object);
  // The object read again is a temporary that lives until the whole expression ends, long enough
  // to be written out.
  EXPECT_EQ(vn::legacyObjectToText(*vn::readLegacyObject(text, "again.json")), text);
  const vn::Diagnostic error = vantor_test::raised([] {
    vn::readLegacyObject("{\"class\": \"ModelCPPArgsClass\",\n \"colour\": 1}", "o.json");
  });
  EXPECT_EQ(error.message(),
            "o.json:2:2: unknown key \"colour\" in the function-prototype control object");
}

TEST(Legacy, BadObjectsAndMissingOnesAreDiagnosed) {
  const struct {
    std::string text;
    const char* mentions;
  } cases[] = {
      {modelWithLegacy(R"({"class": "ModelCPPFancyClass"})"), "ModelCPPFancyClass"},
      {modelWithLegacy(
           R"({"class": "ModelCPPArgsClass", "arguments": [{"argName": "u", "portName": "u", "category": "Byte"}]})"),
       R"(bad value "Byte" of "category"; allowed: "Value", "Pointer", "Reference")"},
      {modelWithLegacy(R"({"class": "ModelCPPArgsClass", "colour": 1})"), "colour"},
  };
  for (const auto& c : cases) {
    const vn::Diagnostic error =
        vantor_test::raised([&] { vn::loadModelText(c.text, "bad.json"); });
    ASSERT_FALSE(error.empty());
    // The line is counted in the whole model text, not from the start of the object.
    EXPECT_NE(error.message().find("bad.json:3:"), std::string::npos) << error.message();
    EXPECT_NE(error.message().find(c.mentions), std::string::npos) << error.message();
  }
  // A model made in code, with no object attached, gets a diagnostic of its own and not an empty
  // prototype.
  VNRootBD bare(u"bare");
  std::vector<qvArray> out;
  EXPECT_EQ(vantor_test::raisedId([&] {
              vnsvFEVAL("tessal.mapping.internal.StepFunctionMapping.getPrototypefromLegacy", 1,
                        out, {qvArray::scalar(bare.getHandle())});
            }),
            "vantor:legacy:NoLegacyObject");
}

// The argument-list object of a step prototype, read back, and brought in line with the ports.
class LegacyArguments : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so every one gets a fresh model. The blocks stand out of
  // port order, so a result in port order cannot come from the file's order. Tick is a
  // function-call port, and the name "Out 1" has a space.
  void SetUp() override {
    model = vn::loadModelText(R"({"format": "vantor-model", "version": "1.0", "name": "args",
      "blocks": [{"type": "Outport", "name": "Out 1", "port": 1},
                 {"type": "Inport", "name": "u2", "port": 2},
                 {"type": "Inport", "name": "Tick", "port": 3, "outputFunctionCall": true},
                 {"type": "Inport", "name": "u1", "port": 1}]})",
                              "args.json");
  }
  qvArray handle() const { return qvArray::scalar(model->getHandle()); }
  // Builds the object from a prototype, an initialize name and the model's handle. "boot" is what
  // InitFunctionName reads back as.
  qvArray argsObject(const std::string& prototype) const {
    std::vector<qvArray> out;
    vnsvFEVAL("tessal.mapping.internal.StepFunctionMapping.getModelCPPArgsClass", 1, out,
              {qvArray::text(prototype), qvArray::text("boot"), handle()});
    return out.at(0);
  }
  std::string prototypeOf(const qvArray& object) const {
    std::vector<qvArray> out;
    vnsvFEVAL("tessal.mapping.internal.StepFunctionMapping.getPrototypeFromGXLFcnClass", 1, out,
              {object, handle()});
    return out.at(0).toUtf8();
  }
  // Asks for no result: the object is changed in place. No handle is passed, because the object
  // must already know its model.
  static void syncPorts(const qvArray& object) {
    std::vector<qvArray> out;
    vnsvFEVAL("tessal.mapping.internal.syncPortsForCppMapping", 0, out, {object});
  }

  // Must outlive the objects under test, since their calls look the model up by its handle.
  std::unique_ptr<VNRootBD> model;
};

TEST_F(LegacyArguments, APrototypeBecomesAnArgumentListThatReadsBackTheSame) {
  const qvArray object = argsObject("Out1 = run(const * u1, & u2)");
  EXPECT_EQ(object.objectClass(), "GXL.ModelCPPArgsClass");
  const auto& legacy = dynamic_cast<const UDInterface&>(object.objectAt(0));
  EXPECT_EQ(legacy.getProperty("FunctionName"), "run");
  EXPECT_EQ(legacy.getProperty("InitFunctionName"), "boot");
  ASSERT_EQ(legacy.getArguments().size(), 3u);
  // The prototype says "Out1" and the port is "Out 1": the name matches without the space, and the
  // argument keeps the port's real name.
  EXPECT_EQ(legacy.getArguments()[0].portName, "Out 1");
  EXPECT_TRUE(legacy.getArguments()[0].isOutput);
  // From a prototype, the qualifier holds the star as well, whereas the model file gives "const"
  // and the category Pointer separately.
  EXPECT_EQ(legacy.getArguments()[1].qualifier, "const *");
  EXPECT_EQ(prototypeOf(object), "Out1 = run(const * u1, & u2)");
}

// Bad prototypes are refused with a diagnostic that says where; nothing is made.
TEST_F(LegacyArguments, BadPrototypesAreDiagnosed) {
  // Columns count from 1. "run(u1" has six characters, so column 7 is just past its end, where the
  // closing bracket is missing. In "run(u1, Out1)" the Outport's name starts at column 9.
  const struct {
    const char* prototype;
    const char* id;
    const char* mentions;
  } cases[] = {
      {"run(u1", "tessaldictionary:mapping:PrototypeSyntaxError", "column 7"},
      {"run(u1, nope)", "tessaldictionary:mapping:ArgumentNotAPort", "nope"},
      {"u1 = run()", "tessaldictionary:mapping:ReturnedValueNotAnOutport", "column 1"},
      {"run(u1, Out1)", "tessaldictionary:mapping:OutportPassedByValue", "column 9"},
  };
  for (const auto& c : cases) {
    const vn::Diagnostic error = vantor_test::raised([&] { argsObject(c.prototype); });
    ASSERT_FALSE(error.empty()) << c.prototype;
    EXPECT_EQ(error.front().id(), c.id) << c.prototype;
    EXPECT_NE(error.message().find(c.mentions), std::string::npos) << error.message();
  }
}

// Gone ports drop out, new data ports are appended, Inports first, each in port order.
TEST_F(LegacyArguments, SyncingFollowsTheRootPorts) {
  const qvArray object = argsObject("run(&u2)");
  // The argument list may name a port that is removed later.
  auto& legacy = dynamic_cast<UDInterface&>(object.objectAt(0));
  // Keeps the u2 argument as parsed and adds one whose port the model does not have.
  legacy.setArguments({legacy.getArguments()[0], {"gone", "gone", "Value", "none", false}});
  syncPorts(object);
  // u2 keeps its place and its "&" although it is port 2, and "gone" is dropped. u1 is appended by
  // value, then the Outport as a pointer under the name Out1. Tick is left out, being a
  // function-call port.
  EXPECT_EQ(prototypeOf(object), "run(& u2, u1, *Out1)");
  syncPorts(object);
  EXPECT_EQ(prototypeOf(object), "run(& u2, u1, *Out1)") << "a second sync changes nothing";
}

// The diagnostic of an old model file's argument-list object whose initialize name cannot be set
// takes one text argument, given empty.
TEST(Legacy, TheArgumentDataDiagnosticReadsWithAnEmptyArgument) {
  EXPECT_EQ(vn::Diagnostic::create("Vantor:Engine", "GXLCGFcnProtoCtlArgData", {""}).message(),
            "The argument data of the model's function-prototype control object cannot be set.");
}

TEST_F(LegacyArguments, SyncingLeavesOtherObjectsAlone) {
  // An empty array is accepted and nothing happens, while text, further down, raises an error.
  syncPorts(qvArray());
  std::vector<qvArray> out;
  vnsvFEVAL("GXL.ModelCPPDefaultClass", 1, out, {qvArray::text("go"), handle()});
  syncPorts(out.at(0));
  EXPECT_EQ(prototypeOf(out.at(0)), "");
  EXPECT_EQ(vantor_test::raisedId([&] { syncPorts(qvArray::text("x")); }),
            "vantor:mi:NotScalarObject");
  // This object was never given a model, so there are no root ports to follow and the call raises
  // an error. release() hands the object over to the script side.
  const qvArray orphan =
      vn::mi::Handle::constructInM(UDInterface::create("ModelCPPArgsClass").release());
  EXPECT_EQ(vantor_test::raisedId([&] { syncPorts(orphan); }), "vantor:legacy:NoModel");
}

}  // namespace
