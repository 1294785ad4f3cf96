// What the package's scripting methods answer where their C++ call finds nothing to answer:
// no object (an empty array of the declared class) or a diagnostic, never a dangling object.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/events.hpp>
#include <vantor/package.hpp>
#include <vantor/text.hpp>

#include "Fixture.hpp"
#include "host/PackageNames.hpp"
#include "mapping/VantorFunctionMapping.hpp"

namespace codemapping_cpp::testing {
namespace {

constexpr const char* kModelMapping = "Vantor.CppModelMapping.ModelMapping";

obex::COSPackage& package() {
  obex::COSPackage* found = vnsvGetVantorCOSPackage()->loadSubPackage("CppModelMapping");
  EXPECT_NE(found, nullptr);
  return *found;
}

bool isPackageClass(const std::string& type) {
  return type.starts_with("Vantor.CppModelMapping.") && vn::mi::findClass(type);
}

qvArray prototype(const char* text) {
  const qvArray made = vn::mi::construct("Vantor.CppModelMapping.FunctionPrototype");
  vn::mi::setProperty(made, "Prototype", qvArray::text(text));
  return made;
}

class ScriptMethodAnswersTest : public MappingFixture {
 protected:
  qvArray addFunction(const char* name) {
    return vn::mi::callMethod("addVantorFunctionMapping",
                              {mapping->toM(), qvArray::text(name), prototype("y = f(u)")})
        .at(0);
  }
  // Removes the function `name` when `event` fires on `source`.
  void removeOn(vn::mi::Handle& source, const std::string& event, const char* name) {
    vn::mi::addListener(
        source, event,
        [this, name](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
          mapping->removeVantorFunctionMapping(vn::utf8ToUtf16(name));
        });
  }
};

// Each method of the package that answers an object, called where its C++ call answers null: a
// listener of the event it fires takes the object away again. The table holds every such method.
TEST_F(ScriptMethodAnswersTest, AMethodWhoseObjectIsTakenAwayAnswersNone) {
  const struct {
    const char* method;  // "Class.method"
    const char* why;
    std::function<qvArray()> call;
  } cases[] = {
      {"ModelMapping.addVantorFunctionMapping", "added, removed by a listener of its addition",
       [&] {
         removeOn(*mapping, "EPFMappingEntityAdded", "f");
         return addFunction("f");
       }},
      {"ModelMapping.addVantorFunctionMapping", "mapped again, removed by a listener of its update",
       [&] {
         addFunction("g");
         removeOn(*mapping->getVnFcnsVecMutable().front(),
                  CppModelMapping::vnFcnMappingEntityUpdatedMsg, "g");
         return addFunction("g");
       }},
      {"ModelMapping.addVantorFunctionMapping", "added, its model mapping deleted by a listener",
       [&] {
         vn::mi::addListener(
             *mapping, "EPFMappingEntityAdded",
             [this](vn::mi::Handle&, const std::string&, const obex::COSEventData&) {
               model->getMappingManager().destroyModelMapping(CppModelMapping::getKey());
             });
         return addFunction("h");
       }},
  };
  std::set<std::string> covered;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + ": " + c.why);
    SetUp();
    const qvArray answer = c.call();
    EXPECT_EQ(answer.type(), qvArray::Type::Object);
    EXPECT_EQ(answer.numel(), 0u);
    EXPECT_EQ(answer.className(), scriptClassName<VantorFunctionMapping>);
    covered.insert(std::string("Vantor.CppModelMapping.") + c.method);
  }

  std::set<std::string> answeringObjects;
  for (const obex::PackageClassEntry& entry : package().classes())
    for (const vn::mi::MethodInfo& method : entry.handleClass->methods())
      for (const std::string& output : method.outputs)
        if (isPackageClass(output))
          answeringObjects.insert(entry.handleClass->name() + "." + method.name);
  EXPECT_EQ(answeringObjects, covered) << "every method that answers an object has its case";
}

// A value of a declared type, for calling a method with it.
qvArray valueOf(const std::string& type) {
  if (type == vn::mi::kTypeChar || type == vn::mi::kTypeString) return qvArray::text("x");
  if (type == vn::mi::kTypeStringVector) return qvArray::textVector({u"x"});
  if (type == vn::mi::kTypeLogical) return qvArray::logical(true);
  if (type == vn::mi::kTypeDouble) return qvArray::scalar(1.0);
  if (type == vn::mi::kTypeInt32) return qvArray::int32(1);
  if (type == vn::mi::kTypeUInt32) return qvArray::uint32(1);
  if (const obex::EnumType* enumeration = obex::findEnumType(type))
    return qvArray::text(enumeration->values.front().text);
  if (vn::mi::HandleClass* cls = vn::mi::findClass(type); cls && !cls->isAbstract())
    return vn::mi::construct(type);
  return qvArray();
}

// An object made by a script belongs to no model mapping and has no model: every property of
// every class reads, and every method runs, on such an object, or raises a diagnostic.
TEST_F(ScriptMethodAnswersTest, AnObjectOfNoMappingAnswersEveryMethodAndProperty) {
  int calls = 0;
  for (const obex::PackageClassEntry& entry : package().classes()) {
    vn::mi::HandleClass& cls = *entry.handleClass;
    if (cls.isAbstract() || !cls.constructor()) continue;
    for (const vn::mi::PropInfo* property : cls.offeredProperties()) {
      SCOPED_TRACE(cls.name() + "." + property->name);
      const qvArray object = vn::mi::construct(cls.name());
      try {
        static_cast<void>(vn::mi::getProperty(object, property->name));
      } catch (const vn::IException&) {
      }
      ++calls;
    }
    for (const vn::mi::MethodInfo& method : cls.methods()) {
      if (method.isPrivateDelete || method.name == "delete") continue;
      SCOPED_TRACE(cls.name() + "." + method.name);
      std::vector<qvArray> inputs = {vn::mi::construct(cls.name())};
      for (std::size_t i = 1; i < method.inputs.size(); ++i)
        inputs.push_back(valueOf(method.inputs[i]));
      try {
        for (const qvArray& output : vn::mi::callMethod(method.name, inputs)) {
          if (output.type() == qvArray::Type::Object && output.numel() > 0) {
            EXPECT_FALSE(output.objectRef(0).isDeleted());
          }
        }
      } catch (const vn::IException&) {
      }
      ++calls;
    }
  }
  EXPECT_GT(calls, 50);
}

}  // namespace
}  // namespace codemapping_cpp::testing
