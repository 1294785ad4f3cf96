// The table of a plug-in's host-facing operations, as the host lists and calls it.
#include "vantor/pluginapi.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantor/diagnostic.hpp"
#include "vantor/legacy.hpp"
#include "vantor/model.hpp"
#include "vantor/modelfile.hpp"

namespace {

// Only runValidation is filled, so names collects eight entries and provided collects one. An
// empty entry is still listed, in its place, with provided false.
TEST(PluginOperations, EveryEntryIsListedInOrderWithWhetherItIsFilled) {
  vn::PluginOperations table;
  EXPECT_EQ(table.layout, vn::PluginOperations::kLayout);
  table.runValidation = [](VNRootBD*, const std::string&) {};
  std::vector<std::string> names, provided;
  for (const auto& entry : vn::listPluginOperations(table)) {
    names.push_back(entry.name);
    if (entry.provided) provided.push_back(entry.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"UsesCppMapping", "getMappingIfValid", "runValidation",
                                             "FinalValidation", "deleteFPC", "gbd_GXLCPPFcnClass",
                                             "setGXLCPPFcnClass", "loadGXLCPPFcnClass",
                                             "getCodeFunctionNameForCodeGen"}));
  EXPECT_EQ(provided, std::vector<std::string>{"runValidation"});
}

// What the loader handed over, and what the plug-in does with it.
struct Handed {
  // modelWasLoading and className are set by the call; answer and attach are set by the test
  // before it loads.
  bool modelWasLoading = false;
  std::string className;
  std::optional<vn::Diagnostic> answer;
  bool attach = true;
};
// takeLegacyObject gets no argument that leads back to the test, so it reports through this
// pointer, which is non-null only while a fixture is alive.
Handed* handed = nullptr;

// The object changes hands here: it goes to the model or is deleted, on either path before
// returning. An empty answer lets the load go on; a diagnostic makes it fail.
std::optional<vn::Diagnostic> takeLegacyObject(VNRootBD* model, UDInterface* object) {
  handed->modelWasLoading = model->isLoading();
  handed->className = object->getClassName();
  if (handed->attach)
    model->setGXLCPPFcnClass(object);
  else
    delete object;
  return handed->answer;
}

// The loader calls through the table that the process installed; each test takes it out again.
class LoaderHandsOverTheLegacyObject : public ::testing::Test {
 protected:
  // The pointer is set before the table is installed, so no call through the table can find it
  // null.
  LoaderHandsOverTheLegacyObject() {
    handed = &seen;
    table.loadGXLCPPFcnClass = &takeLegacyObject;
    vn::installPluginOperations(&table);
  }
  ~LoaderHandsOverTheLegacyObject() override {
    // The table is a member and dies after this body, so it has to be uninstalled first or the
    // process would keep a pointer to a dead object.
    vn::installPluginOperations(nullptr);
    handed = nullptr;
  }

  static std::unique_ptr<VNRootBD> load() {
    return vn::loadModelText(R"({"format": "vantor-model", "version": "1.0", "name": "ctl",
      "legacyFunctionControl": {"class": "ModelCPPVoidClass", "functionName": "run"}})",
                             "ctl.json");
  }

  Handed seen;
  vn::PluginOperations table;
};

TEST_F(LoaderHandsOverTheLegacyObject, WhileTheModelLoads) {
  const auto model = load();
  EXPECT_TRUE(seen.modelWasLoading);
  EXPECT_EQ(seen.className, "ModelCPPVoidClass");
  ASSERT_NE(model->getGXLCPPFcnClass(), nullptr);
  EXPECT_EQ(model->getGXLCPPFcnClass()->getProperty("FunctionName"), "run");
}

TEST_F(LoaderHandsOverTheLegacyObject, WhatThePluginKeepsIsNotAttached) {
  seen.attach = false;
  EXPECT_EQ(load()->getGXLCPPFcnClass(), nullptr);
}

TEST_F(LoaderHandsOverTheLegacyObject, ARefusalFailsTheFileAtTheObject) {
  seen.attach = false;
  seen.answer = vn::Diagnostic::create("vantor:legacy", "UnknownClass", {"X"});
  try {
    load();
    FAIL() << "loaded";
  } catch (const vn::IException& e) {
    const vn::DiagnosticItem& item = e.diagnostic().front();
    EXPECT_EQ(item.id(), "vantor:modelfile:InvalidContent");
    EXPECT_EQ(item.message.rfind("ctl.json:2:32: ", 0), 0u) << item.message;
    EXPECT_NE(item.message.find("X"), std::string::npos) << item.message;
  }
}

TEST_F(LoaderHandsOverTheLegacyObject, WithoutTheEntryTheModelKeepsIt) {
  // The table is already installed; the loader sees the change because it was given the table's
  // address.
  table.loadGXLCPPFcnClass = nullptr;
  EXPECT_NE(load()->getGXLCPPFcnClass(), nullptr);
  EXPECT_TRUE(seen.className.empty());
}

}  // namespace
