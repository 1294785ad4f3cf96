#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "vantor/diagnostic.hpp"
#include "vantor/handle.hpp"
#include "vantor/model.hpp"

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

// A block of a type with a name and, for a port, its number.
inline VNBlockSpec spec(std::int32_t type, std::u16string name, int port = 0) {
  VNBlockSpec s;
  s.type = type;
  s.name = std::move(name);
  s.portNumber = port;
  return s;
}

// The block at a position of a graph, counted from 0.
inline VNBlock& blockAt(const VNGraph& graph, std::size_t index) {
  if (index >= graph.size()) throw std::out_of_range("no block at that position");
  return **std::next(graph.begin(), static_cast<std::ptrdiff_t>(index));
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
