// The model parameter that holds the legacy function-prototype control object, answered from
// the model's C++ mapping.
#include <memory>
#include <string>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/legacy.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/pluginapi.hpp>
#include <vantor/script.hpp>
#include <vantor/version.hpp>

#include "SyncFixture.hpp"
#include "frame/Registration.hpp"
#include "legacy/LegacyView.hpp"
#include "mapping/CppClassReference.hpp"
#include "mapping/EntryPointMapping.hpp"
#include "mapping/PeriodicFunctionMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

using vantor_test::raisedId;

// Checks how the legacy control object is computed from the C++ mapping on a read and spread back
// over that mapping on a write. The base fixture loads a model with one input and one output, and
// makeUsable brings its mapping into the state in which a written object is applied; without that
// step, a written object is stored on the model until a sync takes it over. Script functions and
// methods are swapped for failing ones in some tests, to see which error comes out and that
// nothing has changed by then. The derived fixture also installs the plug-in's operations, because
// its tests go through the loading of a model file.
const std::string kBlocks =
    R"({"type": "Inport", "name": "u", "port": 1}, {"type": "Outport", "name": "y", "port": 1})";

// Has the signature of a method replacement, so tests can pass it directly; callers see the id
// "vantor:legacy:Locked".
[[noreturn]] std::vector<qvArray> fail(const std::vector<qvArray>&) {
  vnsvThrowIExceptionFromDiagnostic(
      vn::Diagnostic::create("vantor:legacy", "Locked", {"FunctionName", "GXL"}));
}

// An object of a class with the class name "Ctl", the namespace "app" and a step method name.
std::unique_ptr<UDInterface> legacyObject(const char* className, const std::string& step = "run") {
  std::unique_ptr<UDInterface> object = UDInterface::create(className);
  object->setProperty("ClassName", "Ctl");
  object->setProperty("Namespace", "app");
  object->setProperty("FunctionName", step);
  // The caller owns the result. A test that attaches it to a model must release it first, or it
  // would have two owners.
  return object;
}

class LegacyViewTest : public SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    UDInterface::registerClasses();
    load(modelText(kBlocks));
  }

  // A model whose parameter is answered from its mapping: synced (an initialize entry), with
  // `outputs` output mappings.
  void makeUsable(int outputs = 1) {
    // The sync comes first because it creates the initialize entry that initName reads. It adds no
    // step function of its own unless an object is stored on the model, in which case taking that
    // object over adds one beyond the requested count.
    mapping->sync();
    for (int i = 0; i < outputs; ++i) mapping->addOutputFunctionMapping();
  }

  // Takes ownership of the result, so it fits only reads that build a new object. With an object
  // attached to the model, the read returns that very object, and this wrapper would delete it
  // under the model.
  std::unique_ptr<UDInterface> read() {
    return std::unique_ptr<UDInterface>(LegacyView::gbd_GXLCPPFcnClass(model.get(), 0));
  }
  // Passes a plain pointer, so the caller still owns the object after a write that applies it.
  // After a write that stores it, the model owns it and the caller has to release its own pointer.
  std::optional<vn::Diagnostic> write(UDInterface* object) {
    return LegacyView::setGXLCPPFcnClass(model.get(), object, 0);
  }

  CppModelMapping::PeriodicList& outputs() const { return mapping->getOutputFcnsVecMutable(); }
  // Needs at least one step function, since it looks at the front of the list without checking.
  std::u16string stepName() const { return outputs().front()->getCodeFunctionName(); }
  std::u16string initName() const {
    return mapping->getInitializationFcnsVecMutable().front()->getCodeFunctionName();
  }
  std::u16string className() const { return mapping->getCppClassReference()->getClassname(); }
  std::u16string classNamespace() const {
    return mapping->getCppClassReference()->getClassNamespace();
  }
};

// ---- Reading

