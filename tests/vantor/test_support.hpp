#pragma once

#include <functional>
#include <string>
#include <utility>

#include "vantor/diagnostic.hpp"
#include "vantor/handle.hpp"

namespace vantor_test {

// The identifier of the diagnostic `action` raised, or "" when it raised none.
inline std::string raisedId(const std::function<void()>& action) {
  try {
    action();
  } catch (const vn::IException& error) {
    return error.diagnostic().front().id();
  }
  return "";
}

// The diagnostic `action` raised; empty when it raised none.
inline vn::Diagnostic raised(const std::function<void()>& action) {
  try {
    action();
  } catch (const vn::IException& error) {
    return error.diagnostic();
  }
  return {};
}

// A handle object of a named scripting class that tells when it is deleted.
class TestObject : public vn::mi::Handle {
 public:
  explicit TestObject(std::string className, std::function<void()> onDelete = {})
      : className_(std::move(className)), onDelete_(std::move(onDelete)) {}
  ~TestObject() override {
    if (onDelete_) onDelete_();
  }
  std::string getFullyQualifiedObexTypeName() const override { return className_; }

 private:
  std::string className_;
  std::function<void()> onDelete_;
};

}  // namespace vantor_test
