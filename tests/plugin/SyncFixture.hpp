#pragma once

#include <memory>
#include <string>
#include <vector>

#include <vantor/edits.hpp>
#include <vantor/events.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/text.hpp>

#include "../vantor/test_support.hpp"
#include "Fixture.hpp"
#include "mapping/BlockMapping.hpp"
#include "mapping/FunctionMapping.hpp"

namespace codemapping_cpp::testing {

// A model file's text with these blocks (a JSON array's elements) and further top-level keys.
inline std::string modelText(const std::string& blocks, const std::string& extra = "") {
  return R"({"format": "vantor-model", "version": "1.0", "name": "m", )" + extra +
         R"("blocks": [)" + blocks + "]}";
}

// A model loaded from text with the plug-in initialised and the model's C++ mapping, and every
// event fired while a test runs, written as "NAME on CLASS: SOURCE" (": SOURCE" only for events
// that carry one), the way `vantor --events` prints them.
class SyncFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    QNInitialize_codemapping_cpp(nullptr);
    vn::clearWarnings();
    vn::mi::setGlobalListener(
        [this](vn::mi::Handle& source, const std::string& name, const obex::COSEventData& data) {
          const qvArray user = data.getUserData();
          events.push_back(name + " on " + source.getFullyQualifiedObexTypeName() +
                           (user.hasField("Source") ? ": " + user.field("Source").toUtf8() : ""));
        });
  }
  void TearDown() override { vn::mi::setGlobalListener({}); }

  void load(const std::string& text) {
    model = vn::loadModelText(text, "m.json");
    mapping = &dynamic_cast<CppModelMapping&>(
        model->getMappingManager().createModelMapping(CppModelMapping::getKey()));
  }

  VNBlock& block(const std::u16string& path) const {
    return vn::edit::blockAtPath(*model, u"m/" + path);
  }

  // The names of the blocks of a port list's mappings, in list order.
  static std::vector<std::string> blocksOf(const CppModelMapping::BlockMappingList& list) {
    std::vector<std::string> names;
    for (const BlockMapping* entry : list)
      names.push_back(entry->getBlock() ? vn::utf16ToUtf8(entry->getBlock()->getName()) : "-");
    return names;
  }
  // The entry-point names of a function list's mappings, in list order.
  template <class List>
  static std::vector<std::string> namesOf(const List& list) {
    std::vector<std::string> names;
    for (const FunctionMapping* entry : list)
      names.push_back(vn::utf16ToUtf8(entry->getVantorEntryPointFunctionName()));
    return names;
  }
  // Events on the model mapping, "NAME: SOURCE".
  static std::string onMapping(const std::string& event) {
    const auto colon = event.find(':');
    return event.substr(0, colon) + " on Vantor.CppModelMapping.ModelMapping" +
           (colon == std::string::npos ? "" : event.substr(colon));
  }

  std::unique_ptr<VNRootBD> model;
  CppModelMapping* mapping = nullptr;
  std::vector<std::string> events;
};

}  // namespace codemapping_cpp::testing