TEST_F(LegacyViewTest, AReadBuildsANewObjectFromTheMappingEachTime) {
  mapping->getCppClassReference()->setClassname(u"C");
  // An empty namespace is not set at all.
  const vn::mi::ScopedMethodReplacement refused("GXL.ModelCPPDefaultClass", "setNamespace", fail);
  // Both results are kept alive together, so that different addresses prove two objects; a freed
  // first one could have its address used again.
  std::unique_ptr<UDInterface> first = read();
  std::unique_ptr<UDInterface> second = read();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->getClassName(), UDInterface::kDefaultClass);
  // The mapping was never synced and has no step function, so this name is a default and not a
  // value taken from the mapping.
  EXPECT_EQ(first->getProperty("FunctionName"), "step");
  EXPECT_EQ(first->getProperty("ClassName"), "C");
  // The caller holds it alone: no script value keeps or deletes it.
  EXPECT_EQ(first->owner(), vn::mi::Owner::None);
  EXPECT_EQ(first->scriptReferences(), 0u);
  // Reading leaves nothing behind on the model.
  EXPECT_EQ(model->getGXLCPPFcnClass(), nullptr);
}

TEST_F(LegacyViewTest, AStepPrototypeReadsAsAnArgumentListObject) {
  makeUsable();
  // A name that holds a whole prototype, and not just a plain identifier, is what makes the read
  // choose the argument list class.
  outputs().front()->setCodeFunctionName(u"y = run(u)");
  mapping->getInitializationFcnsVecMutable().front()->setCodeFunctionName(u"init");
  const std::unique_ptr<UDInterface> object = read();
  EXPECT_EQ(object->getClassName(), UDInterface::kArgsClass);
  EXPECT_EQ(object->prototypeText(), "y = run(u)");
  EXPECT_EQ(object->getProperty("InitFunctionName"), "init");
}

TEST_F(LegacyViewTest, AnAttachedObjectIsWhatAReadGives) {
  UDInterface* attached = legacyObject(UDInterface::kDefaultClass).release();
  model->setGXLCPPFcnClass(attached);
  // Called directly and not through read(), which would delete the object that the model still
  // holds.
  EXPECT_EQ(LegacyView::gbd_GXLCPPFcnClass(model.get(), 0), attached);
  // With this setting off and no object attached, the read has nothing to build from the mapping
  // and gives null; the setting alone would not show that while an object is attached.
  model->setSetting("KVBTarget", false);
  model->setGXLCPPFcnClass(nullptr);
  EXPECT_EQ(LegacyView::gbd_GXLCPPFcnClass(model.get(), 0), nullptr);
  EXPECT_EQ(LegacyView::gbd_GXLCPPFcnClass(nullptr, 0), nullptr);
}

// The object's maker failing ends the read with its error at once; the setters' errors wait to
// the end, where the last one's is raised.
TEST_F(LegacyViewTest, AFailingReadRaisesTheRightError) {
  makeUsable();
  mapping->getInitializationFcnsVecMutable().front()->setCodeFunctionName(u"init");
  const auto failingWith = [](const char* key) {
    // The key is captured by value because this inner function outlives the call that makes it.
    return [key](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
      vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create("vantor:legacy", key, {"a", "b"}));
    };
  };
  {
    // No object exists when its maker fails, so there is nothing to go on with and this error is
    // the one raised.
    const vn::ScopedScriptFunction maker("GXL.ModelCPPDefaultClass", failingWith("UnknownClass"));
    EXPECT_EQ(raisedId([&] { read(); }), "vantor:legacy:UnknownClass");
  }
  {
    const vn::mi::ScopedMethodReplacement step(
        "GXL.ModelCPPDefaultClass", "setStepMethodName",
        [](const std::vector<qvArray>&) -> std::vector<qvArray> {
          vnsvThrowIExceptionFromDiagnostic(
              vn::Diagnostic::create("vantor:legacy", "UnknownProperty", {"a", "b"}));
        });
    EXPECT_EQ(raisedId([&] { read(); }), "vantor:legacy:UnknownProperty");
    // The step name replacement is still in force here, so two setters fail. Getting "Locked" and
    // not "UnknownProperty" shows that the read went on after the first failure and set the init
    // name after the step name.
    const vn::mi::ScopedMethodReplacement init("GXL.ModelCPPDefaultClass", "setPropValue", fail);
    EXPECT_EQ(raisedId([&] { read(); }), "vantor:legacy:Locked");
  }
  // The prototype moves the read over to the argument list class, whose object comes from a
  // different maker function, so that one has to fail here.
  outputs().front()->setCodeFunctionName(u"run(const *u)");
  const vn::ScopedScriptFunction maker(
      "tessal.mapping.internal.StepFunctionMapping.getModelCPPArgsClass",
      failingWith("UnknownClass"));
  EXPECT_EQ(raisedId([&] { read(); }), "vantor:legacy:UnknownClass");
}

