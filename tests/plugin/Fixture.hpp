#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vantor/diagnostic.hpp>
#include <vantor/events.hpp>
#include <vantor/mappingmanager.hpp>
#include <vantor/model.hpp>

#include "frame/Registration.hpp"
#include "mapping/CppModelMapping.hpp"

namespace codemapping_cpp::testing {

// A model in code with the plug-in initialised and the model's C++ mapping created.
class MappingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    QNInitialize_codemapping_cpp(nullptr);
    vn::clearWarnings();
    model = std::make_unique<VNRootBD>(u"demo");
    mapping = &dynamic_cast<CppModelMapping&>(
        model->getMappingManager().createModelMapping(CppModelMapping::getKey()));
  }

  std::unique_ptr<VNRootBD> model;
  CppModelMapping* mapping = nullptr;
};

// Records the events fired on one object, with their user data's "Source" when present.
struct EventLog {
  struct Entry {
    std::string name;
    std::string source;
  };

  void listen(vn::mi::Handle& object, const std::string& event) {
    vn::mi::addListener(
        object, event,
        [this](vn::mi::Handle&, const std::string& name, const obex::COSEventData& data) {
          const qvArray user = data.getUserData();
          entries.push_back({name, user.hasField("Source") ? user.field("Source").toUtf8() : ""});
        });
  }
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const Entry& entry : entries) result.push_back(entry.name);
    return result;
  }

  std::vector<Entry> entries;
};

}  // namespace codemapping_cpp::testing
