// The C++ mapping validation function, on objects of small classes that answer what each test
// gives them: its inputs, and the faults that only a broken mapping class can show.
#include "vantor/validation.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "vantor/classsystem.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/model.hpp"
#include "vantor/script.hpp"

namespace {

using vantor_test::raisedId;
using vn::validation::kRunCppValidation;

constexpr const char* kFakeMapping = "Test.Validation.ModelMapping";
constexpr const char* kFakePort = "Test.Validation.Port";
// Not a Test.Validation name like the two above: the fake takes the name of a message class, so
// that an object of it is examined as a POSIX message.
constexpr const char* kPosixMessage = "Vantor.CppModelMapping.PosixMessage";

// An object whose properties answer what the test puts in `answers` (the empty value when
// nothing is put).
class FakeObject : public vn::ModelMapping {
 public:
  // The class name is free text here, so this one C++ type can pose as each of the classes
  // registered below.
  explicit FakeObject(std::string className) : className_(std::move(className)) {}
  std::string getMappingKey() const override { return "CppModelMapping"; }
  std::string getFullyQualifiedObexTypeName() const override { return className_; }

  // Functions and not values, called at each read of the property, so that an answer can also
  // raise.
  std::map<std::string, std::function<qvArray()>> answers;

 private:
  std::string className_;
};

// Gives a class all of these properties, whether or not a real class of its kind would have them;
// the ones a test leaves alone read as empty.
void defineProperties(vn::mi::HandleClass& c) {
  for (const char* name : {"Inports", "Outports", "CppClassReference", "MessageCustomizationKind",
                           "MessageCustomization", "QueueName", "MaxMsgNum"}) {
    vn::mi::PropInfo info;
    info.name = name;
    // The getter outlives this loop, so it holds its own copy of the name. The cast to a reference
    // throws std::bad_cast for an object that is no FakeObject.
    info.getter = [name = std::string(name)](const vn::mi::Handle& object) {
      const auto& answers = dynamic_cast<const FakeObject&>(object).answers;
      const auto answer = answers.find(name);
      return answer == answers.end() ? qvArray() : answer->second();
    };
    c.addProperty(std::move(info));
  }
}

// The classes are static because the registry goes on referring to them after a test ends. The
// initialiser of `registered` runs once per process, although every fixture calls this function.
void registerFakeClasses() {
  static vn::mi::HandleClass mapping("ModelMapping", "", defineProperties);
  static vn::mi::HandleClass port("Port", "", defineProperties);
  static vn::mi::HandleClass posix("PosixMessage", "", defineProperties);
  // No function to define properties: objects of this class have none of those the validation
  // looks for.
  static vn::mi::HandleClass bare("Bare", "", nullptr);
  static const bool registered = [] {
    // The qualified names are set before registration, since these are the names the fakes answer
    // as their type.
    mapping.setQualifiedName(kFakeMapping);
    port.setQualifiedName(kFakePort);
    posix.setQualifiedName(kPosixMessage);
    bare.setQualifiedName("Test.Validation.Bare");
    for (vn::mi::HandleClass* c : {&mapping, &port, &posix, &bare}) vn::mi::registerClass(*c);
    return true;
  }();
  (void)registered;
}

// Builds a 1-by-n object array. It holds references and does not own the objects, so an element
// can outlive the object it refers to; one test relies on that.
qvArray listOf(const std::vector<const FakeObject*>& objects) {
  qvArray list = qvArray::objects(kFakePort, 1, objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i)
    list.setObject(i, objects[i]->toM().objectRef(0));
  return list;
}

// Raises: a number read as a text.
std::u16string notText() { return qvArray::scalar(2).toUtf16(); }

struct Answer {
  bool passed;
  std::string message;
};

class CppValidationFunction : public ::testing::Test {
 protected:
  CppValidationFunction() { registerFakeClasses(); }

  // The reference is taken before the pointer is moved away. The model's mapping manager owns the
  // object from then on, so the reference is good only while the mapping stays there.
  FakeObject& adoptMapping(const char* className = kFakeMapping) {
    auto made = std::make_unique<FakeObject>(className);
    FakeObject& mapping = *made;
    model.getMappingManager().adoptModelMapping(std::move(made));
    return mapping;
  }

  // Each object sits in its own allocation, so references handed out earlier stay valid when the
  // vector grows.
  FakeObject& object(const char* className) {
    objects.push_back(std::make_unique<FakeObject>(className));
    return *objects.back();
  }