// What a read builds is never saved: a file saved after reads holds no object, and syncing it
// once loaded adds no step function.
TEST_F(LegacyViewTest, ReadObjectsAreNeitherSavedNorMigrated) {
  // With no step function in the mapping, one that turns up after the reload could only come from
  // a saved object.
  makeUsable(0);
  read();
  read();
  const std::string saved = vn::modelToText(*model);
  EXPECT_EQ(saved.find("legacyFunctionControl"), std::string::npos);
  load(saved);
  mapping->sync();
  EXPECT_TRUE(outputs().empty());
}

// ---- Writing

TEST_F(LegacyViewTest, ADefaultObjectRenamesTheOnlyStepFunctionAndTheClass) {
  // With one step function the object's name clearly belongs to it, so it becomes "run". With two
  // there is no telling which is meant, so the first keeps its name, while the class name and
  // namespace are taken over in both cases.
  for (const int count : {1, 2}) {
    SCOPED_TRACE(count);
    load(modelText(kBlocks));
    makeUsable(count);
    const std::u16string before = stepName();
    std::unique_ptr<UDInterface> object = legacyObject(UDInterface::kDefaultClass);
    EXPECT_EQ(write(object.get()), std::nullopt);
    EXPECT_EQ(stepName(), count == 1 ? u"run" : before);
    EXPECT_EQ(className(), u"Ctl");
    EXPECT_EQ(classNamespace(), u"app");
    // An applied object is not stored: the model holds none, the object is attached to no model,
    // and the test's pointer remains its owner.
    EXPECT_EQ(model->getGXLCPPFcnClass(), nullptr);
    EXPECT_EQ(object->getAttachedModel(), nullptr);
    EXPECT_TRUE(model->isDirty());
  }
}

TEST_F(LegacyViewTest, AnArgumentListObjectWritesItsPrototypeAndInitNameEvenEmpty) {
  makeUsable();
  mapping->getInitializationFcnsVecMutable().front()->setCodeFunctionName(u"init");
  std::unique_ptr<UDInterface> object = legacyObject(UDInterface::kArgsClass);
  // These arguments give the prototype expected below: the output y by value goes to the left of
  // the equals sign, and u becomes "const *u" in the parentheses.
  object->setArguments({{"y", "y", "Value", "none", true}, {"u", "u", "Pointer", "const"}});
  object->setLocked(true);
  write(object.get());
  EXPECT_EQ(stepName(), u"y = run(const *u)");
  // The object carries no init name, and that empty value replaces "init" in the mapping.
  EXPECT_EQ(initName(), u"");
  // The object was locked before the write, and the write unlocks it.
  EXPECT_FALSE(object->isLocked());

  // A prototype the object's script function answers as empty is written as such.
  const vn::ScopedScriptFunction empty(
      "tessal.mapping.internal.StepFunctionMapping.getPrototypeFromGXLFcnClass",
      [](int, const std::vector<qvArray>&) { return std::vector{qvArray::text("")}; });
  write(object.get());
  // The empty answer replaces the former prototype; it is not taken as a sign to keep the old
  // name.
  EXPECT_EQ(stepName(), u"");
}

