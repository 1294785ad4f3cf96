#pragma once

#include <string>

#include <vantor/handle.hpp>

#include "host/Export.hpp"

namespace vn::mi {
class HandleClass;
}

namespace codemapping_cpp {

// The prototype text of a function block's function, visible to scripts.
class CODEMAPPING_API FunctionPrototype : public vn::mi::Handle {
 public:
  FunctionPrototype() = default;
  explicit FunctionPrototype(std::string text) : prototype_(std::move(text)) {}
  FunctionPrototype(const FunctionPrototype& other) = default;
  FunctionPrototype& operator=(const FunctionPrototype&) = delete;
  ~FunctionPrototype() override;

  std::string getFullyQualifiedObexTypeName() const override;
  static constexpr char kScriptName[] = "FunctionPrototype";
  static vn::mi::HandleClass& getObexClass();
  // A new copy on the heap, owned by the caller.
  virtual FunctionPrototype* Copy() const;

  bool empty() const { return prototype_.empty(); }
  const std::string& getPrototype() const { return prototype_; }
  void setPrototype(const std::string& text) { prototype_ = text; }
  // Equal texts byte for byte, blanks included.
  bool isEqual(const FunctionPrototype& other) const { return prototype_ == other.prototype_; }

  // The function name by the host's name script.
  std::string getCodeFunctionName() const;
  // Replaces the function name through the host's name script; a script error changes nothing.
  void setCodeFunctionName(const std::string& name);

 private:
  std::string prototype_;
};

}  // namespace codemapping_cpp