  // The kind is fixed and the customisation is left to the caller, who can thus make a port that
  // claims a message and holds none.
  FakeObject& posixPort(std::function<qvArray()> customization) {
    FakeObject& port = object(kFakePort);
    port.answers["MessageCustomizationKind"] = [] { return qvArray::text("POSIX Message"); };
    port.answers["MessageCustomization"] = std::move(customization);
    return port;
  }

  Answer validate() const {
    std::vector<qvArray> outputs;
    vnsvFEVAL(kRunCppValidation, 2, outputs,
              {qvArray::scalar(model.getHandle()), qvArray::text("codegen")});
    // at() raises if the function gave fewer than the two outputs asked for: the verdict, then the
    // problems as text.
    return {outputs.at(0).toLogical(), outputs.at(1).toUtf8()};
  }

  VNRootBD model{u"m"};
  std::vector<std::unique_ptr<FakeObject>> objects;
};

TEST_F(CppValidationFunction, ChecksItsInputs) {
  std::vector<qvArray> outputs;
  const auto call = [&](std::vector<qvArray> inputs) {
    return raisedId([&] { vnsvFEVAL(kRunCppValidation, 2, outputs, inputs); });
  };
  // Each call is wrong in one respect only: a missing second input, a handle that names no model,
  // and a number in place of the text.
  EXPECT_EQ(call({qvArray::scalar(model.getHandle())}), "vantor:script:WrongArgumentCount");
  EXPECT_EQ(call({qvArray::scalar(-12345), qvArray::text("codegen")}),
            "tessaldictionary:mapping:NotAModel");
  EXPECT_EQ(call({qvArray::scalar(model.getHandle()), qvArray::scalar(1)}), "vantor:qv:WrongType");
}

TEST_F(CppValidationFunction, AModelWithoutACppMappingPasses) {
  const Answer answer = validate();
  EXPECT_TRUE(answer.passed);
  EXPECT_EQ(answer.message, "");
}

TEST_F(CppValidationFunction, PropertiesAClassDoesNotHaveAreNotChecked) {
  adoptMapping("Test.Validation.Bare");
  EXPECT_TRUE(validate().passed);
}

// One run has to report all five faults, a line each, and go on after every one of them. The lines
// follow the properties: the class reference, then Inports by position, then Outports.
TEST_F(CppValidationFunction, ObjectsThatCannotBeReadAreProblemsOfTheirOwn) {
  FakeObject& mapping = adoptMapping();
  const FakeObject& withoutMessage = posixPort([] { return qvArray(); });
  FakeObject& unreadable = object(kFakePort);
  // notText() raises inside the getter, so it is the read of the property that fails, not its
  // value that is wrong.
  unreadable.answers["MessageCustomizationKind"] = [] { return qvArray::text(notText()); };
  FakeObject& posix = object(kPosixMessage);
  // MaxMsgNum is answered and QueueName is not, which leaves the missing name as the one complaint
  // about this message.
  posix.answers["MaxMsgNum"] = [] { return qvArray::scalar(1); };
  const FakeObject& withMessage = posixPort([&posix] { return posix.toM(); });
  auto deleted = std::make_unique<FakeObject>(kFakePort);
  // The list is made while the second port still exists; the reset below then leaves a reference
  // to a deleted object in the middle. The third port must still be checked after it.
  const qvArray inports = listOf({&withoutMessage, deleted.get(), &withMessage});
  deleted.reset();
  mapping.answers["Inports"] = [inports] { return inports; };
  mapping.answers["Outports"] = [list = listOf({&unreadable})] { return list; };
  mapping.answers["CppClassReference"] = [] { return qvArray::scalar(1); };

  // Raises the same error here to get its text, so the expectation does not depend on how that
  // message is worded.
  const std::string unreadableMessage = vantor_test::raised([] { notText(); }).message();
  const Answer answer = validate();
  EXPECT_FALSE(answer.passed);
  // Positions in the text count from 1: the deleted port, at index 1 of the list, is Inports(2).
  EXPECT_EQ(answer.message,
            "CppClassReference: Expected an object, found a value of class 'double'.\n"
            "Inports(1).MessageCustomization: The port is customised as \"POSIX Message\" but "
            "holds no message customisation.\n"
            "Inports(2): The object was deleted.\n"
            "Inports(3).MessageCustomization.QueueName: A POSIX message queue needs a name.\n"
            "Outports(1).MessageCustomizationKind: Cannot read this property: " +
                unreadableMessage);
}

}  // namespace