TEST_F(LegacyViewTest, AVoidObjectIsStoredAsADefaultOneAndApplied) {
  for (const bool usable : {false, true}) {
    SCOPED_TRACE(usable);
    load(modelText(kBlocks));
    // The model stores the object in both rounds; they differ in whether the mapping gets the
    // values at once.
    if (usable) makeUsable();
    std::unique_ptr<UDInterface> given = legacyObject(UDInterface::kVoidClass, "tick");
    write(given.get());
    const UDInterface* stored = model->getGXLCPPFcnClass();
    ASSERT_NE(stored, nullptr);
    // The stored object is a new one of the default class with the same names, so the given one
    // still belongs to the test.
    EXPECT_NE(stored, given.get());
    EXPECT_EQ(stored->getClassName(), UDInterface::kDefaultClass);
    EXPECT_EQ(stored->getProperty("FunctionName"), "tick");
    EXPECT_EQ(stored->getProperty("ClassName"), "Ctl");
    EXPECT_EQ(stored->getProperty("Namespace"), "app");
    // A usable mapping has the class name right after the write; an unusable one gets it only from
    // the sync below.
    EXPECT_EQ(className(), usable ? u"Ctl" : u"");
    // The sync that takes the stored object over names the step function it finds.
    mapping->sync();
    // One step function in both rounds: the sync adds it when the mapping has none and reuses the
    // one makeUsable added otherwise.
    ASSERT_EQ(outputs().size(), 1u);
    EXPECT_EQ(stepName(), u"tick");
    EXPECT_EQ(model->getGXLCPPFcnClass(), nullptr);
  }
}

TEST_F(LegacyViewTest, WithoutAUsableMappingTheObjectIsStored) {
  // The mapping has not been synced here, which is what makes it unusable for the write.
  std::unique_ptr<UDInterface> object = legacyObject(UDInterface::kDefaultClass);
  EXPECT_EQ(write(object.get()), std::nullopt);
  EXPECT_EQ(model->getGXLCPPFcnClass(), object.get());
  EXPECT_EQ(object->getAttachedModel(), model.get());
  // The model owns the object from here on, so the test's pointer must let go of it.
  UDInterface* stored = object.release();

  // Writing the stored object again keeps it.
  write(stored);
  // The write must not delete the former object before storing the new one, because here they are
  // the same; reading a property afterwards shows that it is still alive.
  EXPECT_EQ(model->getGXLCPPFcnClass(), stored);
  EXPECT_EQ(stored->getProperty("ClassName"), "Ctl");

  // Once the mapping is usable (the sync takes the stored object over), an attached object
  // written is applied, and goes only afterwards.
  makeUsable(0);
  // The sync has already named a step function "run" from the stored object, so a different name
  // is needed to see that this write took effect.
  UDInterface* attached = legacyObject(UDInterface::kDefaultClass, "again").release();
  model->setGXLCPPFcnClass(attached);
  write(attached);
  EXPECT_EQ(stepName(), u"again");
  EXPECT_EQ(model->getGXLCPPFcnClass(), nullptr);
}

TEST_F(LegacyViewTest, ClearingEmptiesTheInitAndStepNames) {
  makeUsable();
  mapping->getInitializationFcnsVecMutable().front()->setCodeFunctionName(u"init");
  outputs().front()->setCodeFunctionName(u"run");
  EXPECT_EQ(write(nullptr), std::nullopt);
  EXPECT_EQ(initName(), u"");
  EXPECT_EQ(stepName(), u"");

  // The second half uses a mapping that was never synced: clearing then just removes the stored
  // object and marks the model as changed.
  load(modelText(kBlocks));
  model->setGXLCPPFcnClass(legacyObject(UDInterface::kDefaultClass).release());
  write(nullptr);
  EXPECT_EQ(model->getGXLCPPFcnClass(), nullptr);
  EXPECT_TRUE(model->isDirty());
}

// Every value is read before anything changes: a failing read keeps the stored object and the
// mapping as they were.
TEST_F(LegacyViewTest, AFailingWriteKeepsTheFormerObject) {
  makeUsable();
  // Attached directly and not through write, which would apply it to this usable mapping and not
  // leave it stored.
  UDInterface* former = legacyObject(UDInterface::kDefaultClass, "old").release();
  model->setGXLCPPFcnClass(former);
  std::unique_ptr<UDInterface> object = legacyObject(UDInterface::kDefaultClass);
  const vn::mi::ScopedMethodReplacement failing("GXL.ModelCPPDefaultClass", "getNamespace", fail);
  // Drops the events of the setup, so that whatever is recorded from here on comes from the
  // failing write.
  events.clear();
  EXPECT_EQ(raisedId([&] { write(object.get()); }), "vantor:legacy:Locked");
  EXPECT_EQ(model->getGXLCPPFcnClass(), former);
  EXPECT_EQ(former->getProperty("FunctionName"), "old");
  // Only the namespace cannot be read, yet the readable class name "Ctl" has not been applied
  // either.
  EXPECT_EQ(className(), u"");
  EXPECT_TRUE(events.empty());
}

// ---- Loading

class LegacyLoadTest : public LegacyViewTest {
 protected:
  void SetUp() override {
    LegacyViewTest::SetUp();
    vn::installPluginOperations(QNHostOperations_codemapping_cpp());
  }
  void TearDown() override {
    // Undoes the installation before the base fixture is torn down, in the reverse order of SetUp.
    vn::installPluginOperations(nullptr);
    LegacyViewTest::TearDown();
  }

  std::unique_ptr<VNRootBD> loadWith(const std::string& version, const std::string& object) {
    // The version is a piece of JSON that brings its own trailing comma, so an empty string leaves
    // the field out. The file name given here turns up in the positions of load errors.
    return vn::loadModelText(
        modelText(kBlocks, version + R"("legacyFunctionControl": )" + object + ","), "m.json");
  }
};

TEST_F(LegacyLoadTest, AnOlderFilesArgumentListObjectNamesTheInitializeFunction) {
  // The name is added for files up to and including host version 7.1. So 7.0.3 gets
  // "m_initialize", while 7.1.1 already counts as newer, and a file without a version is not
  // treated as an old one.
  const struct {
    const char* version;
    const char* initName;
  } cases[] = {{R"("hostVersion": "7.1",)", "m_initialize"},
               {R"("hostVersion": "7.0.3",)", "m_initialize"},
               {R"("hostVersion": "7.1.1",)", ""},
               {R"("hostVersion": "7.2",)", ""},
               {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const auto loaded = loadWith(
        c.version, R"({"class": "ModelCPPArgsClass", "functionName": "run", "locked": true})");
    const UDInterface* object = loaded->getGXLCPPFcnClass();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getProperty("InitFunctionName"), c.initName);
    // The name is filled in although the object is locked, and the lock is still there afterwards.
    EXPECT_TRUE(object->isLocked());
    // Filling in the name while loading does not count as a change by the user.
    EXPECT_FALSE(loaded->isDirty());
    // Saved again, the file is this host's: loading it names nothing more.
    const std::string saved = vn::modelToText(*loaded);
    EXPECT_NE(saved.find(std::string(R"("hostVersion": ")") + vn::kHostVersion), std::string::npos);
  }
  // A default class object from an equally old file gets no init name; the rule covers argument
  // list objects only.
  const auto defaultObject =
      loadWith(R"("hostVersion": "7.1",)", R"({"class": "ModelCPPDefaultClass"})");
  EXPECT_EQ(defaultObject->getGXLCPPFcnClass()->getProperty("InitFunctionName"), "");
}

TEST_F(LegacyLoadTest, AVoidObjectLoadsAsADefaultOne) {
  // The file names no version, so the change of class does not depend on how old the file is.
  const auto loaded = loadWith("", R"({"class": "ModelCPPVoidClass", "functionName": "tick"})");
  EXPECT_EQ(loaded->getGXLCPPFcnClass()->getClassName(), UDInterface::kDefaultClass);
  EXPECT_EQ(loaded->getGXLCPPFcnClass()->getProperty("FunctionName"), "tick");
}

// What the plug-in refuses fails the file at the object, which loads nothing.
TEST_F(LegacyLoadTest, ARefusedObjectIsAPositionedError) {
  // Loading a void object means making a default one, so a failing maker of the default class is
  // enough to have the object refused.
  const vn::ScopedScriptFunction maker(
      "GXL.ModelCPPDefaultClass", [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
        vnsvThrowIExceptionFromDiagnostic(
            vn::Diagnostic::create("vantor:legacy", "Locked", {"a", "b"}));
      });
  const vn::Diagnostic error =
      vantor_test::raised([&] { loadWith("", R"({"class": "ModelCPPVoidClass"})"); });
  EXPECT_TRUE(error.has("vantor:modelfile:InvalidContent")) << error.message();
  // Checks the file name and the start of the position only; the rest of it depends on the
  // generated text.
  EXPECT_NE(error.message().find("m.json:1:"), std::string::npos) << error.message();
}

}  // namespace
}  // namespace codemapping_cpp::testing
